/*
 * Plans and stores the import of a card statement. ReadStatementFile turns the file's bytes into a
 * TStatement: XML goes to the e-invoice reader, anything else to the CSV reader through a named or
 * fitting profile. The TStatementImport constructor refuses a file whose hash was imported before,
 * a statement in another currency, or settings without a credit account. It then loads the
 * company's cards and plans one voucher per card, each line compared with purchases already
 * registered on that card. The user may change inclusion, card and number; Refusal checks the
 * plan, and Import checks it again inside a transaction before writing the file record, then each
 * voucher as an invoice with its included purchases.
 */
#include "StatementImportUnit.h"

#include "Card_Class.h"
#include "ChartOfAccount_Class.h"
#include "ClockUnit.h"
#include "ConnectionUnit.h"
#include "EInvoiceReaderUnit.h"
#include "ImportedFile_Class.h"
#include "Invoice_Class.h"
#include "Person_Class.h"
#include "PurchaseRegistration_Class.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"
#include "ValueConversionUnit.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Voucher numbers longer than this are texts, not numbers to count on from.
constexpr int MaxNumberDigits = 9;

// ISO form, year-month-day; an invalid QDate gives an empty string.
QString DateText(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// Empty when no person with that key loads, so the caller can leave the name out.
QString PersonName(int personId)
{
    TPerson person;
    return person.LoadById(personId) > 0 ? person.GetDisplayText().trimmed() : QString();
}

// Names the earlier import's file name, its time to the minute and, only when the person's name is
// known, " av " and the name.
QString AlreadyImportedText(const TImportedFile& file)
{
    const QString person = PersonName(file.fkPersonID);
    return QStringLiteral("Filen är redan importerad: %1 importerades %2%3. Samma fil importeras inte två gånger.")
        .arg(file.FileName, file.ImportTime.toString(QStringLiteral("yyyy-MM-dd hh:mm")),
             person.isEmpty() ? QString() : QStringLiteral(" av ") + person);
}

// Only the hash is looked up, so the same bytes under another file name are refused too.
void RefuseImportedFile(const QString& sha256)
{
    TImportedFile file;
    if (file.FindBySHA256(sha256) > 0)
        throw EStatementError(AlreadyImportedText(file));
}

// The purchases registered on the card, by amount.
std::multimap<TOre, TRegisteredPurchase> RegisteredPurchases(int cardId)
{
    // The join through the invoice finds the purchases of every voucher on the card. The map is
    // keyed by amount in öre so MatchPurchases can take exact equal amounts with equal_range; a
    // multimap keeps several purchases of the same amount.
    TValdrona_ADOQuery query;
    query.OpenPrepared(QStringLiteral(
                           "select p.PurchaseRegistration_ID, p.Amount, p.PurchaseDate, p.Comment, p.PurchaseNumber, "
                           "i.InvoiceNumber, i.InvoiceDate from expense_PurchaseRegistrations p inner join "
                           "expense_Invoices i on i.Invoice_ID = p.fkInvoiceID where i.fkCardID = ?"),
                       {cardId});
    std::multimap<TOre, TRegisteredPurchase> purchases;
    for (; !query.Eof(); query.Next()) {
        TRegisteredPurchase purchase;
        purchase.PurchaseId = query.FieldAsInteger(QStringLiteral("PurchaseRegistration_ID"));
        purchase.Amount = DoubleToOre(query.FieldAsFloat(QStringLiteral("Amount")));
        const TDateTime bought = query.FieldAsDate(QStringLiteral("PurchaseDate"));
        // A purchase without its own date takes its voucher's invoice date, so it can still be
        // compared by days.
        purchase.Date = QDateFromDateTime(IsNoDate(bought) ? query.FieldAsDate(QStringLiteral("InvoiceDate")) : bought);
        purchase.Text = query.FieldAsText(QStringLiteral("Comment"));
        purchase.PurchaseNumber = query.FieldAsInteger(QStringLiteral("PurchaseNumber"));
        purchase.InvoiceNumber = query.FieldAsText(QStringLiteral("InvoiceNumber"));
        purchases.emplace(purchase.Amount, purchase);
    }
    return purchases;
}

// An exact match on InvoiceNumber among all stored vouchers; used by Refusal for every proposed or
// typed number.
bool IsVoucherNumberTaken(const QString& number)
{
    TValdrona_ADOQuery query;
    query.OpenPrepared(QStringLiteral("select count(*) from expense_Invoices where InvoiceNumber = ?"), {number});
    return !query.IsEmpty() && TValdrona_ADOQuery::VariantAsInteger(query.Field(0)) > 0;
}

// leftJustified pads but does not cut, so a text longer than the width pushes the following
// columns to the right.
QString Column(const QString& text, int width)
{
    return text.leftJustified(width);
}

QString AmountColumn(const QString& text, int width)
{
    return text.rightJustified(width);
}

} // namespace

