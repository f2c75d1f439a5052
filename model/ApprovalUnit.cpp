/*
 * Implements the voucher approval steps: finishing, attesting and returning. Each step has a
 * refusal function, which loads the voucher without a lock and runs a rule lambda, and a doing
 * function, which passes the same rule to Change. Change opens a transaction, locks and reloads
 * the row, and rechecks the rule. It throws EError with any refusal, or else applies the change,
 * saves and commits. The attest and return rules share AttesterRefusalOf and differ only in the
 * verb words. VouchersAwaitingAttest lists, in the database, the vouchers that pass the attester's
 * rule.
 */
#include "ApprovalUnit.h"

#include "ClockUnit.h"
#include "ErrorUnit.h"
#include "Invoice_Class.h"
#include "Person_Class.h"
#include "SettingsUnit.h"

#include <functional>

namespace {

// The access right name, which MayFinish also counts in expense_Access.
const QString CanFinish = QString::fromLatin1(AccessRight::MayFinish);
const QString MissingVoucher = QStringLiteral("Verifikationen finns inte.");

// The words of an attesting person's step, for its refusals.
struct TAttesterStep {
    const char* Infinitive;   // "attestera"
    const char* Passive;      // "attesteras"
};
// Infinitive fills the own-voucher refusal, and Passive fills the state and wrong-attester
// refusals.
constexpr TAttesterStep AttestStep{"attestera", "attesteras"};
constexpr TAttesterStep ReturnStep{"returnera", "returneras"};

// A company that grants nobody the right lets everybody finish vouchers.
bool MayFinish(int personId)
{
    if (HasAccess(CanFinish, personId))
        return true;
    TValdrona_ADOQuery query;
    // Counts the grants of every person, not only this one. A count of 0 allows the person even
    // though HasAccess said no.
    query.OpenSQL(QStringLiteral("select count(*) from expense_Access where AccessName = '%1'").arg(CanFinish));
    return TValdrona_ADOQuery::VariantAsInteger(query.Field(0)) == 0;
}

QString FinishRefusalOf(TInvoice& invoice, int personId)
{
    // The checks run in order (right, state, differences), and the first that fails gives the
    // refusal.
    if (!MayFinish(personId))
        return QStringLiteral("Du har inte behörighet att markera verifikationer som klara.");
    // A returned voucher may be finished again once it has been mended, so it re-enters the flow
    // here.
    if (invoice.State != isRegistered && invoice.State != isReturned)
        return QStringLiteral("Verifikation %1 kan bara markeras som klar medan den registreras.").arg(invoice.InvoiceNumber);
    if (invoice.HasDifferences())
        return QStringLiteral("Verifikation %1 har differenser och kan inte markeras som klar.").arg(invoice.InvoiceNumber);
    return {};
}

// Only the owner's attesting person, never the owner, acts on a finished voucher.
QString AttesterRefusalOf(TInvoice& invoice, int attesterId, const TAttesterStep& step)
{
    if (invoice.State != isFinished)
        return QStringLiteral("Verifikation %1 kan bara %2 när den är markerad som klar.")
            .arg(invoice.InvoiceNumber, QString::fromUtf8(step.Passive));
    // This is checked before the owner is loaded, so an owner who is their own attesting person
    // still gets the own-voucher refusal.
    if (attesterId == invoice.fkPersonID)
        return QStringLiteral("Du kan inte %1 din egen verifikation.").arg(QString::fromUtf8(step.Infinitive));
    TPerson owner;
    owner.LoadById(invoice.fkPersonID);
    // An fkAttestPerson of 0 or below lets nobody act. Otherwise only that exact person may act:
    // with 7, attester 7 passes and attester 8 is refused.
    if (owner.fkAttestPerson <= 0 || owner.fkAttestPerson != attesterId)
        return QStringLiteral("Verifikation %1 kan bara %2 av den attesterande personen för %3.")
            .arg(invoice.InvoiceNumber, QString::fromUtf8(step.Passive), owner.GetDisplayText());
    return {};
}

QString CommentRefusal(const QString& comment)
{
    // A comment of only whitespace counts as missing; ReturnVoucher stores the trimmed text.
    return comment.trimmed().isEmpty() ? QStringLiteral("Skriv varför verifikationen returneras.") : QString();
}

// Loads the voucher under the write lock, so that its rule is checked on the
// row the change then writes; the refusal, or empty when it was loaded.
QString LoadLocked(TInvoice& invoice, int invoiceId)
{
    // LockStoredRow takes no key, so the Id is set first for it to lock. A key of 0 or below skips
    // the lock through short-circuit evaluation.
    invoice.SetId(invoiceId);
    // If LoadById returns a key other than the one asked for, the row is gone. All three failures
    // give the same refusal.
    if (invoiceId <= 0 || !invoice.LockStoredRow() || invoice.LoadById(invoiceId) != invoiceId)
        return MissingVoucher;
    return {};
}

QString RefusalOf(int invoiceId, const std::function<QString(TInvoice&)>& rule)
{
    TInvoice invoice;
    // Reads without a lock or transaction; Change checks the rule again on the locked row before
    // writing.
    if (invoiceId <= 0 || invoice.LoadById(invoiceId) != invoiceId)
        return MissingVoucher;
    return rule(invoice);
}

// Checks the rule and applies the change to the voucher in one transaction;
// the entity's save logs the change.
void Change(int invoiceId, const std::function<QString(TInvoice&)>& rule, const std::function<void(TInvoice&)>& change)
{
    TTransaction transaction;
    TInvoice invoice;
    // A load failure takes precedence, so the rule runs only on a row that was locked and loaded.
    QString refusal = LoadLocked(invoice, invoiceId);
    if (refusal.isEmpty())
        refusal = rule(invoice);
    if (!refusal.isEmpty())
        throw EError(refusal);
    change(invoice);
    invoice.Save();
    transaction.Commit();
}

} // namespace

