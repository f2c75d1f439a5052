// The approval of a voucher without its window: who may finish, attest and
// return it and from which state, what each step stores and logs, the vouchers
// waiting for a person's attest, and the export that requires the attest.
#include "ApprovalUnit.h"
#include "ClockUnit.h"
#include "CompanyQueries.h"
#include "ErrorUnit.h"
#include "Invoice_Class.h"
#include "SIECompanyFixture.h"
#include "SIEExportProcedureUnit.h"
#include "SIESelectionUnit.h"
#include "ScriptedPrompt.h"
#include "SettingsUnit.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives a voucher's approval steps (finish, attest and return) through table-driven cases and
// checks, for each case, the stored state, the logged state changes and the return comment.
// TApprovalCompany builds a fresh company for each test, and in it person 1's attesting person is
// Anna. Refusal and Take send a TStep to its pre-check or to the step itself, so one test body
// covers all three steps. Other tests check the person and time an attest stores, the vouchers
// listed as waiting for a person's attest, and how the AttestBeforeExport setting limits which
// vouchers an SIE export marks.
enum class TStep { Finish, Attest, Return };
// Chooses which of the fixture's three persons acts; TApprovalCompany::Person turns it into a
// person key.
enum class TActor { Owner, Attester, Other };

// Voucher "2601" of "Ekonomi Admin", whose attesting person is Anna; Bo is
// somebody else.
struct TApprovalCompany {
    // Member initialisers run in declaration order, so Company must come first: Travel, Attester,
    // Other and Voucher all call into it.
    TSIECompany Company;
    int Travel = Company.AddAccount(5800, "Resekostnader");
    // The cases treat person 1 as the voucher's owner: attesting or returning as Owner is refused
    // as acting on one's own voucher.
    int Owner = 1;
    int Attester = Company.AddPerson("Anna", "Attest", "anna", "");
    int Other = Company.AddPerson("Bo", "Annan", "bo", "");
    // A coded invoice numbered "2601" on account 5800 with amount 100; every refusal text names it
    // by that number.
    int Voucher = Company.AddCodedInvoice(Travel, "2601", "2024-02-01", 100);

    // Sets Anna as the owner's fkAttestPerson, which makes her the only person the cases let
    // attest or return the owner's voucher.
    TApprovalCompany()
    {
        Exec(QStringLiteral("update expense_Persons set fkAttestPerson = %1 where Person_ID = %2").arg(Attester).arg(Owner));
    }
    // Any value other than Owner or Attester maps to Bo.
    int Person(TActor actor) const
    {
        return actor == TActor::Owner ? Owner : actor == TActor::Attester ? Attester : Other;
    }
    // Writes State with a direct update, so a case can start in any state without taking the steps
    // that lead to it.
    void SetState(int invoice, int state) const
    {
        Exec(QStringLiteral("update expense_Invoices set State = %1 where Invoice_ID = %2").arg(state).arg(invoice));
    }
};

// Returns the pre-check's text for the step; an empty text means the step would be taken. Only
// Return uses the comment.
QString Refusal(TStep step, int invoice, int person, const QString& comment)
{
    switch (step) {
    case TStep::Finish: return FinishRefusal(invoice, person);
    case TStep::Attest: return AttestRefusal(invoice, person);
    case TStep::Return: return ReturnRefusal(invoice, person, comment);
    }
    // Reached only for a value outside the enum, because every case returns.
    return {};
}

// Takes the step for real; steps() expects a refused step to throw EError carrying the same text
// Refusal gives.
void Take(TStep step, int invoice, int person, const QString& comment)
{
    switch (step) {
    case TStep::Finish: MarkFinished(invoice, person); break;
    case TStep::Attest: Attest(invoice, person); break;
    case TStep::Return: ReturnVoucher(invoice, person, comment); break;
    }
}

// RowKey is compared as text, so the invoice key is quoted; only rows for the State column are
// counted.
int LoggedStateChanges(int invoice)
{
    return Count(QStringLiteral("select count(*) from expense_ChangeLog where TableName = 'Invoices' "
                                "and RowKey = '%1' and ColumnName = 'State'").arg(invoice));
}

// The shared tail of the attest and return refusals, which name the owner's attesting person;
// steps_data appends it to each step's own opening.
const QString OwnerAttester = QStringLiteral("den attesterande personen för Ekonomi Admin.");

} // namespace