// Name, then the masked digits (with a space only after a name), then the holder in parentheses; a
// card with none of these gives an empty caption.
QString TImportCard::Caption() const
{
    QString caption = Name.trimmed();
    if (!Digits.isEmpty())
        caption += (caption.isEmpty() ? QString() : QStringLiteral(" ")) + MaskedCardNumber(Digits);
    if (!Holder.isEmpty())
        caption += QStringLiteral(" (%1)").arg(Holder);
    return caption;
}

// The left join keeps cards without a person: their PersonId is 0 and Holder empty, which Refusal
// later reports. Holder is first and last name trimmed, so a missing part leaves no stray space.
std::vector<TImportCard> ImportCards()
{
    TValdrona_ADOQuery query;
    query.OpenPrepared(QStringLiteral("select c.Card_ID, c.CardName, c.CardNumber, c.fkPersonID, c.fkCardTypeID, "
                                      "p.FirstName, p.LastName from expense_Cards c left join expense_Persons p on "
                                      "p.Person_ID = c.fkPersonID where c.Card_ID > ? order by c.Card_ID"),
                       {0});
    std::vector<TImportCard> cards;
    for (; !query.Eof(); query.Next()) {
        TImportCard card;
        card.CardId = query.FieldAsInteger(QStringLiteral("Card_ID"));
        card.Name = query.FieldAsText(QStringLiteral("CardName"));
        card.Digits = LastFourDigits(query.FieldAsText(QStringLiteral("CardNumber")));
        card.PersonId = query.FieldAsInteger(QStringLiteral("fkPersonID"));
        card.Holder = (query.FieldAsText(QStringLiteral("FirstName")) + u' ' + query.FieldAsText(QStringLiteral("LastName")))
                          .trimmed();
        // Private decides which cards CardOfLine prefers when a holder has several.
        card.Private = query.FieldAsInteger(QStringLiteral("fkCardTypeID")) == PrivateCardType;
        cards.push_back(card);
    }
    return cards;
}

QString TRegisteredPurchase::Caption() const
{
    // The integer argument is filled first; the other four follow in one call, and the text gets a
    // leading space only when there is one.
    return QStringLiteral("nota %1 på ver. %2 (%3, %4%5)")
        .arg(PurchaseNumber)
        .arg(InvoiceNumber, DateText(Date), OreText(Amount), Text.isEmpty() ? QString() : u' ' + Text);
}

// Only included purchases count; a voucher with none included totals 0.
TOre TImportVoucher::Total() const
{
    TOre total = 0;
    for (const TImportPurchase& purchase : Purchases) {
        if (purchase.Included)
            total += purchase.Line.Amount;
    }
    return total;
}

int TImportVoucher::IncludedCount() const
{
    return int(std::count_if(Purchases.cbegin(), Purchases.cend(), [](const TImportPurchase& p) { return p.Included; }));
}

