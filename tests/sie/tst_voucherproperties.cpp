// Properties of every voucher, over 2,000 random invoices with a fixed seed:
// foreign purchases, refunds, private cards and purchases, representation
// splits, VAT codes of -1 and 15,556 %, whole-krona rounding on and off.
// - every summarised voucher and every SIE voucher balances to the öre;
// - the codes (net plus VAT) of a fully coded purchase add up to it;
// - no representation split leaves a remainder, under the rule before 2017 or
//   today's (a VAT base or a flat VAT per person apart from the deductible amount);
// - the VAT of a split's deductible line is the reclaimable VAT to the half öre,
//   none abroad or at a code of -1, and its net never exceeds the deductible amount.
#include "Invoice_Class.h"
#include "CompanyQueries.h"
#include "PurchaseRegistration_Class.h"
#include "RepresentationType_Class.h"
#include "RepresentationUnit.h"
#include "SIECompanyFixture.h"
#include "SettingsUnit.h"
#include "VoucherLinesUnit.h"

#include "ConnectionUnit.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>

namespace {

constexpr int Invoices = 2000;
constexpr quint32 Seed = 20261212;

// The VAT codes of the company: keys 1 to 5.
const double VatRates[] = {25, 12, 15.556, 0, -1};

qint64 Cents(double amount)
{
    return std::llround(amount * 100);
}

double Money(qint64 cents)
{
    return static_cast<double>(cents) / 100;
}

// VAT taken out of a gross amount at the rate of a code; none for 0 and -1.
double VatOf(double gross, double rate)
{
    return rate > 0 ? RoundTo2(gross * rate / (100 + rate)) : 0;
}

// A random company: its accounts, VAT codes and representation types, and
// invoices made as the screens would make them.
class TRandomCompany {
public:
    TRandomCompany() : m_random(Seed)
    {
        for (int i = 0; i < 6; ++i)
            m_accounts.append(m_company.AddAccount(4010 + i * 10, QStringLiteral("Kostnad %1").arg(i)));
        const int invoiceDifference = m_company.AddAccount(7990, QStringLiteral("Fakturadiff"));
        const int purchaseDifference = m_company.AddAccount(7991, QStringLiteral("Notadiff"));
        SetSettingInt(QStringLiteral("INVOICEDIFFERENCE"), invoiceDifference);
        SetSettingInt(QStringLiteral("PURCHASEDIFFERENCE"), purchaseDifference);
        SetSettingInt(QStringLiteral("ACCOUNTCODEDIFFACCOUNT"), m_company.Rounding);
        for (int key = 1; key <= 5; ++key)
            Exec(QStringLiteral("insert or replace into expense_Vat (Vat_ID, VAT) values (%1, %2)")
                     .arg(key).arg(VatRates[key - 1]));
        for (int key = 1; key <= 5; ++key) {
            TRepresentationType type;
            type.RepresentationTypeName = QStringLiteral("Typ %1").arg(key);
            type.fkVatID = key;
            type.DeductionAmount = Money(m_random.bounded(1, 30000));
            type.fkDeductionAccountNumber = m_company.AddAccount(6070 + key * 2, QStringLiteral("Avdragsgill"));
            type.fkNonDeductionAccountNumber = m_company.AddAccount(6071 + key * 2, QStringLiteral("Ej avdragsgill"));
            m_types.append(type.Save());
            // Beside each type of the rule before 2017 one of today's: a meal
            // deducts nothing, other entertainment some, with a VAT base of its
            // own or a flat VAT.
            TRepresentationType today;
            today.RepresentationTypeName = QStringLiteral("Typ %1 i dag").arg(key);
            today.fkVatID = key;
            today.DeductionAmount = Chance(50) ? 0 : Money(m_random.bounded(1, 30000));
            today.VatBasePerPerson = Money(m_random.bounded(0, 50000));
            if (Chance(30))
                today.FlatVatPerPerson = Money(m_random.bounded(0, 10000));
            today.fkDeductionAccountNumber = type.fkDeductionAccountNumber;
            today.fkNonDeductionAccountNumber = type.fkNonDeductionAccountNumber;
            m_types.append(today.Save());
        }
        m_privateCard = m_company.AddCard(2);
        m_companyCard = m_company.AddCard(1);
    }

    // One invoice; true when it is meant to be free of differences.
    bool AddInvoice(int number, int& invoiceId)
    {
        const bool privateCard = Chance(10);
        const bool clean = !Chance(10);
        invoiceId = m_company.AddInvoice(QString::number(number), QStringLiteral("2026-04-01"),
                                         QStringLiteral("2026-04-15"), 0, m_company.Credit,
                                         privateCard ? m_privateCard : m_companyCard);
        qint64 bookedCents = 0;
        const int purchases = static_cast<int>(m_random.bounded(1, 5));
        for (int p = 0; p < purchases; ++p) {
            const bool isPrivate = Chance(8);
            const qint64 cents = Chance(12) ? -Amount() : Amount();   // refunds
            const int purchase = m_company.AddPurchase(invoiceId, Money(cents), isPrivate);
            if (Chance(20))
                MakeForeign(purchase, Money(cents));
            if (!isPrivate)
                bookedCents += cents;
            Code(purchase, Money(cents), clean);
        }
        // A company card's invoice carries what its booked purchases add up to; a
        // few miss it by some öre, which the invoice difference line takes.
        const qint64 totalCents = bookedCents + (clean ? 0 : static_cast<qint64>(m_random.bounded(1, 500)));
        Exec(QStringLiteral("update expense_Invoices set TotalAmount = %1 where Invoice_ID = %2")
                 .arg(Money(totalCents), 0, 'f', 2).arg(invoiceId));
        return clean && !(privateCard && bookedCents == 0) && totalCents != 0;
    }