// Lets QTest data columns hold the two enums.
Q_DECLARE_METATYPE(TStep)
Q_DECLARE_METATYPE(TActor)

class TestApproval : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void attestKeepsWhoAndWhen();
    void awaitingAttest();
    void exportFollowsTheAttestSetting_data();
    void exportFollowsTheAttestSetting();
};

// Each row gives the step, the state before, who acts, two setup flags, the comment, the expected
// refusal (empty when the step is taken) and the state after. A refused row keeps its state
// before. For example, "finish with the right" grants CAN_FINISH to Bo alone and has Bo finish,
// taking the voucher from 10 to 20. "Finish without the right" uses the same grant but lets the
// owner act, so it is refused and the voucher stays at 10.
void TestApproval::steps_data()
{
    QTest::addColumn<TStep>("step");
    QTest::addColumn<int>("stateBefore");
    QTest::addColumn<TActor>("actor");
    QTest::addColumn<bool>("otherMayFinish");   // Bo alone holds CAN_FINISH
    QTest::addColumn<bool>("differences");      // the total differs from the purchase
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("refusal");       // empty: the step is taken
    QTest::addColumn<int>("stateAfter");

    const QString none;
    const QString comment = QStringLiteral("Kvitto saknas");
    const QString notRegistering = QStringLiteral("Verifikation 2601 kan bara markeras som klar medan den registreras.");
    QTest::newRow("finish: nobody holds the right, so everybody may")
        << TStep::Finish << 10 << TActor::Owner << false << false << none << none << 20;
    QTest::newRow("finish a returned voucher") << TStep::Finish << 15 << TActor::Owner << false << false << none << none << 20;
    QTest::newRow("finish with the right") << TStep::Finish << 10 << TActor::Other << true << false << none << none << 20;
    QTest::newRow("finish without the right")
        << TStep::Finish << 10 << TActor::Owner << true << false << none
        << QStringLiteral("Du har inte behörighet att markera verifikationer som klara.") << 10;
    // steps() raises TotalAmount to 120 against the 100 the voucher was coded with, which creates
    // the difference.
    QTest::newRow("finish a voucher with differences")
        << TStep::Finish << 10 << TActor::Owner << false << true << none
        << QStringLiteral("Verifikation 2601 har differenser och kan inte markeras som klar.") << 10;
    // Finishing is taken from 10 and from 15 and refused from 20 and 50 with the same text.
    QTest::newRow("finish a finished voucher")
        << TStep::Finish << 20 << TActor::Owner << false << false << none << notRegistering << 20;
    QTest::newRow("finish an exported voucher")
        << TStep::Finish << 50 << TActor::Owner << false << false << none << notRegistering << 50;

    QTest::newRow("attest") << TStep::Attest << 20 << TActor::Attester << false << false << none << none << 30;
    QTest::newRow("attest one's own voucher")
        << TStep::Attest << 20 << TActor::Owner << false << false << none
        << QStringLiteral("Du kan inte attestera din egen verifikation.") << 20;
    QTest::newRow("attest as somebody else")
        << TStep::Attest << 20 << TActor::Other << false << false << none
        << QStringLiteral("Verifikation 2601 kan bara attesteras av ") + OwnerAttester << 20;
    QTest::newRow("attest a voucher not finished")
        << TStep::Attest << 10 << TActor::Attester << false << false << none
        << QStringLiteral("Verifikation 2601 kan bara attesteras när den är markerad som klar.") << 10;
    // Only state 20 allows an attest; 10 and 30 are refused with the same text.
    QTest::newRow("attest an attested voucher")
        << TStep::Attest << 30 << TActor::Attester << false << false << none
        << QStringLiteral("Verifikation 2601 kan bara attesteras när den är markerad som klar.") << 30;

    QTest::newRow("return") << TStep::Return << 20 << TActor::Attester << false << false << comment << none << 15;
    QTest::newRow("return one's own voucher")
        << TStep::Return << 20 << TActor::Owner << false << false << comment
        << QStringLiteral("Du kan inte returnera din egen verifikation.") << 20;
    QTest::newRow("return as somebody else")
        << TStep::Return << 20 << TActor::Other << false << false << comment
        << QStringLiteral("Verifikation 2601 kan bara returneras av ") + OwnerAttester << 20;
    // A comment of two spaces counts as missing, so the check ignores surrounding whitespace.
    QTest::newRow("return without a comment")
        << TStep::Return << 20 << TActor::Attester << false << false << QStringLiteral("  ")
        << QStringLiteral("Skriv varför verifikationen returneras.") << 20;
    // In these rows a return is taken only from 20; 50 is refused.
    QTest::newRow("return an exported voucher")
        << TStep::Return << 50 << TActor::Attester << false << false << comment
        << QStringLiteral("Verifikation 2601 kan bara returneras när den är markerad som klar.") << 50;
}