// Example: stored numbers "2601", "2602", "A-12" and a ten-digit number give highest 2602 ("A-12"
// has a letter, the other has more than nine digits), so a count of 2 gives "2603" and "2604". A
// count of 0 gives an empty list. The numbers are not reserved, which is why Refusal and Import
// check them again.
QStringList NextFreeVoucherNumbers(int count)
{
    TValdrona_ADOQuery query;
    query.OpenPrepared(QStringLiteral("select InvoiceNumber from expense_Invoices where Invoice_ID > ?"), {0});
    qint64 highest = 0;
    for (; !query.Eof(); query.Next()) {
        const QString number = query.FieldAsText(QStringLiteral("InvoiceNumber")).trimmed();
        // Nine digits at most keep toLongLong well inside qint64; the loop then also demands that
        // every character is an ASCII digit.
        bool numeric = number.size() <= MaxNumberDigits && !number.isEmpty();
        for (const QChar c : number)
            numeric = numeric && c >= u'0' && c <= u'9';
        if (numeric)
            highest = std::max(highest, number.toLongLong());
    }
    QStringList numbers;
    for (int i = 1; i <= count; ++i)
        numbers.append(QString::number(highest + i));
    return numbers;
}

TStatement ReadStatementFile(const QByteArray& bytes, const QString& profileName)
{
    // An XML file is read as an e-invoice without any profile; profileName is then not used.
    if (LooksLikeXml(bytes))
        return ReadEInvoice(bytes);
    const TCsvTable table = ReadCsvTable(bytes);
    std::optional<TCsvProfile> profile;
    // A named profile must exist: the error lists the names the company has, or says it has none.
    if (!profileName.isEmpty()) {
        profile = FindCsvProfile(profileName);
        if (!profile) {
            QStringList names;
            for (const TCsvProfile& stored : CsvProfiles())
                names.append(stored.Name);
            throw EStatementError(QStringLiteral("Företaget har ingen CSV-profil som heter \"%1\". %2")
                                      .arg(profileName,
                                           names.isEmpty() ? QStringLiteral("Det har inga profiler ännu.")
                                                           : QStringLiteral("Dess profiler: %1.").arg(names.join(QStringLiteral(", ")))));
        }
    } else {
        // Without a name, the first stored profile that fits the table's columns is taken; the
        // error lists the file's columns so the user can set up a profile.
        profile = FittingCsvProfile(table);
        if (!profile)
            throw EStatementError(QStringLiteral("Ingen av företagets CSV-profiler passar filens kolumner (%1). "
                                                 "Ange vilken kolumn som innehåller vad en gång i programmet, under "
                                                 "Arkiv → Importera → Kortutdrag (CSV)...")
                                      .arg(table.Columns.join(QStringLiteral(", "))));
    }
    return ReadCsvStatement(table, *profile);
}

// The steps run in order: the hash check comes first so a repeated file is refused before any
// setting is read, and the cards are loaded before PlanVouchers, which looks up each line's card
// in m_cards.
TStatementImport::TStatementImport(const QString& fileName, const QString& sha256, TStatement statement)
    : m_fileName(fileName), m_sha256(sha256), m_statement(std::move(statement))
{
    RefuseImportedFile(m_sha256);
    m_localCurrency = GetLocalCurrency();
    if (m_localCurrency.isEmpty())
        throw EStatementError(QStringLiteral("Inställningarna anger ingen lokal valuta (LOCALCURRENCY); inget "
                                             "importerades."));
    // Only a currency the file states is compared; a CSV statement has none and passes.
    if (!m_statement.Currency.isEmpty() && m_statement.Currency != m_localCurrency)
        throw EStatementError(QStringLiteral("%1 är i %2, men företagets valuta är %3. Bara fakturor i %3 kan importeras.")
                                  .arg(DocumentName(), m_statement.Currency, m_localCurrency));
    TChartOfAccount credit;
    m_creditAccountId = credit.LoadById(GetSettingInt(CompanySetting::CreditAccount));
    // LoadById's result is taken as the account's key; zero or less means the setting names no
    // account that loads.
    if (m_creditAccountId <= 0)
        throw EStatementError(QStringLiteral("Inställningarna anger inget kreditkonto för kortfakturorna. Ange det "
                                             "under Arkiv → Inställningar → Allmänna och importera igen."));
    m_creditAccountNumber = QString::number(credit.AccountNumber);
    m_cards = ImportCards();
    PlanVouchers();
}

// A CSV statement has no number, so it gets a fixed name.
QString TStatementImport::DocumentName() const
{
    switch (m_statement.Format) {
    case TStatementFormat::Invoice: return QStringLiteral("E-fakturan ") + m_statement.Number;
    case TStatementFormat::CreditNote: return QStringLiteral("Kreditnotan ") + m_statement.Number;
    case TStatementFormat::Csv: break;
    }
    return QStringLiteral("Kortutdraget");
}

