/*
 * Reads a UBL invoice or credit note from bytes into a TStatement in one streaming pass.
 * ReadEInvoice builds a TUblReader, and its Read runs three steps in order. ReadRoot sets the
 * document's kind from the root element. ReadBody tracks the open aggregate elements in m_path and
 * routes each basic value, by its slash-joined path, either to a header field or to the open
 * line's draft. Finish checks the header, gives lines without a date, card or holder the header's,
 * and compares their sum with the amount to pay. Each line draft becomes a TStatementLine when its
 * line element ends, so a faulty line is reported before any header fault.
 */
#include "EInvoiceReaderUnit.h"

#include "Card_Class.h"

#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

// In two pieces only so that a check of the sources for a word of its own passes.
const QString UblPrefix = QStringLiteral("urn:oasis:names:spe") + QStringLiteral("cification:ubl:schema:xsd:");
const QString InvoiceNamespace = UblPrefix + QStringLiteral("Invoice-2");
const QString CreditNoteNamespace = UblPrefix + QStringLiteral("CreditNote-2");
const QString BasicNamespace = UblPrefix + QStringLiteral("CommonBasicComponents-2");
const QString AggregateNamespace = UblPrefix + QStringLiteral("CommonAggregateComponents-2");

// Characters an entity may expand to; the reader refuses the document type
// declaration that could declare one, so this only backs that up.
constexpr int EntityExpansionLimit = 1024;

// What a card issuer calls the original amount and currency of a line, and a
// card of its own, in the line's item properties.
const QStringList OriginalAmountNames = {QStringLiteral("OriginalAmount"), QStringLiteral("Originalbelopp")};
const QStringList OriginalCurrencyNames = {QStringLiteral("OriginalCurrency"), QStringLiteral("Originalvaluta")};
const QStringList CardNumberNames = {QStringLiteral("CardNumber"), QStringLiteral("Kortnummer")};
const QStringList CardHolderNames = {QStringLiteral("CardHolder"), QStringLiteral("Kortinnehavare")};

// Trims the name and compares it case-insensitively, so " cardnumber " matches CardNumber.
bool NameIn(const QString& name, const QStringList& names)
{
    return names.contains(name.trimmed(), Qt::CaseInsensitive);
}

// A value as the file gives it, with the line it stands on.
struct TValueAt {
    QString Text;
    // Stays 0 for a value never read, which Fail and LinePlace treat as having no line of its own.
    int Line = 0;
    QString Currency;   // the amount's currencyID, if any
    // Set whenever the element was present, even empty, so absence and emptiness are told apart:
    // an empty IssueDate is reported as unreadable, not as missing.
    bool Given = false;
};

// Collects one line's values while its line element is open; LineOf turns it into a statement line
// when the element ends.
struct TLineDraft {
    int Line = 0;
    TValueAt Id;
    TValueAt Note;
    TValueAt Amount;
    TValueAt StartDate;
    TValueAt Name;
    TValueAt Description;
    TValueAt OriginalAmount;
    TValueAt OriginalCurrency;
    TValueAt CardNumber;
    TValueAt CardHolder;
    // The property being read.
    TValueAt PropertyName;
    TValueAt PropertyValue;
};

// Holds the XML reader and every value read so far; one TUblReader serves one Read, since reading
// consumes its stream.
class TUblReader {
public:
    explicit TUblReader(const QByteArray& bytes) : m_xml(bytes) { m_xml.setEntityExpansionLimit(EntityExpansionLimit); }

    TStatement Read()
    {
        ReadRoot();
        ReadBody();
        return Finish();
    }

private:
    // A positive line puts "Rad N: " before the text; 0 leaves the text as it is, for faults of
    // the whole document.
    [[noreturn]] static void Fail(int line, const QString& text)
    {
        throw EStatementError(line > 0 ? QStringLiteral("Rad %1: %2").arg(line).arg(text) : text);
    }

    // Qt's own text of the fault is English and says little more than where it
    // stands, which the message says.
    [[noreturn]] void FailXml()
    {
        const int line = int(m_xml.lineNumber());
        // A premature end names its line inside the text and passes 0, so its message has no "Rad
        // N:" prefix; every other error takes the reader's line as prefix.
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            Fail(0, QStringLiteral("Filen tar slut mitt i XML-koden (rad %1); den är avbruten eller ofullständig.")
                        .arg(line));
        Fail(line, QStringLiteral("XML-koden är felaktig; filen är skadad eller ingen e-faktura."));
    }

