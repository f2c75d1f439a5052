// The voucher session without windows: what ending a voucher reports, and that
// no save or delete overwrites what another window, program or user stored
// after the session read it.
#include "VoucherSessionUnit.h"

#include "ClockUnit.h"
#include "CompanyQueries.h"
#include "Invoice_Class.h"
#include "Person_Class.h"
#include "PurchaseRegistration_Class.h"
#include "ScriptedPrompt.h"
#include "TestCompany.h"

#include <QTest>

namespace {

// The demo company's voucher 2601: 2139,50 in three coded purchases.
const QString Voucher = QStringLiteral("2601");
// Reads the state and total of voucher 2601, which is invoice row 1; PurchaseRow reads the amount
// and comment of its purchase 2, the 372 taxi ride.
const QString InvoiceRow = QStringLiteral("select State, TotalAmount from expense_Invoices where Invoice_ID = 1");
const QString PurchaseRow = QStringLiteral("select Amount, Comment from expense_PurchaseRegistrations "
                                           "where PurchaseRegistration_ID = 2");

// Returns the cells of the query's first row joined by tabs, or an empty string when no row
// matches, as happens after a delete.
QString RowText(const QString& sql)
{
    TValdrona_ADOQuery query;
    query.OpenSQL(sql);
    QStringList cells;
    for (int i = 0; i < query.FieldCount(); ++i)
        cells << query.Field(i).toString();
    return query.Eof() ? QString() : cells.join(u'\t');
}

} // namespace

// init and cleanup run around every test function and every data row. Each case therefore starts
// from a fresh demo company, a new scripted prompt, a clock fixed at 2026-05-04 and a new admin
// login.
class TestVoucherSession : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void differenceLines_data();
    void differenceLines();
    void invoiceSaveAfterAnotherWriter_data();
    void invoiceSaveAfterAnotherWriter();
    void purchaseSaveAfterAnotherWriter_data();
    void purchaseSaveAfterAnotherWriter();
    void deleteOfAVoucherExportedMeanwhile();
    void reopeningTheStartedVoucherKeepsIt();
    void whatMayBeEdited_data();
    void whatMayBeEdited();
    void currencyOfASavedPurchase_data();
    void currencyOfASavedPurchase();

private:
    // m_prompt records every message a session asks, which the tests count and search. m_clock
    // fixes the date, so a session that proposes today gets 2026-05-04.
    std::unique_ptr<TTestCompany> m_company;
    std::unique_ptr<TScriptedPrompt> m_prompt;
    std::unique_ptr<TFixedClock> m_clock;
};

void TestVoucherSession::init()
{
    m_company = std::make_unique<TTestCompany>();
    m_prompt = std::make_unique<TScriptedPrompt>();
    m_clock = std::make_unique<TFixedClock>(QDate(2026, 5, 4));
    // Login returns a positive number when it succeeds; without a logged-in person, GetLoginPerson
    // has no id to hand the sessions.
    QVERIFY(Login(QStringLiteral("admin"), QStringLiteral("admin")) > 0);
}

void TestVoucherSession::cleanup()
{
    // Logs out first, then drops the clock, the prompt and the company in the reverse order of
    // their creation in init.
    Logout();
    m_clock.reset();
    m_prompt.reset();
    m_company.reset();
}

void TestVoucherSession::differenceLines_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<bool>("privateCard");
    // Each pair holds a purchase's amount and the amount coded on it; purchase numbers count from
    // 1 in pair order.
    QTest::addColumn<QList<double>>("amountsAndCoded");   // pairs, purchase 1, 2, ...
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("balanced") << 500.0 << false << QList<double>{300, 300, 200, 200} << QStringList{};
    // 300.01 + 249.92 in doubles need not equal 549.93 exactly, so this row checks that such a
    // small floating-point difference gives no line.
    QTest::newRow("549,93 coded in two parts") << 549.93 << false << QList<double>{549.93, 300.01 + 249.92}
                                               << QStringList{};
    QTest::newRow("invoice difference") << 600.0 << false << QList<double>{500, 500}
                                        << QStringList{"Fakturadiff: 100,00"};
    QTest::newRow("invoice difference of one öre") << 500.01 << false << QList<double>{500, 500}
                                                   << QStringList{"Fakturadiff: 0,01"};
    QTest::newRow("uncoded purchase") << 500.0 << false << QList<double>{500, 0}
                                      << QStringList{"Nota 1 är inte konterad: 500,00"};
    // Here the total of 200 equals 100 + 100, so there is no invoice difference. Purchase 1, coded
    // 99,99, is short by 0,01, and purchase 2, coded 100,01, is over by 0,01, so the signs are
    // opposite.
    QTest::newRow("under- and over-coded by an öre")
        << 200.0 << false << QList<double>{100, 99.99, 100, 100.01}
        << QStringList{"Notadiff nota 1: 0,01", "Notadiff nota 2: -0,01"};
    // A voucher paid with a private card is stored with a total of 0, so purchases of 500 still
    // give no invoice difference.
    QTest::newRow("private card: the total does not count") << 0.0 << true << QList<double>{250, 250} << QStringList{};
    QTest::newRow("no total") << 0.0 << false << QList<double>{} << QStringList{"Totalbeloppet är 0,00."};
}