QString FinishRefusal(int invoiceId, int personId)
{
    return RefusalOf(invoiceId, [personId](TInvoice& invoice) { return FinishRefusalOf(invoice, personId); });
}

void MarkFinished(int invoiceId, int personId)
{
    Change(
        invoiceId, [personId](TInvoice& invoice) { return FinishRefusalOf(invoice, personId); },
        [](TInvoice& invoice) { invoice.State = isFinished; });
}

QString AttestRefusal(int invoiceId, int attesterId)
{
    return RefusalOf(invoiceId,
                     [attesterId](TInvoice& invoice) { return AttesterRefusalOf(invoice, attesterId, AttestStep); });
}

void Attest(int invoiceId, int attesterId)
{
    Change(
        invoiceId, [attesterId](TInvoice& invoice) { return AttesterRefusalOf(invoice, attesterId, AttestStep); },
        [attesterId](TInvoice& invoice) {
            invoice.State = isAttested;
            // The attester is stored on the voucher next to the time of attesting.
            invoice.fkAttestPerson = attesterId;
            // Whole seconds: what both engines store.
            const QDateTime now = CurrentDateTime();
            // Drops the milliseconds: 12:30:45.678 becomes 12:30:45.000.
            invoice.AttestTime = now.addMSecs(-now.time().msec());
        });
}

QString ReturnRefusal(int invoiceId, int attesterId, const QString& comment)
{
    // The comment is checked before the voucher is loaded, so an empty comment is reported even
    // for a missing voucher.
    const QString missing = CommentRefusal(comment);
    if (!missing.isEmpty())
        return missing;
    return RefusalOf(invoiceId,
                     [attesterId](TInvoice& invoice) { return AttesterRefusalOf(invoice, attesterId, ReturnStep); });
}

void ReturnVoucher(int invoiceId, int attesterId, const QString& comment)
{
    const QString missing = CommentRefusal(comment);
    // Raised before Change opens any transaction, since this check needs no voucher.
    if (!missing.isEmpty())
        throw EError(missing);
    Change(
        invoiceId, [attesterId](TInvoice& invoice) { return AttesterRefusalOf(invoice, attesterId, ReturnStep); },
        [&comment](TInvoice& invoice) {
            invoice.State = isReturned;
            invoice.ReturnComment = comment.trimmed();
        });
}

std::vector<int> VouchersAwaitingAttest(int attesterId)
{
    TValdrona_ADOQuery query;
    // Mirrors the checks in AttesterRefusalOf on state, owner's attester and own voucher.
    // Invoice_ID as the last sort key gives vouchers with the same date and number a fixed order.
    query.OpenSQL(QStringLiteral("select i.Invoice_ID from expense_Invoices i "
                                 "join expense_Persons p on p.Person_ID = i.fkPersonID "
                                 "where i.State = %1 and p.fkAttestPerson = %2 and i.fkPersonID <> %2 "
                                 "order by i.InvoiceDate, i.InvoiceNumber, i.Invoice_ID")
                      .arg(int(isFinished))
                      .arg(attesterId));
    std::vector<int> vouchers;
    for (; !query.Eof(); query.Next())
        vouchers.push_back(TValdrona_ADOQuery::VariantAsInteger(query.Field(0)));
    return vouchers;
}
