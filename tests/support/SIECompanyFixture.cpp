/*
 * Builds the test company row by row on a connected copy of the template company, after calling
 * GiveAdministratorKnownPassword and adding the three accounts the settings point at. Most Add
 * methods compose one insert and hand it to Insert, which takes one past the largest key in the
 * table. AddReceipt and AddCode write their own or linked rows. Values are pasted into the
 * statements as text, so every string goes through Text and every amount through Number first. A
 * purchase needs an invoice key and a code needs a purchase key, so the calls run invoice,
 * purchase, code, as AddCodedInvoice does.
 */
#include "SIECompanyFixture.h"

#include "CompanyQueries.h"

#include "ConnectionUnit.h"
#include "KnownPassword.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Quotes a value as an SQL string literal, doubling each single quote, so O'Hara becomes 'O''Hara'
// and an empty value becomes ''. The copy is needed because replace works in place and the
// argument is const.
QString Text(const QString& value)
{
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Seventeen significant digits in 'g' form give back the same double when the database parses it:
// 0.1 is written 0.10000000000000001. The default precision of six would round amounts.
QString Number(double value)
{
    return QString::number(value, 'g', 17);
}

} // namespace

// The order matters: the settings can name the credit and VAT accounts only after AddAccount has
// given them their keys.
TSIECompany::TSIECompany(quint8 databaseType) : m_company(TTestCompany::TSource::Template, true, databaseType)
{
    GiveAdministratorKnownPassword();
    Credit = AddAccount(2890, QStringLiteral("Övriga kortfristiga skulder"));
    IncomingVat = AddAccount(2640, QStringLiteral("Ingående moms"));
    Rounding = AddAccount(3740, QStringLiteral("Öres- och kronutjämning"));
    SetSettingInt(QStringLiteral("CREDITACCOUNT"), Credit);
    SetSettingInt(QStringLiteral("INCOMINGVAT"), IncomingVat);
}

// Keys are handed out here, as the program does, since no engine but SQLite
// fills in a key left out.
int TSIECompany::Insert(const QString& table, const QString& key, const QString& columns, const QString& values)
{
    // %1 is the key column and %2 the table. On an empty table coalesce turns the null max into 0,
    // so the first key is 1.
    const int id = Scalar(QStringLiteral("select coalesce(max(%1), 0) + 1 from %2").arg(key, table)).toInt();
    // The values text is pasted after the key as it stands, so it must already be quoted, and it
    // must list as many items as columns, in the same order.
    const QString statement =
        QStringLiteral("insert into %1 (%2, %3) values (%4, %5)").arg(table, key, columns).arg(id).arg(values);
    QSqlQuery query(GetConnection());
    // A failed insert ends the test program with the statement and the driver's error, instead of
    // going on with a half-built company.
    if (!query.exec(statement))
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    return id;
}

int TSIECompany::AddReceipt(int purchase, const QString& fileName, const QByteArray& content)
{
    // Lower-casing first lets SCAN.PDF count as a PDF. Any other ending, or none, is stored as
    // JPEG.
    const QString lower = fileName.toLower();
    const QString type = lower.endsWith(QLatin1String(".pdf"))   ? QStringLiteral("application/pdf")
                         : lower.endsWith(QLatin1String(".png")) ? QStringLiteral("image/png")
                                                                 : QStringLiteral("image/jpeg");
    // The key is taken as in Insert, but the row is bound with placeholders, because Content holds
    // raw bytes that cannot be pasted into the statement text.
    const int id = Scalar(QStringLiteral("select coalesce(max(Receipt_ID), 0) + 1 from expense_Receipts")).toInt();
    QSqlQuery query(GetConnection());
    query.prepare(QStringLiteral("insert into expense_Receipts (Receipt_ID, fkPurchaseRegistrationID, FileName, "
                                 "ContentType, ByteSize, ContentSHA256, Content, DateCreated, fkCreatedBy) "
                                 "values (?, ?, ?, ?, ?, ?, ?, '2026-05-04T10:00:00', 1)"));
    // The list's order must match the placeholders. The size counts the bytes, and the hash is the
    // lowercase hex SHA-256 of the same bytes, 64 characters long.
    const QVariantList values = {id, purchase, fileName, type, content.size(),
                                 QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()),
                                 content};
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        qFatal("receipt %s: %s", qPrintable(fileName), qPrintable(query.lastError().text()));
    return id;
}

// Returns the table's key for the account, not the account number; settings and codes are given
// that key.
int TSIECompany::AddAccount(int number, const QString& name)
{
    return Insert(QStringLiteral("expense_ChartOfAccounts"), QStringLiteral("ChartOfAccount_ID"),
                  QStringLiteral("AccountNumber, AccountName, SortOrder"),
                  QStringLiteral("%1, %2, %2").arg(number).arg(Text(name)));
}

// Looks the name up first, because the template already holds some internal accounts. No row reads
// as 0, and only then is a row added.
int TSIECompany::AddInternalAccount(const QString& name)
{
    // A new company keeps its three dimensions already.
    const int existing = Scalar(QStringLiteral("select InternalAccount_ID from expense_InternalAccounts "
                                               "where InternalAccountName = %1").arg(Text(name))).toInt();
    if (existing > 0)
        return existing;
    return Insert(QStringLiteral("expense_InternalAccounts"), QStringLiteral("InternalAccount_ID"),
                  QStringLiteral("InternalAccountName"), Text(name));
}