void TestVoucherSession::differenceLines()
{
    QFETCH(double, total);
    QFETCH(bool, privateCard);
    QFETCH(QList<double>, amountsAndCoded);
    QFETCH(QStringList, lines);
    std::vector<TPurchaseCoding> purchases;
    // Steps two items at a time; a last item without a partner is ignored.
    for (qsizetype i = 0; i + 1 < amountsAndCoded.size(); i += 2)
        purchases.push_back({int(i / 2 + 1), amountsAndCoded[i], amountsAndCoded[i + 1]});
    QCOMPARE(VoucherDifferenceLines(total, privateCard, purchases), lines);
}

void TestVoucherSession::invoiceSaveAfterAnotherWriter_data()
{
    // Each write is run after the session has read voucher 2601 and before it saves. storedAfter
    // is the stored state and total, joined by a tab, or empty when the row is gone.
    QTest::addColumn<QString>("otherWrite");   // empty: nobody else wrote
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedAfter");
    // With no other writer, the session's total of 2000 is stored and the state stays at 10.
    QTest::newRow("nobody") << "" << true << "" << "10\t2000";
    QTest::newRow("exported by another program")
        << "update expense_Invoices set State = 50 where Invoice_ID = 1" << false << "och är nu exporterad" << "50\t2139.5";
    QTest::newRow("finished for its attest meanwhile")
        << "update expense_Invoices set State = 20 where Invoice_ID = 1" << false << "har ändrats av någon annan"
        << "20\t2139.5";
    QTest::newRow("total changed in another window")
        << "update expense_Invoices set TotalAmount = 2200 where Invoice_ID = 1" << false << "har ändrats av någon annan"
        << "10\t2200";
    QTest::newRow("deleted by another user")
        << "delete from expense_Invoices where Invoice_ID = 1" << false << "finns inte längre" << "";
}

void TestVoucherSession::invoiceSaveAfterAnotherWriter()
{
    QFETCH(QString, otherWrite);
    QFETCH(bool, saved);
    QFETCH(QString, message);
    QFETCH(QString, storedAfter);
    TVoucherSession session(GetLoginPerson().GetId());
    QCOMPARE(session.OpenVoucher(Voucher), TVoucherSession::TOpened::Found);
    if (!otherWrite.isEmpty())
        Exec(otherWrite);
    // Only the total is changed in the session, so each refused row must still show the other
    // writer's values, not 2000.
    session.Invoice().TotalAmount = 2000;
    QCOMPARE(session.SaveInvoice(true, QStringLiteral("100")), saved);
    QCOMPARE(RowText(InvoiceRow), storedAfter);
    if (saved) {
        QVERIFY(m_prompt->Asked().isEmpty());
        return;
    }
    QCOMPARE(m_prompt->Asked().size(), 1);
    QVERIFY2(m_prompt->Texts().front().contains(message), qPrintable(m_prompt->Texts().front()));
    // The session shows what is stored now: a voucher exported meanwhile only for reading.
    QCOMPARE(session.HasVoucher(), !storedAfter.isEmpty());
    if (session.HasVoucher())
        QCOMPARE(QString::number(session.Invoice().State) + u'\t' + QString::number(session.Invoice().TotalAmount),
                 storedAfter);
    QCOMPARE(session.CanEditHeader(), storedAfter.startsWith(QStringLiteral("10")));
}