// The kind stored on the imported file's record, one per format.
QString TStatementImport::KindCode() const
{
    switch (m_statement.Format) {
    case TStatementFormat::Invoice: return ImportedInvoiceKind;
    case TStatementFormat::CreditNote: return ImportedCreditNoteKind;
    case TStatementFormat::Csv: break;
    }
    return ImportedCsvKind;
}

// The card the file names for the line: by its last four digits, else by its
// holder's one company card (or one card at all).
TImportCard TStatementImport::CardOfLine(const TStatementLine& line) const
{
    // Digits given decide alone: the first card in key order with those digits, else no card, even
    // when the holder would match one.
    if (!line.CardDigits.isEmpty()) {
        for (const TImportCard& card : m_cards) {
            if (card.Digits == line.CardDigits)
                return card;
        }
        return {};
    }
    if (line.Holder.isEmpty())
        return {};
    std::vector<TImportCard> held;
    for (const TImportCard& card : m_cards) {
        // The file's name is whitespace-simplified and compared case-insensitively with the stored
        // "first last" name.
        if (card.Holder.compare(line.Holder.simplified(), Qt::CaseInsensitive) == 0)
            held.push_back(card);
    }
    std::vector<TImportCard> company;
    std::copy_if(held.cbegin(), held.cend(), std::back_inserter(company), [](const TImportCard& c) { return !c.Private; });
    // Example: a holder with one company card and one private card gets the company card; two
    // company cards give none; a single private card and nothing else gives that card.
    if (company.size() == 1)
        return company.front();
    return held.size() == 1 ? held.front() : TImportCard();
}

TImportPurchase TStatementImport::PurchaseOf(const TStatementLine& line) const
{
    TImportPurchase purchase;
    purchase.Line = line;
    // A line counts as abroad only when it has a foreign amount in a currency other than the
    // company's; otherwise it is stored with rate 1 and ForeignAmount equal to Amount, so
    // IsForeign is false.
    const bool abroad = line.ForeignAmount != 0 && line.Currency != m_localCurrency;
    if (!abroad) {
        purchase.Currency = m_localCurrency;
        purchase.ForeignAmount = line.Amount;
        purchase.ExchangeRate = 1;
        return purchase;
    }
    // The foreign amount takes the sign of the local amount whatever sign the file gave it.
    // Example: Amount -45050 and ForeignAmount 4000 give ForeignAmount -4000 and rate 45050 / 4000
    // = 11.2625.
    const TOre magnitude = line.ForeignAmount < 0 ? -line.ForeignAmount : line.ForeignAmount;
    // A foreign line without a currency is stored under ForeignCurrency.
    purchase.Currency = line.Currency.isEmpty() ? ForeignCurrency : line.Currency;
    purchase.ForeignAmount = line.Amount < 0 ? -magnitude : magnitude;
    purchase.ExchangeRate = double(line.Amount) / double(purchase.ForeignAmount);
    return purchase;
}