// The refusal asked beforehand is the one the step raises, and a refused step
// changes and logs nothing.
void TestApproval::steps()
{
    QFETCH(TStep, step);
    QFETCH(int, stateBefore);
    QFETCH(TActor, actor);
    QFETCH(bool, otherMayFinish);
    QFETCH(bool, differences);
    QFETCH(QString, comment);
    QFETCH(QString, refusal);
    QFETCH(int, stateAfter);
    TApprovalCompany company;
    company.SetState(company.Voucher, stateBefore);
    // Once any person holds CAN_FINISH, a person without it is refused, as the "finish without the
    // right" row expects.
    if (otherMayFinish)
        Exec(QStringLiteral("insert into expense_Access (PersonID, AccessName) values (%1, 'CAN_FINISH')").arg(company.Other));
    // TotalAmount 120 against the coded 100 is what the differences refusal detects.
    if (differences)
        Exec(QStringLiteral("update expense_Invoices set TotalAmount = 120 where Invoice_ID = %1").arg(company.Voucher));
    const int person = company.Person(actor);
    // The baseline is read after all setup, so SetState and the other updates never count toward
    // the comparison at the end.
    const int logged = LoggedStateChanges(company.Voucher);

    // The pre-check must produce the exact text the step throws, checked again below.
    QCOMPARE(Refusal(step, company.Voucher, person, comment), refusal);
    if (refusal.isEmpty()) {
        Take(step, company.Voucher, person, comment);
    } else {
        try {
            Take(step, company.Voucher, person, comment);
            // Reached only when a step that should be refused returns normally.
            QFAIL("the step was taken");
        } catch (const EError& error) {
            QCOMPARE(error.Message(), refusal);
        }
    }
    QCOMPARE(company.Company.InvoiceState(company.Voucher), stateAfter);
    // A taken step adds exactly one logged state change; a refused step adds none.
    QCOMPARE(LoggedStateChanges(company.Voucher), logged + (refusal.isEmpty() ? 1 : 0));
    TInvoice invoice;
    invoice.LoadById(company.Voucher);
    // Only a taken return stores a comment; every other case must leave ReturnComment empty on the
    // fresh voucher.
    QCOMPARE(invoice.ReturnComment, step == TStep::Return && refusal.isEmpty() ? comment : QString());
}

// The clock stands at 10:15:30.250, but the stored AttestTime is compared to whole seconds, so the
// milliseconds are dropped. The change log must hold exactly one fkAttestPerson row carrying
// Anna's key.
void TestApproval::attestKeepsWhoAndWhen()
{
    TApprovalCompany company;
    company.SetState(company.Voucher, isFinished);
    const TFixedClock clock(QDateTime(QDate(2024, 3, 4), QTime(10, 15, 30, 250)));
    Attest(company.Voucher, company.Attester);
    TInvoice invoice;
    invoice.LoadById(company.Voucher);
    QCOMPARE(invoice.fkAttestPerson, company.Attester);
    QCOMPARE(invoice.AttestTime, QDateTime(QDate(2024, 3, 4), QTime(10, 15, 30)));
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ChangeLog where TableName = 'Invoices' "
                                  "and ColumnName = 'fkAttestPerson' and NewValue = '%1'").arg(company.Attester)),
             1);
}

