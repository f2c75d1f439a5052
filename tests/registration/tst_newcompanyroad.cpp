// A new user's first month, by the windows and procedures the program uses: a
// company made from the template takes its chart of accounts from another
// bookkeeping program's SIE file with the proposed special accounts, is switched
// to a cost centre, gets the VAT code of its cost account, and registers one
// voucher from the keyboard; its cost centre must reach the SIE export as
// dimension 1 and the printed summarised voucher under "Kost.st" only.
#include "RegistrationDesk.h"

#include "ChartImportUnit.h"
#include "ChartOfAccount_Class.h"
#include "CodePage437Unit.h"
#include "SIEExportProcedureUnit.h"
#include "SumVerPrintFormUnit.h"
#include "TestFiles.h"

#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// A chart as another bookkeeping program exports it (type 1, PC8).
const QStringList ForeignChart = {
    QStringLiteral("#FLAGGA 0"),
    QStringLiteral("#PROGRAM \"Bokföring Plus\" 7.1"),
    QStringLiteral("#FORMAT PC8"),
    QStringLiteral("#SIETYP 1"),
    QStringLiteral("#ORGNR 556123-4567"),
    QStringLiteral("#FNAMN \"Nybolaget AB\""),
    QStringLiteral("#RAR 0 20260101 20261231"),
    QStringLiteral("#KONTO 2640 \"Ingående moms\""),
    QStringLiteral("#KONTO 2890 \"Övriga kortfristiga skulder\""),
    QStringLiteral("#KONTO 2894 \"Skuld företagskort\""),
    QStringLiteral("#KONTO 3740 \"Öres- och kronutjämning\""),
    QStringLiteral("#KONTO 5410 \"Förbrukningsinventarier\""),
    QStringLiteral("#KONTO 6110 \"Kontorsmateriel\""),
};
constexpr int CostAccount = 5410;
constexpr int FullVat = 1;   // the template's 25 %

int AccountKey(int number)
{
    TChartOfAccount account;
    return account.FindByAccountNumber(QString::number(number));
}

// The texts printed in the column whose heading is the caption, below it.
QStringList ColumnTexts(const TReportPage& page, const QString& caption)
{
    const auto heading = std::find_if(page.Texts.begin(), page.Texts.end(),
                                      [&caption](const TReportText& text) { return text.Text == caption; });
    if (heading == page.Texts.end())
        return {QStringLiteral("no heading ") + caption};
    QStringList texts;
    for (const TReportText& text : page.Texts) {
        if (!text.Text.isEmpty() && text.Rect.top() > heading->Rect.top() && qFuzzyCompare(text.Rect.left(), heading->Rect.left()))
            texts << text.Text;
    }
    return texts;
}

} // namespace

class TestNewCompanyRoad : public QObject {
    Q_OBJECT
private slots:
    void fromTemplateToExportedCostCentre();
};