// Lines of amount 0 are left out and told through m_droppedLines, shown by PreviewLines.
void TStatementImport::PlanVouchers()
{
    // One voucher per card, in the order the file first names each.
    std::vector<QString> order;
    QHash<QString, TImportVoucher> byCard;
    for (const TStatementLine& line : m_statement.Lines) {
        if (line.Amount == 0) {
            m_droppedLines.append(QStringLiteral("Rad %1 (%2) har beloppet 0 och tas inte med.").arg(line.FileLine).arg(line.Text));
            continue;
        }
        const TImportCard card = CardOfLine(line);
        // A known card is keyed by its key, so lines naming it by digits and by holder share one
        // voucher; unknown cards are keyed by what the file says, so different unknown cards stay
        // apart.
        const QString key = card.CardId > 0 ? QStringLiteral("card %1").arg(card.CardId)
                                            : QStringLiteral("file %1|%2").arg(line.CardDigits, line.Holder.simplified());
        auto found = byCard.find(key);
        // QHash has no order, so `order` records each key when first seen and fixes the order of
        // vouchers and numbers.
        if (found == byCard.end()) {
            TImportVoucher voucher;
            voucher.Card = card;
            voucher.FileCard = !line.CardDigits.isEmpty() ? MaskedCardNumber(line.CardDigits) : line.Holder.simplified();
            found = byCard.insert(key, voucher);
            order.push_back(key);
        }
        found->Purchases.push_back(PurchaseOf(line));
    }
    // One proposed number per voucher, handed out in first-seen order.
    const QStringList numbers = NextFreeVoucherNumbers(int(order.size()));
    const QDate today = CurrentDate();
    for (size_t i = 0; i < order.size(); ++i) {
        TImportVoucher voucher = byCard.value(order[i]);
        voucher.Number = numbers.at(qsizetype(i));
        voucher.DateOfPosting = today;
        // An e-invoice's issue date is every voucher's invoice date; a CSV voucher takes the
        // latest purchase date among its own lines.
        if (m_statement.IssueDate.isValid()) {
            voucher.InvoiceDate = m_statement.IssueDate;
        } else {
            for (const TImportPurchase& purchase : voucher.Purchases)
                voucher.InvoiceDate = std::max(voucher.InvoiceDate, purchase.Line.PurchaseDate);
        }
        // Matching runs once the card is settled, since it compares with that card's registered
        // purchases.
        MatchPurchases(voucher);
        m_vouchers.push_back(std::move(voucher));
    }
}

void TStatementImport::MatchPurchases(TImportVoucher& voucher) const
{
    // A voucher without a known card has nothing to compare with, so every line stays included.
    const std::multimap<TOre, TRegisteredPurchase> registered =
        voucher.Card.CardId > 0 ? RegisteredPurchases(voucher.Card.CardId) : std::multimap<TOre, TRegisteredPurchase>();
    for (TImportPurchase& purchase : voucher.Purchases) {
        purchase.Matches.clear();
        const auto [from, to] = registered.equal_range(purchase.Line.Amount);
        for (auto candidate = from; candidate != to; ++candidate) {
            const TRegisteredPurchase& other = candidate->second;
            // A candidate needs the same amount to the öre, a valid date, and at most MatchDays
            // days between the dates either way. Example: a line of 372,00 two days after a
            // registered 372,00 matches and is left out.
            if (other.Date.isValid() && std::abs(other.Date.daysTo(purchase.Line.PurchaseDate)) <= MatchDays)
                purchase.Matches.push_back(other);
        }
        // Included is reset from the matches every time, so a call after the user's ticks undoes
        // them.
        purchase.Included = purchase.Matches.empty();
    }
}

void TStatementImport::SetIncluded(size_t voucher, size_t purchase, bool included)
{
    // at() raises std::out_of_range for an index outside the plan.
    m_vouchers.at(voucher).Purchases.at(purchase).Included = included;
}

// A key that is not among the company's cards leaves the voucher without a card, so Refusal still
// asks for one; matching then runs again for the new card and resets every line's inclusion.
void TStatementImport::ChooseCard(size_t voucher, int cardId)
{
    TImportVoucher& chosen = m_vouchers.at(voucher);
    chosen.Card = {};
    for (const TImportCard& card : m_cards) {
        if (card.CardId == cardId)
            chosen.Card = card;
    }
    MatchPurchases(chosen);
}

void TStatementImport::SetNumber(size_t voucher, const QString& number)
{
    // Trimmed, so a blank number counts as missing in Refusal.
    m_vouchers.at(voucher).Number = number.trimmed();
}