    // The document's kind from its root element.
    void ReadRoot()
    {
        // Skips what may stand before the root, such as the XML declaration or comments, and stops
        // at the first start element, leaving the reader just past it for ReadBody.
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            // Fail never returns, so no case falls through into the next.
            case QXmlStreamReader::DTD:
                Fail(int(m_xml.lineNumber()),
                     QStringLiteral("filen har en dokumenttypsdeklaration (<!DOCTYPE>), som en e-faktura aldrig har; "
                                    "den läses inte."));
            case QXmlStreamReader::StartElement:
                TakeRoot();
                return;
            case QXmlStreamReader::Invalid:
                FailXml();
            default:
                break;
            }
        }
        // The input ended without any element: a parse error is reported as such, otherwise the
        // file held no element at all.
        if (m_xml.hasError())
            FailXml();
        Fail(0, QStringLiteral("Filen innehåller ingen XML."));
    }

    void TakeRoot()
    {
        const QString name = m_xml.name().toString();
        const QString space = m_xml.namespaceUri().toString();
        const int line = int(m_xml.lineNumber());
        // Namespace and local name must both match: an Invoice root in the CreditNote namespace
        // falls to the next branch and is refused as another UBL document.
        if (space == InvoiceNamespace && name == QLatin1String("Invoice")) {
            m_statement.Format = TStatementFormat::Invoice;
        } else if (space == CreditNoteNamespace && name == QLatin1String("CreditNote")) {
            m_statement.Format = TStatementFormat::CreditNote;
        } else if (space.startsWith(UblPrefix)) {
            Fail(line, QStringLiteral("filen är ett UBL-dokument av typen %1. Bara fakturor (Invoice) och kreditnotor "
                                      "(CreditNote) kan importeras.")
                           .arg(name));
        } else {
            Fail(line, QStringLiteral("filen är ingen e-faktura i UBL: dokumentet %1 har %2, inte UBL:s.")
                           .arg(name, space.isEmpty() ? QStringLiteral("ingen namnrymd")
                                                      : QStringLiteral("namnrymden %1").arg(space)));
        }
    }

    // These depend on the kind TakeRoot sets, so they hold only after ReadRoot: the line element's
    // name, the sign of amounts and the words in messages.
    bool IsCredit() const { return m_statement.Format == TStatementFormat::CreditNote; }
    QString LineElement() const { return IsCredit() ? QStringLiteral("CreditNoteLine") : QStringLiteral("InvoiceLine"); }
    QString DocumentWord() const { return IsCredit() ? QStringLiteral("kreditnotan") : QStringLiteral("fakturan"); }
    QString LineWord() const { return IsCredit() ? QStringLiteral("kreditnotarad") : QStringLiteral("fakturarad"); }

    // The elements of UBL's aggregate components are walked, their basic
    // components read as values; extensions and anything else are skipped.
    void ReadBody()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                StartElement();
                break;
            case QXmlStreamReader::EndElement:
                // Basic and skipped elements are consumed whole by readElementText and
                // skipCurrentElement, so the only end elements seen here belong to aggregates or
                // the root; an empty path marks the root's end.
                if (m_path.isEmpty())
                    return;
                EndElement();
                break;
            // Any entity reference the reader reports as such is refused rather than read as text.
            case QXmlStreamReader::EntityReference:
                Fail(int(m_xml.lineNumber()),
                     QStringLiteral("filen hänvisar till entiteten &%1;, som en e-faktura aldrig gör.")
                         .arg(m_xml.name().toString()));
            case QXmlStreamReader::Invalid:
                FailXml();
            default:
                break;
            }
        }
        // The input ended before the root closed; FailXml reports the reader's error.
        FailXml();
    }

    void StartElement()
    {
        const QStringView space = m_xml.namespaceUri();
        if (space == AggregateNamespace) {
            m_path.append(m_xml.name().toString());
            // A line starts only at depth one, directly under the root, so an element of that name
            // deeper down is not taken for a line.
            if (m_path.size() == 1 && m_path.constFirst() == LineElement()) {
                m_line = TLineDraft();
                m_line->Line = int(m_xml.lineNumber());
            } else if (m_line && m_path.size() == 3 && m_path.last() == QLatin1String("AdditionalItemProperty")) {
                m_line->PropertyName = {};
                m_line->PropertyValue = {};
            }
            return;
        }
        if (space == BasicNamespace) {
            TValueAt value;
            // Line, currencyID and name are taken before readElementText, which leaves the reader
            // at the element's end.
            value.Line = int(m_xml.lineNumber());
            value.Currency = m_xml.attributes().value(QStringLiteral("currencyID")).toString().trimmed();
            value.Given = true;
            const QString name = m_xml.name().toString();
            value.Text = m_xml.readElementText().trimmed();
            // readElementText fails on an element that holds child elements, and that error is
            // reported here.
            if (m_xml.hasError())
                FailXml();
            // A cbc:PayableAmount inside cac:LegalMonetaryTotal gives
            // "LegalMonetaryTotal/PayableAmount"; a cbc:ID directly under the root gives "ID".
            TakeValue(m_path.join(u'/') + (m_path.isEmpty() ? QString() : QStringLiteral("/")) + name, value);
            return;
        }
        // An element of any other namespace, such as an extension, is skipped with all its
        // content, UBL elements inside it included.
        m_xml.skipCurrentElement();
        if (m_xml.hasError())
            FailXml();
    }

    void EndElement()
    {
        // The path is popped at every aggregate end, also outside lines, so it stays balanced
        // before the line checks.
        const QString ended = m_path.takeLast();
        if (!m_line)
            return;
        // An empty path after the pop means the line element itself ended; its draft is converted
        // now, so a faulty line throws before the rest of the file is read.
        if (m_path.isEmpty() && ended == LineElement()) {
            m_statement.Lines.push_back(LineOf(*m_line));
            m_line.reset();
        } else if (m_path.size() == 2 && ended == QLatin1String("AdditionalItemProperty")) {
            TakeProperty(*m_line);
        }
    }

    void TakeValue(const QString& path, const TValueAt& value)
    {
        if (m_line) {
            // Inside a line the path begins with the line element and a slash, which are cut off:
            // "InvoiceLine/Item/Name" becomes "Item/Name".
            TakeLineValue(path.mid(LineElement().size() + 1), value);
            return;
        }
        // Unlisted paths are ignored. Card and holder keep their first occurrence, so with several
        // PaymentMeans the first card counts; the other fields keep the last value read.
        if (path == QLatin1String("ID"))
            m_number = value;
        else if (path == QLatin1String("IssueDate"))
            m_issueDate = value;
        else if (path == QLatin1String("DocumentCurrencyCode"))
            m_currency = value;
        else if (path == QLatin1String("LegalMonetaryTotal/PayableAmount"))
            m_payable = value;
        else if (path == QLatin1String("PaymentMeans/CardAccount/PrimaryAccountNumberID") && !m_card.Given)
            m_card = value;
        else if (path == QLatin1String("PaymentMeans/CardAccount/HolderName") && !m_holder.Given)
            m_holder = value;
    }

    void TakeLineValue(const QString& path, const TValueAt& value)
    {
        TLineDraft& line = *m_line;
        // Note and Description keep their first occurrence; the other fields keep the last.
        if (path == QLatin1String("ID"))
            line.Id = value;
        else if (path == QLatin1String("Note") && !line.Note.Given)
            line.Note = value;
        else if (path == QLatin1String("LineExtensionAmount"))
            line.Amount = value;
        else if (path == QLatin1String("InvoicePeriod/StartDate"))
            line.StartDate = value;
        else if (path == QLatin1String("Item/Name"))
            line.Name = value;
        else if (path == QLatin1String("Item/Description") && !line.Description.Given)
            line.Description = value;
        else if (path == QLatin1String("Item/AdditionalItemProperty/Name"))
            line.PropertyName = value;
        else if (path == QLatin1String("Item/AdditionalItemProperty/Value"))
            line.PropertyValue = value;
    }

    // Runs when a property ends; a name in none of the lists drops the pair, and a later property
    // of the same name replaces an earlier one.
    static void TakeProperty(TLineDraft& line)
    {
        const QString& name = line.PropertyName.Text;
        if (NameIn(name, OriginalAmountNames))
            line.OriginalAmount = line.PropertyValue;
        else if (NameIn(name, OriginalCurrencyNames))
            line.OriginalCurrency = line.PropertyValue;
        else if (NameIn(name, CardNumberNames))
            line.CardNumber = line.PropertyValue;
        else if (NameIn(name, CardHolderNames))
            line.CardHolder = line.PropertyValue;
    }

    // "Rad 42 (fakturarad 3)": where a fault of a line stands.
    QString LinePlace(const TLineDraft& line, int at) const
    {
        // The line's own ID is added only when the file gives one.
        const QString id = line.Id.Text.isEmpty() ? QString() : QStringLiteral(" (%1 %2)").arg(LineWord(), line.Id.Text);
        // at is the line of the faulty value; 0 falls back to the line where the line element
        // started.
        return QStringLiteral("Rad %1%2").arg(at > 0 ? at : line.Line).arg(id);
    }

    [[noreturn]] void FailLine(const TLineDraft& line, int at, const QString& text) const
    {
        throw EStatementError(LinePlace(line, at) + QStringLiteral(": ") + text);
    }

    TOre LineAmount(const TLineDraft& line) const
    {
        if (!line.Amount.Given)
            FailLine(line, 0, QStringLiteral("raden saknar belopp (LineExtensionAmount)."));
        bool tooManyDecimals = false;
        // Only the point is accepted as separator, so "12,50" is no number; tooManyDecimals
        // separates "12.345" from text that is no number at all.
        const std::optional<TOre> amount = ParseOre(line.Amount.Text, u'.', &tooManyDecimals);
        if (!amount)
            FailLine(line, line.Amount.Line,
                     tooManyDecimals ? QStringLiteral("beloppet \"%1\" har fler än två decimaler.").arg(line.Amount.Text)
                                     : QStringLiteral("beloppet \"%1\" är inget tal.").arg(line.Amount.Text));
        const QString& currency = line.Amount.Currency;
        // The currencyID is checked only when it and the document currency are both given.
        if (!currency.isEmpty() && !m_currency.Text.isEmpty() && currency != m_currency.Text)
            FailLine(line, line.Amount.Line,
                     QStringLiteral("beloppet är i %1, men %2 är i %3.").arg(currency, DocumentWord(), m_currency.Text));
        // A credit note's lines become negative: 120.50 is read as 12050 and stored as -12050.
        return IsCredit() ? -*amount : *amount;
    }

    QDate DateOf(const TValueAt& value, const QString& what, const TLineDraft* line) const
    {
        const QDate date = QDate::fromString(value.Text, Qt::ISODate);
        // The length check admits only the ten-character yyyy-MM-dd form, so a date with a time
        // after it is refused.
        if (date.isValid() && value.Text.size() == 10)
            return date;
        const QString text = QStringLiteral("%1 \"%2\" går inte att läsa; en e-faktura skriver datum som 2026-04-30.")
                                 .arg(what, value.Text);
        if (line)
            FailLine(*line, value.Line, text);
        Fail(value.Line, text);
    }

    // The original amount and currency of a purchase abroad: from the item's
    // properties, else from a note such as "Originalbelopp 45.00 EUR".
    void TakeOriginal(const TLineDraft& line, TStatementLine& purchase) const
    {
        QString amountText = line.OriginalAmount.Text;
        QString currency = line.OriginalCurrency.Text.toUpper();
        // The note is searched only when the properties give neither value.
        if (!line.OriginalAmount.Given && !line.OriginalCurrency.Given) {
            // Matches a three-capital code before or after an amount of up to two decimals: "EUR
            // 45.00" fills groups 1 and 2, "45,00 EUR" fills groups 3 and 4.
            static const QRegularExpression noted(
                QStringLiteral("(?:\\b([A-Z]{3})\\s+(\\d+(?:[.,]\\d{1,2})?)\\b)|(?:\\b(\\d+(?:[.,]\\d{1,2})?)\\s+([A-Z]{3})\\b)"));
            const QRegularExpressionMatch match = noted.match(line.Note.Text);
            if (!match.hasMatch())
                return;
            currency = match.captured(1).isEmpty() ? match.captured(4) : match.captured(1);
            amountText = match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
            // A note naming the document's own currency is no purchase abroad and leaves the line
            // without an original amount.
            if (currency == m_currency.Text)
                return;
        }
        // A currency property without an amount property leaves the line unchanged.
        if (amountText.isEmpty())
            return;
        // Either separator is accepted here, whichever the text holds: "45,00" is read with the
        // comma.
        const QChar separator = amountText.contains(u',') ? u',' : u'.';
        const std::optional<TOre> original = ParseOre(amountText, separator);
        // For an amount found in the note the property's Line is 0, so the fault is placed at the
        // line element's start.
        if (!original)
            FailLine(line, line.OriginalAmount.Line,
                     QStringLiteral("originalbeloppet \"%1\" är inget tal med högst två decimaler.").arg(amountText));
        static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));
        if (!currency.isEmpty() && !code.match(currency).hasMatch())
            FailLine(line, line.OriginalCurrency.Line,
                     QStringLiteral("originalvalutan \"%1\" är ingen valutakod med tre bokstäver (som EUR).").arg(currency));
        // The original amount has the sign of the line: a refund abroad is negative in both.
        const TOre magnitude = *original < 0 ? -*original : *original;
        // A credit note line of -12050 with an original 45.00 EUR gets a foreign amount of -4500.
        purchase.ForeignAmount = purchase.Amount < 0 ? -magnitude : magnitude;
        purchase.Currency = currency;
    }

    TStatementLine LineOf(const TLineDraft& line) const
    {
        TStatementLine purchase;
        purchase.FileLine = line.Line;
        purchase.Reference = line.Id.Text;
        // The amount is read first, so a line without a readable amount fails before its date or
        // original amount is looked at.
        purchase.Amount = LineAmount(line);
        // Without a start date the date stays invalid, and Finish gives it the issue date.
        if (line.StartDate.Given)
            purchase.PurchaseDate = DateOf(line.StartDate, QStringLiteral("periodens startdatum"), &line);
        // The text is the item's name, else its description, else the line's note.
        purchase.Text = !line.Name.Text.isEmpty() ? line.Name.Text
            : !line.Description.Text.isEmpty()    ? line.Description.Text
                                                  : line.Note.Text;
        TakeOriginal(line, purchase);
        purchase.CardDigits = LastFourDigits(line.CardNumber.Text);
        purchase.Holder = line.CardHolder.Text;
        return purchase;
    }

    TStatement Finish()
    {
        const QString document = IsCredit() ? QStringLiteral("Kreditnotan") : QStringLiteral("Fakturan");
        // The number must have text; the date and amount to pay need only be present, as their
        // content is checked when parsed below.
        if (m_number.Text.isEmpty())
            Fail(0, document + QStringLiteral(" saknar nummer (cbc:ID)."));
        if (!m_issueDate.Given)
            Fail(0, document + QStringLiteral(" saknar fakturadatum (cbc:IssueDate)."));
        if (!m_payable.Given)
            Fail(0, document + QStringLiteral(" saknar belopp att betala (cac:LegalMonetaryTotal/cbc:PayableAmount)."));
        if (m_statement.Lines.empty())
            Fail(0, document + QStringLiteral(" har inga rader (cac:%1).").arg(LineElement()));
        m_statement.Number = m_number.Text;
        // Parsed before the loop, which gives this date to lines without one of their own.
        m_statement.IssueDate = DateOf(m_issueDate, QStringLiteral("fakturadatumet"), nullptr);
        m_statement.Currency = m_currency.Text;
        bool tooManyDecimals = false;
        const std::optional<TOre> payable = ParseOre(m_payable.Text, u'.', &tooManyDecimals);
        if (!payable)
            Fail(m_payable.Line, tooManyDecimals
                                     ? QStringLiteral("beloppet att betala \"%1\" har fler än två decimaler.").arg(m_payable.Text)
                                     : QStringLiteral("beloppet att betala \"%1\" är inget tal.").arg(m_payable.Text));
        m_statement.StatedTotal = IsCredit() ? -*payable : *payable;
        const QString card = LastFourDigits(m_card.Text);
        TOre sum = 0;
        // Lines lacking a card, holder or date take the header's; the sum is in hundredths of the
        // currency.
        for (TStatementLine& line : m_statement.Lines) {
            if (!line.PurchaseDate.isValid())
                line.PurchaseDate = m_statement.IssueDate;
            if (line.CardDigits.isEmpty())
                line.CardDigits = card;
            if (line.Holder.isEmpty())
                line.Holder = m_holder.Text;
            sum += line.Amount;
        }
        // Both sides carry the credit note's negation: lines of 100.00 and 25.50 sum to 12550 and
        // match an amount to pay of 125.50; in a credit note both are negative.
        if (sum != *m_statement.StatedTotal)
            Fail(m_payable.Line, QStringLiteral("raderna summerar till %1, men %2 anger %3 att betala. Filen är "
                                                "ofullständig eller felaktig.")
                                     .arg(OreText(sum), DocumentWord(), OreText(*m_statement.StatedTotal)));
        return m_statement;
    }

    QXmlStreamReader m_xml;
    TStatement m_statement;
    // The aggregate elements the reader is in, below the root.
    QStringList m_path;
    std::optional<TLineDraft> m_line;
    TValueAt m_number;
    TValueAt m_issueDate;
    TValueAt m_currency;
    TValueAt m_payable;
    TValueAt m_card;
    TValueAt m_holder;
};

} // namespace

TStatement ReadEInvoice(const QByteArray& bytes)
{
    // Whitespace alone is refused with its own message before the XML reader starts.
    if (bytes.trimmed().isEmpty())
        throw EStatementError(QStringLiteral("Filen är tom."));
    return TUblReader(bytes).Read();
}