// Only finished vouchers whose owner names the person, never the person's own.
void TestApproval::awaitingAttest()
{
    TApprovalCompany company;
    company.SetState(company.Voucher, isFinished);
    // 2602 is never moved to the finished state, so it stays out of Anna's list.
    company.Company.AddCodedInvoice(company.Travel, "2602", "2024-02-02", 100);   // still registered
    const int ofBo = company.Company.AddCodedInvoice(company.Travel, "2603", "2024-02-03", 100);
    const int later = company.Company.AddCodedInvoice(company.Travel, "2604", "2024-02-04", 100);
    // 2603 now belongs to Bo, and the next line makes Bo his own attesting person, so 2603 is in
    // nobody's list.
    Exec(QStringLiteral("update expense_Invoices set fkPersonID = %1 where Invoice_ID = %2").arg(company.Other).arg(ofBo));
    Exec(QStringLiteral("update expense_Persons set fkAttestPerson = %1 where Person_ID = %1").arg(company.Other));
    company.SetState(ofBo, isFinished);
    company.SetState(later, isFinished);

    // The list follows key order: 2601, then 2604.
    QCOMPARE(VouchersAwaitingAttest(company.Attester), (std::vector<int>{company.Voucher, later}));
    QCOMPARE(VouchersAwaitingAttest(company.Other), std::vector<int>{});   // Bo names himself
    // No person names the owner as attesting person, so the owner waits for nothing.
    QCOMPARE(VouchersAwaitingAttest(company.Owner), std::vector<int>{});
}

// Each row gives the required flag and the states of 2601, 2602 and 2603 before and after the
// export. When the attest is not required, even 10 and 20 go to 50. When it is required, only 30
// goes to 50, and the others are named in the final message. A voucher already at 50 is neither
// named nor exported again, as the "all attested" row shows. In the last row nothing qualifies, so
// the message says so and names all three vouchers.
void TestApproval::exportFollowsTheAttestSetting_data()
{
    QTest::addColumn<bool>("required");
    QTest::addColumn<QList<int>>("statesBefore");   // of 2601, 2602, 2603
    QTest::addColumn<QList<int>>("statesAfter");
    QTest::addColumn<QString>("message");           // how the last message ends
    QTest::newRow("not required: every voucher not exported")
        << false << QList<int>{20, 30, 10} << QList<int>{50, 50, 50} << QStringLiteral("Exportnummer: 1");
    QTest::newRow("required: the attested ones, naming the others")
        << true << QList<int>{20, 30, 10} << QList<int>{20, 50, 10}
        << QStringLiteral("Exportnummer: 1\r\nEj attesterade, inte exporterade: 2601, 2603");
    QTest::newRow("required: all attested") << true << QList<int>{30, 30, 50} << QList<int>{50, 50, 50}
                                            << QStringLiteral("Exportnummer: 1");
    QTest::newRow("required: none attested")
        << true << QList<int>{20, 15, 10} << QList<int>{20, 15, 10}
        << QStringLiteral("Finns inget att exportera på vald period!\r\nEj attesterade, inte exporterade: 2601, 2602, 2603");
}

void TestApproval::exportFollowsTheAttestSetting()
{
    QFETCH(bool, required);
    QFETCH(QList<int>, statesBefore);
    QFETCH(QList<int>, statesAfter);
    QFETCH(QString, message);
    TApprovalCompany company;
    company.Company.AddCodedInvoice(company.Travel, "2602", "2024-02-02", 100);
    company.Company.AddCodedInvoice(company.Travel, "2603", "2024-02-03", 100);
    // Assumes the two added invoices get the keys Voucher + 1 and Voucher + 2, in the order they
    // were added.
    for (int i = 0; i < statesBefore.size(); ++i)
        company.SetState(company.Voucher + i, statesBefore[i]);
    SetSettingBool(CompanySetting::AttestBeforeExport, required);

    const QTemporaryDir folder;
    TSIEExportRequest request;
    request.FromDate = EncodeDate(2024, 1, 1);
    request.ToDate = EncodeDate(2024, 12, 31);
    request.FileName = folder.filePath(QStringLiteral("export.si"));
    TScriptedPrompt prompt;
    RunSIEExport(request, prompt);
    QCOMPARE(company.Company.InvoiceStates(), statesAfter);
    // Compares only the end of the last message, because it starts with other lines; on failure
    // the whole text is shown.
    QVERIFY2(prompt.Texts().last().endsWith(message), qPrintable(prompt.Texts().last()));
}

QTEST_GUILESS_MAIN(TestApproval)
#include "tst_approval.moc"