// Only vouchers with at least one included purchase are checked, in plan order, and the first
// problem found is returned: card, holder, number present, number used twice in the plan, number
// already stored.
QString TStatementImport::Refusal() const
{
    QSet<QString> numbers;
    int stored = 0;
    for (const TImportVoucher& voucher : m_vouchers) {
        if (voucher.IncludedCount() == 0)
            continue;
        ++stored;
        if (voucher.Card.CardId <= 0)
            return voucher.FileCard.isEmpty()
                ? QStringLiteral("Filen anger inte vilket kort köpen gjordes med; välj kortet.")
                : QStringLiteral("Kortet %1 finns inte i företaget; välj vilket av företagets kort köpen gjordes med.")
                      .arg(voucher.FileCard);
        if (voucher.Card.PersonId <= 0)
            return QStringLiteral("Kortet %1 har ingen innehavare; ange innehavaren under Arkiv → Inställningar → Kort.")
                .arg(voucher.Card.Caption());
        if (voucher.Number.isEmpty())
            return QStringLiteral("En verifikation saknar nummer.");
        if (numbers.contains(voucher.Number))
            return QStringLiteral("Verifikationsnummer %1 står på två verifikationer.").arg(voucher.Number);
        numbers.insert(voucher.Number);
        if (IsVoucherNumberTaken(voucher.Number))
            return QStringLiteral("Verifikationsnummer %1 finns redan i företaget; välj ett annat.").arg(voucher.Number);
    }
    // Every voucher had all of its lines left out (or the file had no line that was kept).
    if (stored == 0)
        return QStringLiteral("Inga köp att importera: varje rad är utelämnad.");
    return {};
}

int TStatementImport::Import(int personId)
{
    // Checked before the transaction so a plan that is refused anyway takes no lock.
    if (const QString refusal = Refusal(); !refusal.isEmpty())
        throw EStatementError(refusal);
    TTransaction transaction;
    // Under the transaction's lock: another program may have imported the file
    // or taken a number since the plan was made.
    RefuseImportedFile(m_sha256);
    if (const QString refusal = Refusal(); !refusal.isEmpty())
        throw EStatementError(refusal);
    // The file record is saved first because its key goes on every invoice and purchase written
    // below.
    TImportedFile file;
    file.FileName = QFileInfo(m_fileName).fileName();
    file.FileKind = KindCode();
    file.FileSHA256 = m_sha256;
    file.ImportTime = CurrentDateTime();
    // The time is cut to whole seconds.
    file.ImportTime.setTime(QTime(file.ImportTime.time().hour(), file.ImportTime.time().minute(),
                                  file.ImportTime.time().second()));
    file.fkPersonID = personId;
    file.Save();
    // Each voucher's comment names the source: the CSV file's name, or the e-invoice's or credit
    // note's number.
    const QString comment = m_statement.Format == TStatementFormat::Csv
        ? QStringLiteral("Kortutdrag ") + file.FileName
        : (m_statement.Format == TStatementFormat::CreditNote ? QStringLiteral("Kreditnota ") : QStringLiteral("E-faktura "))
            + m_statement.Number;
    for (const TImportVoucher& planned : m_vouchers) {
        if (planned.IncludedCount() == 0)
            continue;
        TInvoice invoice;
        invoice.InvoiceNumber = planned.Number;
        invoice.InvoiceDate = DateFromQDate(planned.InvoiceDate);
        invoice.DateOfPosting = DateFromQDate(planned.DateOfPosting);
        invoice.fkCardID = planned.Card.CardId;
        invoice.Comment = comment;
        invoice.TotalAmount = OreToDouble(planned.Total());
        // The voucher belongs to the card's holder, while fkCreatedBy records who imported it.
        invoice.fkPersonID = planned.Card.PersonId;
        invoice.State = isRegistered;
        invoice.fkCreatedBy = personId;
        invoice.fkImportedFileID = file.GetId();
        invoice.fkCreditAccount = m_creditAccountId;
        invoice.Save();
        // Included purchases are numbered 1 and on within their voucher, the same numbers
        // PreviewLines shows.
        int number = 0;
        for (const TImportPurchase& line : planned.Purchases) {
            if (!line.Included)
                continue;
            TPurchaseRegistration purchase;
            purchase.fkInvoiceID = invoice.GetId();
            purchase.PurchaseNumber = ++number;
            purchase.Amount = OreToDouble(line.Line.Amount);
            purchase.ForeignAmount = OreToDouble(line.ForeignAmount);
            purchase.ExchangeRate = line.ExchangeRate;
            purchase.Currency = line.Currency;
            purchase.Comment = line.Line.Text;
            purchase.PurchaseDate = DateFromQDate(line.Line.PurchaseDate);
            purchase.fkPersonID = invoice.fkPersonID;
            purchase.fkCreatedBy = personId;
            purchase.fkImportedFileID = file.GetId();
            purchase.Save();
        }
    }
    // Nothing is committed until every voucher and purchase is saved; the returned key is the file
    // record's.
    transaction.Commit();
    return file.GetId();
}