// Every card gets the same name and number and belongs to person 1; only its card type varies.
int TSIECompany::AddCard(int cardType)
{
    return Insert(QStringLiteral("expense_Cards"), QStringLiteral("Card_ID"),
                  QStringLiteral("CardName, CardNumber, fkPersonID, fkCardTypeID"),
                  QStringLiteral("'Kort', '1234', 1, %1").arg(cardType));
}

// The password goes in as given, quoted like the names, and EnableEmail is always 0.
int TSIECompany::AddPerson(const QString& firstName, const QString& lastName, const QString& username,
                           const QString& password, int state)
{
    return Insert(QStringLiteral("expense_Persons"), QStringLiteral("Person_ID"),
                  QStringLiteral("FirstName, LastName, Username, Password, State, EnableEmail"),
                  QStringLiteral("%1, %2, %3, %4, %5, 0")
                      .arg(Text(firstName), Text(lastName), Text(username), Text(password))
                      .arg(state));
}

// Placeholders reuse arguments: %6 is the person, so fkCreatedBy is the person too, and %3 is the
// posting date, so DateCreated is that date. A card of 0 or less is written NULL, so the invoice
// has no card.
int TSIECompany::AddInvoice(const QString& number, const QString& invoiceDate, const QString& dateOfPosting,
                            double total, int creditAccount, int card, int state, int person)
{
    return Insert(QStringLiteral("expense_Invoices"), QStringLiteral("Invoice_ID"),
                  QStringLiteral("InvoiceNumber, InvoiceDate, DateOfPosting, fkCardID, Comment, TotalAmount, "
                                 "fkPersonID, State, fkCreatedBy, DateCreated, fkCreditAccount"),
                  QStringLiteral("%1, %2, %3, %4, '', %5, %6, %7, %6, %3, %8")
                      .arg(Text(number), Text(invoiceDate), Text(dateOfPosting),
                           card > 0 ? QString::number(card) : QStringLiteral("NULL"), Number(total))
                      .arg(person)
                      .arg(state)
                      .arg(creditAccount));
}

// The purchase number counts up per fixture from 1, so the third purchase added is number 3
// whatever its invoice. The amount fills both Amount and ForeignAmount, in SEK at rate 1, with
// VATAmount 0.
int TSIECompany::AddPurchase(int invoice, double amount, bool isPrivate)
{
    return Insert(QStringLiteral("expense_PurchaseRegistrations"), QStringLiteral("PurchaseRegistration_ID"),
                  QStringLiteral("fkInvoiceID, Amount, fkPersonID, ExchangeRate, fkCreatedBy, Comment, Currency, "
                                 "ForeignAmount, VATAmount, PurchaseNumber, IsPrivate"),
                  QStringLiteral("%1, %2, 1, 1, 1, '', 'SEK', %2, 0, %3, %4")
                      .arg(invoice)
                      .arg(Number(amount))
                      .arg(++m_purchaseNumber)
                      .arg(isPrivate ? 1 : 0));
}

// The amount is written as both Amount and ForeignAmount, and Type is always 0. Each (internal
// account, value) pair then adds one expense_PREL row linking the new code's key to that internal
// account; an empty list adds none.
int TSIECompany::AddCode(int purchase, int account, double amount, double vat, const QString& text,
                         const TObjectValues& objects)
{
    const int code = Insert(QStringLiteral("expense_AccountCodes"), QStringLiteral("AccountCode_ID"),
                            QStringLiteral("Amount, ForeignAmount, fkAccountNumber, fkPurchaseRegistrationID, Type, "
                                           "VatAmount, ExtraText"),
                            QStringLiteral("%1, %1, %2, %3, 0, %4, %5")
                                .arg(Number(amount))
                                .arg(account)
                                .arg(purchase)
                                .arg(Number(vat), Text(text)));
    for (const auto& [internalAccount, value] : objects)
        Exec(QStringLiteral("insert into expense_PREL (fkAccountCode_ID, fkInternalAccount_ID, Data) "
                            "values (%1, %2, %3)").arg(code).arg(internalAccount).arg(Text(value)));
    return code;
}

// Reads through the program's own query class rather than the fixture's plain SQL. When OpenScalar
// gives nothing, as for an unknown invoice, the result is -1.
int TSIECompany::InvoiceState(int invoice) const
{
    TValdrona_ADOQuery query;
    const auto state = query.OpenScalar(QStringLiteral("select State from expense_Invoices where Invoice_ID = %1").arg(invoice));
    return state ? TValdrona_ADOQuery::VariantAsInteger(*state) : -1;
}

// Key order is the order invoices were added, because Insert hands keys out rising.
QList<int> TSIECompany::InvoiceStates() const
{
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("select State from expense_Invoices order by Invoice_ID"));
    QList<int> states;
    for (; !query.Eof(); query.Next())
        states.append(query.FieldAsInteger(QStringLiteral("State")));
    return states;
}

// The posting date doubles as the invoice date, and the credit account is Credit. The single code
// takes the whole total with VAT of a fifth, rounded by RoundTo2: 125.00 gives 25.00.
int TSIECompany::AddCodedInvoice(int account, const QString& number, const QString& dateOfPosting, double total,
                                 int state)
{
    const int invoice = AddInvoice(number, dateOfPosting, dateOfPosting, total, Credit, 0, state);
    AddCode(AddPurchase(invoice, total), account, total, RoundTo2(total * 0.2));
    return invoice;
}