void TestNewCompanyRoad::fromTemplateToExportedCostCentre()
{
    QTemporaryDir files;
    const QString chartFile = files.filePath(QStringLiteral("kontoplan.se"));
    WriteFile(chartFile, ToPC8(ForeignChart.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));

    TRegistrationDesk desk(TTestCompany::TSource::Template, [&chartFile](TRegistrationDesk& newDesk) {
        // "Importera kontoplan...": Ja to the accounts, the company, the year and the special accounts.
        for (int question = 0; question < 4; ++question)
            newDesk.Prompt.Answer(TAnswer::Yes);
        ImportChartOfAccounts(chartFile, TImportAnswers::Ask);
        // The settings: a cost centre on every voucher, and 25 % VAT on the cost account.
        SetSettingBool(QStringLiteral("INTERNAL_COSTCENTRE"), true);
        SetVatOfAccounts({AccountKey(CostAccount)}, FullVat);
    });

    // Step 1: the import took the six accounts and proposed the card liability 2894.
    QCOMPARE(desk.Prompt.Texts().last(), QStringLiteral("6 konton har lagts till i kontoplanen."));
    QCOMPARE(GetSettingInt(QStringLiteral("CREDITACCOUNT"), 0), AccountKey(2894));
    QCOMPARE(GetSettingInt(QStringLiteral("INCOMINGVAT"), 0), AccountKey(2640));
    QCOMPARE(GetSettingInt(QStringLiteral("ACCOUNTCODEDIFFACCOUNT"), 0), AccountKey(3740));
    desk.Prompt.Reset();

    // Step 2: the voucher header, with cost centre 100.
    QCOMPARE(desk.FocusedName(), QStringLiteral("InvoiceNr"));
    desk.Enter(QStringLiteral("1"));
    QCOMPARE(desk.Field(QStringLiteral("CreditAccount"))->text(), QStringLiteral("2894"));
    desk.Enter();                              // Bokf.datum: today
    desk.Enter(QStringLiteral("260430"));
    desk.Enter();                              // Kreditkonto as proposed
    desk.Enter(QStringLiteral("200"));
    QVERIFY(!desk.Field(QStringLiteral("InternalAccount"))->isReadOnly());
    desk.Enter(QStringLiteral("100"));

    // Step 3: purchase 1 of 200,00, coded on the other-coding page (F5) with the cost centre proposed.
    QCOMPARE(desk.FocusedName(), QStringLiteral("PurchaseAmount"));
    desk.RegisterPurchase(QStringLiteral("200"), QStringLiteral("Hörlurar"));
    desk.Key(Qt::Key_F5);
    QVERIFY(desk.CodingForm());
    QCOMPARE(desk.FocusedName(), QStringLiteral("Account"));
    desk.Enter(QString::number(CostAccount));
    QCOMPARE(desk.Field(QStringLiteral("InternalAccount1"))->text(), QStringLiteral("100"));
    desk.Key(Qt::Key_Plus);                    // the rest of the purchase
    desk.Enter();
    QCOMPARE(desk.Field(QStringLiteral("Amount"))->text(), QStringLiteral("200,00"));
    QCOMPARE(desk.Field(QStringLiteral("Vat"))->text(), QStringLiteral("40"));
    desk.Enter();                              // Moms
    desk.Enter();                              // no text
    desk.Enter();                              // Kostn.st as proposed, the last field in use adds the line
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Rest"))->text(), QStringLiteral("0,00"));
    desk.Key(Qt::Key_Escape);                  // stores the line and closes the page
    desk.Settle();
    QVERIFY(!desk.CodingForm());

    // Step 4: nothing is left to code, and F2 ends the voucher without a question.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("0,00"));
    desk.Key(Qt::Key_F2);
    QCOMPARE(desk.Prompt.Texts(), QStringList{});
    QCOMPARE(desk.FocusedName(), QStringLiteral("InvoiceNr"));
    const int invoiceId = Scalar(QStringLiteral("select Invoice_ID from expense_Invoices where InvoiceNumber = '1'")).toInt();
    QVERIFY(invoiceId > 0);

    // Step 5: the SIE export of May carries the cost centre as dimension 1 on the cost line.
    TSIEExportRequest request;
    request.FromDate = EncodeDate(2026, 5, 1);
    request.ToDate = EncodeDate(2026, 5, 31);
    request.FileName = files.filePath(QStringLiteral("export260504.si"));
    QCOMPARE(RunSIEExport(request), TSIEExportResult::Exported);
    QCOMPARE(desk.Prompt.Texts(), QStringList{QStringLiteral("Exporterat till:\r\n") + request.FileName + "\r\nExportnummer: 1"});
    const QStringList exported = QString::fromLatin1(ReadFile(request.FileName)).split(QStringLiteral("\r\n"));
    QCOMPARE(exported.filter(QStringLiteral("#TRANS")),
             (QStringList{QStringLiteral("\t#TRANS\t5410\t{\"1\" \"100\"}\t160.00\t"),
                          QStringLiteral("\t#TRANS\t2640\t{}\t40.00\t"),
                          QStringLiteral("\t#TRANS\t2894\t{}\t-200.00\t")}));

    // Step 6: the summarised voucher prints 100 under "Kost.st" and nothing under the other two.
    const TReportDocument summarised = TSumVerPrintForm(invoiceId).Run();
    QCOMPARE(summarised.Pages.size(), size_t(1));
    const TReportPage& page = summarised.Pages.front();
    QCOMPARE(ColumnTexts(page, QStringLiteral("Kost.st")), QStringList{QStringLiteral("100")});
    QCOMPARE(ColumnTexts(page, QStringLiteral("Kost.bärare")), QStringList{});
    QCOMPARE(ColumnTexts(page, QStringLiteral("Projekt nr")), QStringList{});
}

QTEST_MAIN(TestNewCompanyRoad)
#include "tst_newcompanyroad.moc"