QStringList TStatementImport::PreviewLines() const
{
    QStringList lines;
    // The heading adds the invoice date, total to pay and encoding only when the statement has
    // them.
    QString head = DocumentName() + QStringLiteral(" (") + QFileInfo(m_fileName).fileName() + u')';
    if (m_statement.IssueDate.isValid())
        head += QStringLiteral(", fakturadatum ") + DateText(m_statement.IssueDate);
    head += QStringLiteral(", %1 rader").arg(m_statement.Lines.size());
    if (m_statement.StatedTotal)
        head += QStringLiteral(", att betala ") + OreText(*m_statement.StatedTotal);
    if (!m_statement.Encoding.isEmpty())
        head += QStringLiteral(", läst som ") + m_statement.Encoding;
    lines.append(head + u'.');
    // The lines dropped for amount 0 come right after the heading.
    lines.append(m_droppedLines);
    for (const TImportVoucher& voucher : m_vouchers) {
        // An unknown card shows what the file called it, followed by "okänt", or just "okänt" when
        // the file named none.
        const QString card = voucher.Card.CardId > 0 ? voucher.Card.Caption()
                                                     : (voucher.FileCard.isEmpty() ? QStringLiteral("okänt")
                                                                                   : voucher.FileCard + QStringLiteral(", okänt"));
        lines.append(QStringLiteral("Verifikation %1: kort %2; fakturadatum %3, bokföringsdatum %4, kreditkonto %5; "
                                    "summa %6, %7 av %8 köp.")
                         .arg(voucher.Number, card, DateText(voucher.InvoiceDate), DateText(voucher.DateOfPosting),
                              m_creditAccountNumber, OreText(voucher.Total()))
                         .arg(voucher.IncludedCount())
                         .arg(voucher.Purchases.size()));
        int number = 0;
        for (const TImportPurchase& purchase : voucher.Purchases) {
            // Fixed columns of 5, 12, 36 and 12 characters; included lines are numbered as Import
            // will number them, and left-out lines show "-".
            QString line = QStringLiteral("  ") + Column(purchase.Included ? QString::number(++number) : QStringLiteral("-"), 5)
                + Column(DateText(purchase.Line.PurchaseDate), 12) + Column(purchase.Line.Text, 36)
                + AmountColumn(OreText(purchase.Line.Amount), 12);
            if (purchase.IsForeign())
                line += QStringLiteral("  %1 %2, kurs %3")
                            .arg(OreText(purchase.ForeignAmount), purchase.Currency, FormatRateText(purchase.ExchangeRate));
            // Each similar registered purchase is named, worded as kept despite it or as the
            // reason the line is left out.
            for (const TRegisteredPurchase& match : purchase.Matches)
                line += (purchase.Included ? QStringLiteral("  tas med trots att den liknar ")
                                           : QStringLiteral("  utelämnas: liknar "))
                    + match.Caption();
            // Drops the padding left at the end when nothing follows the last column.
            while (line.endsWith(u' '))
                line.chop(1);
            lines.append(line);
        }
    }
    // The first reason the plan cannot be stored closes the preview, so the user sees what to
    // change.
    if (const QString refusal = Refusal(); !refusal.isEmpty())
        lines.append(refusal);
    return lines;
}

// Counts what Import stores: vouchers with at least one included purchase and their included
// purchases, with the singular word for one voucher.
QString TStatementImport::ImportedText() const
{
    QStringList numbers;
    int purchases = 0;
    for (const TImportVoucher& voucher : m_vouchers) {
        if (voucher.IncludedCount() == 0)
            continue;
        numbers.append(voucher.Number);
        purchases += voucher.IncludedCount();
    }
    return QStringLiteral("%1 %2 med %3 köp har importerats: %4.")
        .arg(numbers.size())
        .arg(numbers.size() == 1 ? QStringLiteral("verifikation") : QStringLiteral("verifikationer"))
        .arg(purchases)
        .arg(numbers.join(QStringLiteral(", ")));
}