void TestVoucherSession::purchaseSaveAfterAnotherWriter_data()
{
    QTest::addColumn<QString>("otherWrite");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedAfter");
    // Without another writer, the purchase's new comment "Taxi hem" is stored; otherwise the
    // stored row must keep what the other writer left there.
    QTest::newRow("nobody") << "" << true << "" << "372\tTaxi hem";
    QTest::newRow("voucher exported by another program")
        << "update expense_Invoices set State = 50 where Invoice_ID = 1" << false << "har exporterats"
        << "372\tTaxi Landvetter";
    QTest::newRow("voucher attested meanwhile")
        << "update expense_Invoices set State = 30 where Invoice_ID = 1" << false << "markerad som klar för attest"
        << "372\tTaxi Landvetter";
    QTest::newRow("purchase changed in another window")
        << "update expense_PurchaseRegistrations set Comment = 'Taxi Centralen' where PurchaseRegistration_ID = 2"
        << false << "Notan har ändrats" << "372\tTaxi Centralen";
    QTest::newRow("purchase deleted by another user")
        << "delete from expense_PurchaseRegistrations where PurchaseRegistration_ID = 2" << false
        << "Notan finns inte längre" << "";
}

void TestVoucherSession::purchaseSaveAfterAnotherWriter()
{
    QFETCH(QString, otherWrite);
    QFETCH(bool, saved);
    QFETCH(QString, message);
    QFETCH(QString, storedAfter);
    TVoucherSession session(GetLoginPerson().GetId());
    session.OpenVoucher(Voucher);
    // Purchase 2 must open; otherwise the save below would test a purchase just started, not a
    // stored one.
    QVERIFY(session.OpenPurchase(2));
    if (!otherWrite.isEmpty())
        Exec(otherWrite);
    session.Purchase().Comment = QStringLiteral("Taxi hem");
    QCOMPARE(session.SavePurchase(), saved);
    QCOMPARE(RowText(PurchaseRow), storedAfter);
    QCOMPARE(m_prompt->Asked().size(), saved ? 0 : 1);
    if (!saved)
        QVERIFY2(m_prompt->Texts().front().contains(message), qPrintable(m_prompt->Texts().front()));
    // Nothing is inserted again for a purchase that is gone.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PurchaseRegistrations where fkInvoiceID = 1")),
             storedAfter.isEmpty() ? 2 : 3);
}

// The export is written after the session opened the voucher. Both deletes are refused, every row
// is kept, and the session then reports the voucher as exported.
void TestVoucherSession::deleteOfAVoucherExportedMeanwhile()
{
    TVoucherSession session(GetLoginPerson().GetId());
    session.OpenVoucher(Voucher);
    Exec(QStringLiteral("update expense_Invoices set State = 50 where Invoice_ID = 1"));
    QVERIFY(!session.DeleteInvoice());
    QVERIFY(!session.DeletePurchase(1));
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PurchaseRegistrations where fkInvoiceID = 1")), 3);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Invoices where Invoice_ID = 1")), 1);
    QVERIFY(session.IsExported());
}

void TestVoucherSession::reopeningTheStartedVoucherKeepsIt()
{
    TVoucherSession session(GetLoginPerson().GetId());
    // A number that is not stored starts a voucher. Opening the same number again keeps the
    // unsaved date typed as 260430, that is 2026-04-30. Another number starts over with no date.
    QCOMPARE(session.OpenVoucher(QStringLiteral("2701")), TVoucherSession::TOpened::Started);
    session.Invoice().InvoiceDate = ParseDateEntry(QStringLiteral("260430"));
    QCOMPARE(session.OpenVoucher(QStringLiteral("2701")), TVoucherSession::TOpened::Kept);
    QCOMPARE(DateToText(session.Invoice().InvoiceDate), QStringLiteral("2026-04-30"));
    QCOMPARE(session.OpenVoucher(QStringLiteral("2702")), TVoucherSession::TOpened::Started);
    QVERIFY(IsNoDate(session.Invoice().InvoiceDate));
}

