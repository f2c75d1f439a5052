// The values an SIE file names things by: voucher numbers and dimension values
// that the file cannot hold exactly, or that importers refuse, stop the export
// with a message naming the invoice and the value.
#include "SIEClass.h"
#include "SIEValueCheckUnit.h"

#include <QTest>

// Every row builds a document with one voucher that passes the check, followed by the voucher
// under test.
class TestSIEValueCheck : public QObject {
    Q_OBJECT
private slots:
    void refusesWhatTheFileCannotHold_data();
    void refusesWhatTheFileCannotHold();
};

void TestSIEValueCheck::refusesWhatTheFileCannotHold_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("dimension");   // 1 cost centre, 6 project, 20 Region, 21 cost unit
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal");

    // Every refusal of a dimension value ends with this instruction. A refusal of the voucher
    // number ends with its own line about the invoice number instead.
    const QString changeValue = QStringLiteral("\r\nÄndra värdet och gör om exporten.");
    // This is the middle of the message for values that hold a quote or a control character.
    // Values that PC8 cannot hold get a different middle.
    const QString quoteOrControl =
        QStringLiteral(", som har citattecken eller styrtecken, som inte alla program kan läsa in från en SIE-fil.");
    QTest::newRow("fine values") << "1234" << 6 << "P-1 Åre" << QString();
    // The value is padded with a blank, a tab and CR LF at its ends, and still gives no refusal.
    QTest::newRow("blanks and controls at the ends are not written") << "1234" << 6 << " P1\t\r\n" << QString();
    QTest::newRow("voucher number with €")
        << "12€4" << 6 << "P1"
        << "Faktura \"12€4\" har ett fakturanummer som inte kan skrivas i en SIE-fil (PC8).\r\n"
           "Ändra fakturanumret och gör om exporten.";
    // The control character is shown as \x07 in the message, not written raw.
    QTest::newRow("voucher number with a control character")
        << "12\x07" << 6 << "P1"
        << "Faktura \"12\\x07\" har ett fakturanummer som har citattecken eller styrtecken, som inte alla program kan "
           "läsa in från en SIE-fil.\r\nÄndra fakturanumret och gör om exporten.";
    QTest::newRow("project €1")
        << "1234" << 6 << "€1" << "Faktura 1234 har projektet \"€1\", som inte kan skrivas i en SIE-fil (PC8)." + changeValue;
    QTest::newRow("project Ł1, which would be the same as €1")
        << "1234" << 6 << "Ł1" << "Faktura 1234 har projektet \"Ł1\", som inte kan skrivas i en SIE-fil (PC8)." + changeValue;
    QTest::newRow("cost centre with a quote")
        << "1234" << 1 << "1\"00" << "Faktura 1234 har kostnadsstället \"1\"00\"" + quoteOrControl + changeValue;
    // The tab shows as \x09, and dimension 21 is named as the cost unit.
    QTest::newRow("cost unit with a tab")
        << "1234" << 21 << "K\t2" << "Faktura 1234 har kostnadsbäraren \"K\\x092\"" + quoteOrControl + changeValue;
    // Dimension 20 is named by its name, Region, from the document's list, and the DEL character
    // shows as lowercase \x7f.
    QTest::newRow("DEL in a dimension of the company's own")
        << "1234" << 20 << "R\x7F" << "Faktura 1234 har värdet \"R\\x7f\" i dimensionen Region" + quoteOrControl + changeValue;
}

// The first voucher is fine; the second holds the row's number and value.
void TestSIEValueCheck::refusesWhatTheFileCannotHold()
{
    QFETCH(QString, number);
    QFETCH(int, dimension);
    QFETCH(QString, value);
    QFETCH(QString, refusal);

    // The document gets a dimension list of four internal accounts. The message for dimension 20
    // takes its name from this list.
    TSIE document{TDimensionList(std::vector<TInternalAccountRow>{{1, QStringLiteral("Kostnadsställe")},
                                                                  {2, QStringLiteral("Kostnadsbärare")},
                                                                  {3, QStringLiteral("Projekt")},
                                                                  {4, QStringLiteral("Region")}})};
    // The valid voucher comes first, so the check must move past it to find the second voucher,
    // and only the second is named.
    TVer& fine = document.AddVoucher();
    fine.Number = QStringLiteral("1000");
    fine.AddTransaction().AddObject(6, QStringLiteral("P0"));
    TVer& voucher = document.AddVoucher();
    voucher.Number = number;
    TTrans& transaction = voucher.AddTransaction();
    transaction.AddObject(dimension, value);

    // The check returns an empty string when every value can be written, and otherwise the full
    // message.
    QCOMPARE(UnwritableValueRefusal(document), refusal);
}

QTEST_GUILESS_MAIN(TestSIEValueCheck)
#include "tst_sievaluecheck.moc"