    // Splits that left a remainder, with what they left.
    QStringList SplitRemainders;
    // Splits whose deductible line broke the VAT rules.
    QStringList SplitLineFaults;

private:
    bool Chance(int percent) { return m_random.bounded(100) < percent; }
    qint64 Amount() { return m_random.bounded(1, 2000000); }   // 0,01 to 20 000,00

    void MakeForeign(int purchase, double amount)
    {
        const double rate = 0.5 + m_random.bounded(2000) / 100.0;
        Exec(QStringLiteral("update expense_PurchaseRegistrations set Currency = 'USD', ExchangeRate = %1, "
                            "ForeignAmount = %2 where PurchaseRegistration_ID = %3")
                 .arg(rate).arg(RoundTo2(amount / rate)).arg(purchase));
    }

    // Other coding lines for part of the purchase, then either the representation
    // split of the rest or more lines; an unclean purchase keeps some öre uncoded.
    void Code(int purchase, double amount, bool clean)
    {
        qint64 remaining = Cents(amount) - (clean ? 0 : static_cast<qint64>(m_random.bounded(1, 300)));
        const int lines = static_cast<int>(m_random.bounded(0, 4));
        for (int i = 0; i < lines && remaining != 0; ++i) {
            const qint64 part = remaining / 2 + static_cast<qint64>(m_random.bounded(0, 3));
            AddCode(purchase, Money(part));
            remaining -= part;
        }
        if (remaining == 0)
            return;
        if (Chance(40)) {
            Split(purchase, amount, clean);
            return;
        }
        AddCode(purchase, Money(remaining));
    }

    void AddCode(int purchase, double gross)
    {
        const double rate = VatRates[m_random.bounded(5)];
        m_company.AddCode(purchase, m_accounts[static_cast<int>(m_random.bounded(m_accounts.size()))], gross,
                          VatOf(gross, rate));
    }

    // The split codes what the other pages left; an unclean purchase gets its
    // uncoded öre back afterwards, as if the amount had been changed later.
    void Split(int purchase, double amount, bool clean)
    {
        const int persons = static_cast<int>(m_random.bounded(0, 8));
        const double extra = Chance(20) ? Money(m_random.bounded(0, 50000)) : 0;
        TRepresentation representation(nullptr, m_types[static_cast<int>(m_random.bounded(m_types.size()))],
                                       purchase, extra, persons);
        representation.Split();
        TPurchaseRegistration stored;
        stored.LoadById(purchase);
        if (stored.IsNotFullyCoded())
            SplitRemainders.append(QStringLiteral("purchase %1 of %2: %3 left").arg(purchase).arg(amount)
                                       .arg(stored.Amount - stored.CodedAmount()));
        if (const QString fault = DeductibleLineFault(representation, persons, extra); !fault.isEmpty())
            SplitLineFaults.append(QStringLiteral("purchase %1 of %2: ").arg(purchase).arg(amount) + fault);
        if (!clean)
            Exec(QStringLiteral("update expense_PurchaseRegistrations set Amount = Amount + 1 "
                                "where PurchaseRegistration_ID = %1").arg(purchase));
    }

    // The VAT the rule reclaims, worked out here from the type's amounts, against
    // the deductible line the split wrote.
    static QString DeductibleLineFault(TRepresentation& representation, int persons, double extra)
    {
        TRepresentationType& type = representation.RepresentationType();
        const double rate = type.Vat().VAT > 0 ? type.Vat().VAT : 0;
        const double maxVat = type.FlatVatPerPerson ? *type.FlatVatPerPerson * persons
                                                    : type.VatBasePerPerson.value_or(type.DeductionAmount) * persons * rate / 100;
        const double base = representation.Remaining() - extra;
        const double reclaimable = representation.Purchase().IsLocalCurrency() ? std::min(maxVat, base - base / (1 + rate / 100)) : 0;
        TValdrona_ADOQuery query;
        query.OpenSQL(QStringLiteral("select Amount, VatAmount from expense_AccountCodes where Type = 1 and "
                                     "fkPurchaseRegistrationID = %1 and fkAccountNumber = %2")
                          .arg(representation.Purchase().GetId()).arg(type.fkDeductionAccountNumber));
        const double vat = query.FieldAsFloat(QStringLiteral("VatAmount"));
        const double net = query.FieldAsFloat(QStringLiteral("Amount")) - vat;
        if (std::abs(vat - reclaimable) > 0.005 + 1e-9)
            return QStringLiteral("VAT %1 for %2").arg(vat).arg(reclaimable);
        if ((rate == 0 || !representation.Purchase().IsLocalCurrency()) && vat != 0)
            return QStringLiteral("VAT %1 where none is reclaimed").arg(vat);
        if (Cents(net) > Cents(type.DeductionAmount * persons))
            return QStringLiteral("net %1 above %2 × %3").arg(net).arg(type.DeductionAmount).arg(persons);
        return {};
    }