void TestVoucherSession::whatMayBeEdited_data()
{
    // The editable code lists, in order, the header, the purchase number, the purchase and the
    // coding, with a dash for each part that is locked.
    QTest::addColumn<QString>("voucher");   // empty: none on screen
    QTest::addColumn<int>("purchase");      // opened after the voucher; 0: none
    QTest::addColumn<QString>("editable");  // header, purchase number, purchase, coding
    QTest::addColumn<int>("state");         // set on voucher 2601 first; 0: as stored
    QTest::newRow("no voucher") << "" << 0 << "----" << 0;
    QTest::newRow("a voucher just started") << "2701" << 0 << "H---" << 0;
    QTest::newRow("a stored voucher") << "2601" << 0 << "HN--" << 0;
    // Voucher 2601 has three purchases, so purchase 4 opens as a new one that cannot be coded yet.
    QTest::newRow("a purchase just started") << "2601" << 4 << "HNP-" << 0;
    QTest::newRow("a stored purchase") << "2601" << 1 << "HNPC" << 0;
    QTest::newRow("an exported voucher: purchases only shown") << "2602" << 1 << "-N--" << 0;
    // The state is written to 2601 before the session opens it. State 15 is edited like a stored
    // voucher; states 20, 30 and 40 only show it.
    QTest::newRow("a returned voucher is registered again") << "2601" << 1 << "HNPC" << 15;
    QTest::newRow("a finished voucher: only shown") << "2601" << 1 << "-N--" << 20;
    QTest::newRow("an attested voucher: only shown") << "2601" << 1 << "-N--" << 30;
    QTest::newRow("a voucher in state 40: only shown") << "2601" << 1 << "-N--" << 40;
}

void TestVoucherSession::whatMayBeEdited()
{
    QFETCH(QString, voucher);
    QFETCH(int, purchase);
    QFETCH(QString, editable);
    QFETCH(int, state);
    if (state > 0)
        Exec(QStringLiteral("update expense_Invoices set State = %1 where InvoiceNumber = '2601'").arg(state));
    TVoucherSession session(GetLoginPerson().GetId());
    session.OpenVoucher(voucher);
    if (purchase > 0)
        session.OpenPurchase(purchase);
    // Builds the four-letter code from the session's answers in the same order as the data column.
    const QString shown = QString(session.CanEditHeader() ? u'H' : u'-') + (session.CanEditPurchaseNumber() ? u'N' : u'-')
                          + (session.CanEditPurchase() ? u'P' : u'-') + (session.CanCode() ? u'C' : u'-');
    QCOMPARE(shown, editable);
}

void TestVoucherSession::currencyOfASavedPurchase_data()
{
    QTest::addColumn<int>("purchase");
    QTest::addColumn<QString>("storedCurrency");
    QTest::addColumn<double>("foreignAmount");   // 0: as stored
    QTest::addColumn<QString>("savedCurrency");
    // The stored code is written first. A purchase whose foreign amount is left alone keeps its
    // code. Setting purchase 3's foreign amount to its kronor amount, 517,50, makes it SEK; giving
    // domestic purchase 2 a foreign amount of 30 makes it UTL.
    QTest::newRow("imported abroad keeps its code") << 3 << "EUR" << 0.0 << "EUR";
    QTest::newRow("typed abroad") << 3 << "UTL" << 0.0 << "UTL";
    QTest::newRow("abroad made domestic") << 3 << "EUR" << 517.5 << "SEK";
    QTest::newRow("domestic made abroad") << 2 << "SEK" << 30.0 << "UTL";
}

// The demo's voucher 2601: purchase 2 of 372,00 at home, purchase 3 of 517,50 for 45,00 abroad.
void TestVoucherSession::currencyOfASavedPurchase()
{
    QFETCH(int, purchase);
    QFETCH(QString, storedCurrency);
    QFETCH(double, foreignAmount);
    QFETCH(QString, savedCurrency);
    // Sets the starting currency of the chosen purchase on voucher 1 before the session reads it.
    Exec(QStringLiteral("update expense_PurchaseRegistrations set Currency = '%1' where fkInvoiceID = 1 and "
                        "PurchaseNumber = %2")
             .arg(storedCurrency)
             .arg(purchase));
    TVoucherSession session(GetLoginPerson().GetId());
    session.OpenVoucher(Voucher);
    QVERIFY(session.OpenPurchase(purchase));
    session.Purchase().Comment = QStringLiteral("Ändrad text");
    if (foreignAmount != 0)
        session.Purchase().ForeignAmount = foreignAmount;
    QVERIFY(session.SavePurchase());
    QCOMPARE(Scalar(QStringLiteral("select Currency from expense_PurchaseRegistrations where fkInvoiceID = 1 and "
                                   "PurchaseNumber = %1")
                        .arg(purchase))
                 .toString(),
             savedCurrency);
}

// The session is tested without windows, so the test's main function creates no widget
// application.
QTEST_GUILESS_MAIN(TestVoucherSession)
#include "tst_vouchersession.moc"
