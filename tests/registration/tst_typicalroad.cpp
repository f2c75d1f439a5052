// The everyday road through the real windows, by keyboard only: a voucher
// number, the header, a receipt coded on the own-coding page, a second one on
// the other-coding page, F2. What is stored is then checked row by row, the
// summarised voucher balances and the SIE export matches its golden file.
#include "RegistrationDesk.h"

#include "GoldenFile.h"
#include "SIEExportProcedureUnit.h"
#include "VoucherLinesUnit.h"

#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

class TestTypicalRoad : public QObject {
    Q_OBJECT
private slots:
    void fromVoucherNumberToF2();
};

void TestTypicalRoad::fromVoucherNumberToF2()
{
    TRegistrationDesk desk;
    QCOMPARE(desk.FocusedName(), QStringLiteral("InvoiceNr"));

    // The header: a new voucher proposes today and the usual credit account.
    desk.Enter(QStringLiteral("2701"));
    QCOMPARE(desk.FocusedName(), QStringLiteral("DateOfPosting"));
    QCOMPARE(desk.Field(QStringLiteral("DateOfPosting"))->text(), QStringLiteral("2026-05-04"));
    QCOMPARE(desk.Field(QStringLiteral("CreditAccount"))->text(), QStringLiteral("2890"));
    desk.Enter();
    desk.Enter(QStringLiteral("260430"));
    desk.Enter();
    desk.Enter(QStringLiteral("1622"));
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Invoices where InvoiceNumber = '2701'")), 1);
    desk.Enter(QStringLiteral("100"));

    // Purchase 1 is proposed and the cursor waits in "Belopp".
    QCOMPARE(desk.Field(QStringLiteral("PurchaseNumber"))->text(), QStringLiteral("1"));
    QCOMPARE(desk.FocusedName(), QStringLiteral("PurchaseAmount"));
    desk.RegisterPurchase(QStringLiteral("1250"), QStringLiteral("Hotell Malmö"));
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("372,00"));

    // F6: the own-coding page; 1250 on "Kost och logi i Sverige" (12 %), Esc stores it.
    desk.Key(Qt::Key_F6);
    TAccountCodeForm* coding = desk.CodingForm();
    QVERIFY(coding);
    auto* grid = desk.Field<QTableWidget>(QStringLiteral("StringGrid1"));
    QCOMPARE(grid->currentColumn(), 1);
    const QList<QTableWidgetItem*> lodging = grid->findItems(QStringLiteral("Kost och logi i Sverige"), Qt::MatchExactly);
    QCOMPARE(lodging.size(), 1);
    for (int row = 0; row < lodging.front()->row(); ++row)
        desk.Key(Qt::Key_Down);
    QCOMPARE(grid->currentRow(), lodging.front()->row());
    desk.Enter(QStringLiteral("1250"));
    QCOMPARE(grid->item(lodging.front()->row(), 2)->text(), QStringLiteral("133,93"));
    QCOMPARE(grid->item(lodging.front()->row(), 4)->text(), QStringLiteral("100"));
    desk.Key(Qt::Key_Escape);
    desk.Settle();
    QVERIFY(!desk.CodingForm());
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("372,00"));

    // F1: purchase 2 at once, coded on the other-coding page with "+" for the rest.
    desk.Key(Qt::Key_F1);
    QCOMPARE(desk.Field(QStringLiteral("PurchaseNumber"))->text(), QStringLiteral("2"));
    QCOMPARE(desk.FocusedName(), QStringLiteral("PurchaseAmount"));
    desk.Key(Qt::Key_Plus);
    QCOMPARE(desk.Field(QStringLiteral("PurchaseAmount"))->text(), QStringLiteral("372"));
    desk.RegisterPurchase(QString(), QStringLiteral("Taxi \"Centralen\""));
    // Registered in full, the voucher still has 372,00 to code.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("372,00"));
    desk.Key(Qt::Key_F5);
    QVERIFY(desk.CodingForm());
    QCOMPARE(desk.FocusedName(), QStringLiteral("Account"));
    desk.Enter(QStringLiteral("5800"));
    QCOMPARE(desk.Field(QStringLiteral("InternalAccount1"))->text(), QStringLiteral("100"));
    desk.Key(Qt::Key_Plus);
    desk.Enter();
    QCOMPARE(desk.Field(QStringLiteral("Amount"))->text(), QStringLiteral("372,00"));
    QCOMPARE(desk.Field(QStringLiteral("Vat"))->text(), QStringLiteral("21,06"));
    desk.Enter();                              // Moms
    desk.Enter(QStringLiteral("Taxi"));
    desk.Enter();                              // Kostn.st as proposed
    QCOMPARE(desk.FocusedName(), QStringLiteral("InternalAccount3"));
    desk.Enter(QStringLiteral("P7"));          // the last field of the row adds the line
    QCOMPARE(desk.FocusedName(), QStringLiteral("Account"));
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("OvrigKonterinRest"))->text(), QStringLiteral("372,00"));
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Rest"))->text(), QStringLiteral("0,00"));
    desk.Key(Qt::Key_Escape);
    desk.Settle();
    QVERIFY(!desk.CodingForm());
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("0,00"));

    // F2 closes the voucher; the cursor is back in "Ver.nr." for the next one.
    desk.Key(Qt::Key_F2);
    QCOMPARE(desk.FocusedName(), QStringLiteral("InvoiceNr"));
    QCOMPARE(desk.Field(QStringLiteral("InvoiceNr"))->text(), QString());
    QVERIFY(desk.Prompt.Asked().isEmpty());

    QCOMPARE(Rows(QStringLiteral("select InvoiceNumber, InvoiceDate, DateOfPosting, TotalAmount, State, fkCreditAccount, "
                                 "fkPersonID from expense_Invoices where InvoiceNumber = '2701'")),
             QStringList{"2701\t2026-04-30\t2026-05-04\t1622\t10\t4\t1"});
    const int invoiceId = Scalar(QStringLiteral("select Invoice_ID from expense_Invoices where InvoiceNumber = '2701'")).toInt();
    QCOMPARE(Rows(QStringLiteral("select Data from expense_InvoiceInternalAccountRelation where fkInvoiceID = %1").arg(invoiceId)),
             QStringList{"100"});
    QCOMPARE(Rows(QStringLiteral("select PurchaseNumber, Amount, ForeignAmount, ExchangeRate, Currency, Comment "
                                 "from expense_PurchaseRegistrations where fkInvoiceID = %1 order by PurchaseNumber")
                      .arg(invoiceId)),
             (QStringList{"1\t1250\t1250\t1\tSEK\tHotell Malmö", "2\t372\t372\t1\tSEK\tTaxi \"Centralen\""}));
    QCOMPARE(Rows(QStringLiteral(
                 "select p.PurchaseNumber, a.AccountNumber, c.Type, c.Amount, c.ForeignAmount, c.VatAmount, c.ExtraText, "
                 "(select group_concat(r.fkInternalAccount_ID || '=' || r.Data, ',') from expense_PREL r "
                 " where r.fkAccountCode_ID = c.AccountCode_ID) "
                 "from expense_AccountCodes c join expense_PurchaseRegistrations p on p.PurchaseRegistration_ID = c.fkPurchaseRegistrationID "
                 "join expense_ChartOfAccounts a on a.ChartOfAccount_ID = c.fkAccountNumber "
                 "where p.fkInvoiceID = %1 order by p.PurchaseNumber, c.AccountCode_ID").arg(invoiceId)),
             (QStringList{"1\t5831\t2\t1250\t1250\t133.93\t\t1=100", "2\t5800\t0\t372\t372\t21.06\tTaxi\t1=100,2=P7"}));

    // The summarised voucher balances to the öre.
    TVoucherSource source;
    TAccountCodeList lines;
    BuildSummarisedVoucherLines(invoiceId, lines, source);
    double sum = 0;
    for (const TAccountCodeRecord& line : lines)
        sum += line.Amount;
    QCOMPARE(RoundTo2(sum), 0.0);
    QVERIFY(lines.size() >= 4);

    // The SIE export of May takes this voucher (and leaves the demo's own April ones).
    QTemporaryDir output;
    TSIEExportRequest request;
    request.FromDate = EncodeDate(2026, 5, 1);
    request.ToDate = EncodeDate(2026, 5, 31);
    request.FileName = output.filePath(QStringLiteral("export260504.si"));
    QCOMPARE(RunSIEExport(request), TSIEExportResult::Exported);
    QFile written(request.FileName);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVB_COMPARE_GOLDEN(written.readAll(), QStringLiteral("tests/registration/golden/typical_road.si"));
}

QTEST_MAIN(TestTypicalRoad)
#include "tst_typicalroad.moc"