    TSIECompany m_company;
    QRandomGenerator m_random;
    QList<int> m_accounts;
    QList<int> m_types;
    int m_privateCard = 0;
    int m_companyCard = 0;
};

// The summarised voucher as printed: its lines in öre, whole kronor when the company rounds.
qint64 SummarisedBalance(int invoiceId, TVoucherSource& source)
{
    TAccountCodeList list;
    BuildSummarisedVoucherLines(invoiceId, list, source);
    if (source.RoundAmounts())
        RoundVoucherLines(list, source.LineAccount(source.RoundingKey(), RoundingFallback));
    RemoveZeroVoucherLines(list);
    qint64 balance = 0;
    for (const TAccountCodeRecord& line : list)
        balance += Cents(line.Amount);
    return balance;
}

// The SIE voucher as written: its transactions in öre.
qint64 SIEBalance(int invoiceId, TVoucherSource& source)
{
    TSIE document;
    TVer& voucher = document.AddVoucher();
    TInvoice invoice;
    invoice.LoadById(invoiceId);
    BuildVoucherTransactions(voucher, invoice, document, source);
    if (source.RoundAmounts())
        voucher.RoundTransactions(source.Account(source.RoundingKey()).AccountNumber);
    qint64 balance = 0;
    for (int i = 0; i < voucher.TransactionCount(); ++i)
        balance += Cents(voucher.Transaction(i).Amount);
    return balance;
}

// The öre by which the codes (net plus VAT) of the invoice's booked, fully
// coded purchases miss those purchases.
qint64 CodesAgainstPurchases(int invoiceId)
{
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("select p.Amount, (select sum(c.Amount - c.VatAmount) + sum(c.VatAmount) "
                                 "from expense_AccountCodes c where c.fkPurchaseRegistrationID = p.PurchaseRegistration_ID) "
                                 "as Coded from expense_PurchaseRegistrations p where p.fkInvoiceID = %1 and p.IsPrivate = 0")
                      .arg(invoiceId));
    qint64 missing = 0;
    for (; !query.Eof(); query.Next())
        missing += Cents(query.FieldAsFloat(QStringLiteral("Amount"))) - Cents(query.FieldAsFloat(QStringLiteral("Coded")));
    return missing;
}

} // namespace

class TestVoucherProperties : public QObject {
    Q_OBJECT
private slots:
    void everyVoucherBalances();
};

void TestVoucherProperties::everyVoucherBalances()
{
    TRandomCompany company;
    // One transaction for the whole company, so the test is not a test of the disk.
    TTransaction transaction;
    QList<int> invoices;
    QList<bool> clean;
    for (int number = 1; number <= Invoices; ++number) {
        int invoiceId = 0;
        clean.append(company.AddInvoice(number, invoiceId));
        invoices.append(invoiceId);
    }
    QCOMPARE(company.SplitRemainders, QStringList());
    QCOMPARE(company.SplitLineFaults, QStringList());
    QVERIFY(clean.count(true) > Invoices / 2);

    // Every other invoice is checked as a company that rounds to whole kronor would print and export it.
    SetSettingBool(QStringLiteral("ROUNDAMOUNT_SUMVER"), false);
    TVoucherSource exact;
    SetSettingBool(QStringLiteral("ROUNDAMOUNT_SUMVER"), true);
    TVoucherSource rounding;
    QStringList faults;
    for (int i = 0; i < invoices.size(); ++i) {
        const int invoiceId = invoices[i];
        TVoucherSource& source = i % 2 == 0 ? exact : rounding;
        const QString invoiceText = QStringLiteral("invoice %1 (rounding %2): ").arg(invoiceId).arg(source.RoundAmounts());
        if (const qint64 balance = SummarisedBalance(invoiceId, source); balance != 0)
            faults.append(invoiceText + QStringLiteral("summarised voucher off by %1 öre").arg(balance));
        // Only an invoice without differences is exported.
        if (!clean[i])
            continue;
        TInvoice invoice;
        invoice.LoadById(invoiceId);
        if (invoice.HasDifferences())
            faults.append(invoiceText + QStringLiteral("has differences"));
        if (const qint64 missing = CodesAgainstPurchases(invoiceId); missing != 0)
            faults.append(invoiceText + QStringLiteral("codes miss the purchases by %1 öre").arg(missing));
        if (const qint64 balance = SIEBalance(invoiceId, source); balance != 0)
            faults.append(invoiceText + QStringLiteral("SIE voucher off by %1 öre").arg(balance));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(u'\n')));
}

QTEST_GUILESS_MAIN(TestVoucherProperties)
#include "tst_voucherproperties.moc"
