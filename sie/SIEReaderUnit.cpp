#include "SIEReaderUnit.h"

#include "CodePage437Unit.h"
#include "SIEClass.h"
#include "ValueConversionUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

const QString LinePrefix = QStringLiteral("Rad %1: %2");

const std::array<QString, 4> VoucherLabels = {QStringLiteral("#TRANS"), QStringLiteral("{"), QStringLiteral("}"),
                                               QStringLiteral("#VER")};

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsDigits(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The number of ASCII digits that IsDigits has passed; at most 18 of them.
qint64 DigitsValue(QStringView digits)
{
    qint64 value = 0;
    for (const QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

// QString::toInt, whose locale-neutral parsing costs more than the few digits
// of a dimension number on every object of a file; it takes the rest (a sign,
// blanks, more digits than surely fit).
int IntegerOf(const QString& text, bool& ok)
{
    constexpr qsizetype SurelyFitting = 9;
    if (text.isEmpty() || text.size() > SurelyFitting || !IsDigits(text))
        return text.toInt(&ok);
    ok = true;
    return static_cast<int>(DigitsValue(text));
}

// Walks one line, field by field.
class TLineScanner {
public:
    TLineScanner(QStringView line, int lineNumber) : m_line(line), m_lineNumber(lineNumber) {}

    bool AtEnd()
    {
        while (m_pos < m_line.size() && IsBlank(m_line[m_pos]))
            ++m_pos;
        return m_pos >= m_line.size();
    }

    // The label: a word, also when it is "{" or "}". The labels of a voucher's
    // lines, most of a file, are shared rather than made anew for each line.
    QString Label()
    {
        bool quoted = false;
        if (m_line[m_pos] == u'"')
            return Text(false, quoted, nullptr);
        const QStringView word = Word(false);
        const auto common = std::find(VoucherLabels.cbegin(), VoucherLabels.cend(), word);
        return common != VoucherLabels.cend() ? *common : word.toString();
    }

    // `previous`: the field at the same place of the previous line of the same
    // label, or nullptr. A voucher's lines repeat their dates and objects, and
    // a text equal to the previous one is shared rather than made anew.
    TSIEField Field(const TSIEField* previous)
    {
        TSIEField field;
        if (m_line[m_pos] != u'{') {
            field.Text = Text(false, field.Quoted, previous && !previous->IsList ? &previous->Text : nullptr);
            return field;
        }
        const QStringList* previousItems = previous && previous->IsList ? &previous->Items : nullptr;
        field.IsList = true;
        if (previousItems)
            field.Items.reserve(previousItems->size());
        ++m_pos;
        for (;;) {
            if (AtEnd())
                throw ESIEError(m_lineNumber, QStringLiteral("objektlistan saknar sitt avslutande \"}\"."));
            if (m_line[m_pos] == u'}') {
                ++m_pos;
                return field;
            }
            bool quoted = false;
            const qsizetype item = field.Items.size();
            field.Items.append(
                Text(true, quoted, previousItems && item < previousItems->size() ? &previousItems->at(item) : nullptr));
        }
    }

private:
    // A quoted text, or a word up to the next blank (or "}" inside an object list).
    // In a quoted text a run of backslashes before a quote stands for half as
    // many, and an odd one out makes the quote part of the text; as the writer
    // doubles them, every text reads back as it was written.
    QString Text(bool inList, bool& quoted, const QString* previous)
    {
        if (m_line[m_pos] != u'"')
            return Shared(Word(inList), previous);
        quoted = true;
        ++m_pos;
        // Nearly every text holds no backslash, and is cut out whole.
        const qsizetype start = m_pos;
        const qsizetype end = QuoteOrBackslashFrom(start);
        if (end < m_line.size() && m_line[end] == u'"') {
            m_pos = end + 1;
            // "" reads as a null text, as the texts built piece by piece below do.
            return end == start ? QString() : Shared(m_line.sliced(start, end - start), previous);
        }
        QString text;
        for (;;) {
            const qsizetype from = m_pos;
            m_pos = QuoteOrBackslashFrom(m_pos);
            text += m_line.sliced(from, m_pos - from);
            if (m_pos >= m_line.size())
                throw ESIEError(m_lineNumber, QStringLiteral("en text saknar sitt avslutande citattecken."));
            if (m_line[m_pos] == u'"') {
                ++m_pos;
                return text;
            }
            qsizetype run = 0;
            while (m_pos + run < m_line.size() && m_line[m_pos + run] == u'\\')
                ++run;
            const bool beforeQuote = m_pos + run < m_line.size() && m_line[m_pos + run] == u'"';
            text += QString(beforeQuote ? run / 2 : run, u'\\');
            m_pos += run;
            if (beforeQuote && run % 2 == 1) {
                text += u'"';
                ++m_pos;
            }
        }
    }

    // The text; the previous line's where it is the same, shared.
    static QString Shared(QStringView text, const QString* previous)
    {
        return previous && *previous == text ? *previous : text.toString();
    }

    QStringView Word(bool inList)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_line.size() && !IsBlank(m_line[m_pos]) && !(inList && m_line[m_pos] == u'}'))
            ++m_pos;
        return m_line.sliced(start, m_pos - start);
    }

    // The position of the next quote or backslash from `from`; the line's end when none.
    qsizetype QuoteOrBackslashFrom(qsizetype from) const
    {
        while (from < m_line.size() && m_line[from] != u'"' && m_line[from] != u'\\')
            ++from;
        return from;
    }

    const QStringView m_line;
    const int m_lineNumber;
    qsizetype m_pos = 0;
};

// ParseSIELine into `record`, in the room it has from an earlier line, sharing
// the texts equal to those of the previous line where the two lines have the
// same label.
void ParseLine(QStringView line, int lineNumber, const TSIERecord& previous, TSIERecord& record)
{
    record.Line = lineNumber;
    record.Label.clear();
    record.Fields.clear();
    TLineScanner scanner(line, lineNumber);
    if (scanner.AtEnd())
        return;
    record.Fields.reserve(6);   // a #TRANS line has up to six
    record.Label = scanner.Label();
    const bool alike = record.Label == previous.Label;
    while (!scanner.AtEnd()) {
        const size_t field = record.Fields.size();
        record.Fields.push_back(scanner.Field(alike && field < previous.Fields.size() ? &previous.Fields[field] : nullptr));
    }
}

// Reads the values of the records this program knows; each voucher goes to the
// visitor once it is closed.
class TContentReader {
public:
    TContentReader(TSIEFileContent& content, const std::function<void(const TSIEVoucher&)>& visitVoucher)
        : m_content(content), m_visitVoucher(visitVoucher)
    {
    }

    void Read(const TSIERecord& record)
    {
        const QString& label = record.Label;
        if (label == u'{')
            return OpenVoucher(record);
        if (label == u'}')
            return CloseVoucher(record);
        if (m_pendingVoucher)
            throw ESIEError(record.Line, QStringLiteral("\"{\" saknas efter #VER på rad %1.").arg(m_voucherLine));
        if (!label.startsWith(u'#'))
            throw ESIEError(record.Line, QStringLiteral("raden är ingen SIE-post (den börjar inte med #)."));
        if (m_inVoucher) {
            if (label == QStringLiteral("#TRANS"))
                m_voucher.Transactions.push_back(Transaction(record));
            return;
        }
        if (label == QStringLiteral("#TRANS"))
            throw ESIEError(record.Line, QStringLiteral("#TRANS står utanför en verifikation."));
        ReadHeaderRecord(record);
    }

    void Finish() const
    {
        if (m_pendingVoucher || m_inVoucher)
            throw ESIEError(0, QStringLiteral("Filen tar slut inne i verifikationen på rad %1; den är avkortad.")
                                   .arg(m_voucherLine));
    }

private:
    void ReadHeaderRecord(const TSIERecord& record)
    {
        const QString& label = record.Label;
        if (label == QStringLiteral("#FLAGGA")) {
            m_content.Flag = Required(record, 0, QStringLiteral("flaggan"));
        } else if (label == QStringLiteral("#FORMAT")) {
            m_content.Format = Required(record, 0, QStringLiteral("formatet"));
            if (m_content.Format.compare(QStringLiteral("PC8"), Qt::CaseInsensitive) != 0)
                throw ESIEError(record.Line, QStringLiteral("teckenformatet %1 stöds inte, bara PC8.").arg(m_content.Format));
        } else if (label == QStringLiteral("#SIETYP")) {
            m_content.FileType = Integer(record, 0, QStringLiteral("filtypen"));
            if (m_content.FileType < 1 || m_content.FileType > 4)
                throw ESIEError(record.Line, QStringLiteral("SIE-typen %1 är okänd (1 till 4).").arg(m_content.FileType));
        } else if (label == QStringLiteral("#PROGRAM")) {
            m_content.ProgramName = Required(record, 0, QStringLiteral("programnamnet"));
            m_content.ProgramVersion = record.Text(1);
        } else if (label == QStringLiteral("#GEN")) {
            m_content.Generated = Date(record, 0, true);
        } else if (label == QStringLiteral("#FNAMN")) {
            m_content.CompanyName = Required(record, 0, QStringLiteral("företagsnamnet"));
        } else if (label == QStringLiteral("#ORGNR")) {
            // A company without a number on record gets an empty #ORGNR from some programs, this one included.
            m_content.OrganizationNumber = record.Text(0);
        } else if (label == QStringLiteral("#RAR")) {
            m_content.FiscalYears.push_back(
                {Integer(record, 0, QStringLiteral("årsnumret")), Date(record, 1, true), Date(record, 2, true)});
        } else if (label == QStringLiteral("#KONTO")) {
            m_content.Accounts.push_back({record.Line, Required(record, 0, QStringLiteral("kontonumret")),
                                          Required(record, 1, QStringLiteral("kontonamnet"))});
        } else if (label == QStringLiteral("#DIM")) {
            m_content.Dimensions.push_back(
                {Integer(record, 0, QStringLiteral("dimensionsnumret")), Required(record, 1, QStringLiteral("namnet")), 0});
        } else if (label == QStringLiteral("#UNDERDIM")) {
            m_content.Dimensions.push_back({Integer(record, 0, QStringLiteral("dimensionsnumret")),
                                            Required(record, 1, QStringLiteral("namnet")),
                                            Integer(record, 2, QStringLiteral("överdimensionen"))});
        } else if (label == QStringLiteral("#OBJEKT")) {
            m_content.Objects.push_back({Integer(record, 0, QStringLiteral("dimensionsnumret")),
                                         Required(record, 1, QStringLiteral("objektnumret")),
                                         Required(record, 2, QStringLiteral("objektnamnet"))});
        } else if (label == QStringLiteral("#VER")) {
            // Every member is set anew; the transactions keep the room of the
            // last voucher's, which a new one would take again each time.
            m_voucher.Transactions.clear();
            m_voucher.Line = record.Line;
            m_voucher.Series = record.Text(0);
            m_voucher.Number = record.Text(1);
            m_voucher.Date = Date(record, 2, true);
            m_voucher.Text = record.Text(3);
            m_voucher.RegistrationDate = Date(record, 4, false);
            m_pendingVoucher = true;
            m_voucherLine = record.Line;
        }
    }

    void OpenVoucher(const TSIERecord& record)
    {
        if (!m_pendingVoucher)
            throw ESIEError(record.Line, QStringLiteral("\"{\" står utan #VER före."));
        m_pendingVoucher = false;
        m_inVoucher = true;
    }

    void CloseVoucher(const TSIERecord& record)
    {
        if (!m_inVoucher)
            throw ESIEError(record.Line, QStringLiteral("\"}\" står utan \"{\" före."));
        m_inVoucher = false;
        if (m_visitVoucher)
            m_visitVoucher(m_voucher);
    }

    static TSIETransaction Transaction(const TSIERecord& record)
    {
        TSIETransaction transaction;
        transaction.Line = record.Line;
        transaction.Account = Required(record, 0, QStringLiteral("kontonumret"));
        if (record.Fields.size() < 2 || !record.Fields[1].IsList)
            throw ESIEError(record.Line, QStringLiteral("#TRANS saknar objektlistan {}."));
        const QStringList& items = record.Fields[1].Items;
        if (items.size() % 2 != 0)
            throw ESIEError(record.Line, QStringLiteral("objektlistan ska bestå av par av dimension och objekt."));
        transaction.Objects.reserve(static_cast<size_t>(items.size() / 2));
        for (qsizetype i = 0; i < items.size(); i += 2) {
            bool ok = false;
            const int dimension = IntegerOf(items[i], ok);
            if (!ok)
                throw ESIEError(record.Line, QStringLiteral("dimensionen \"%1\" är inget heltal.").arg(items[i]));
            transaction.Objects.push_back({dimension, items[i + 1]});
        }
        transaction.AmountText = Required(record, 2, QStringLiteral("beloppet"));
        bool ok = false;
        transaction.Amount = AmountOf(transaction.AmountText, ok);
        if (!ok)
            throw ESIEError(record.Line, QStringLiteral("beloppet \"%1\" är inget belopp (högst 15 siffror och två decimaler efter en punkt).")
                                                 .arg(transaction.AmountText));
        transaction.Date = Date(record, 3, false);
        transaction.Text = record.Text(4);
        transaction.Quantity = record.Text(5);
        return transaction;
    }

    // An amount as SIE writes it: a decimal number with a point and at most two
    // decimals; no exponent, no "nan" or "inf", no comma. With at most 15 digits
    // it is the quotient of two exact integers, the correctly rounded value, and
    // any sum of a file's amounts in öre stays far from overflowing.
    static double AmountOf(QStringView text, bool& ok)
    {
        const bool negative = text.startsWith(u'-');
        const QStringView number = negative ? text.sliced(1) : text;
        const qsizetype point = number.indexOf(u'.');
        const QStringView whole = point < 0 ? number : number.first(point);
        const QStringView fraction = point < 0 ? QStringView() : number.sliced(point + 1);
        ok = IsDigits(whole) && IsDigits(fraction) && fraction.size() <= 2 && !(whole.isEmpty() && fraction.isEmpty())
             && whole.size() + fraction.size() <= 15;
        if (!ok)
            return 0;
        const double scale = PowerOfTen(static_cast<int>(fraction.size()));
        const qint64 units = DigitsValue(whole) * static_cast<qint64>(scale) + DigitsValue(fraction);
        const double value = static_cast<double>(units) / scale;
        return negative ? -value : value;
    }

    static QString Required(const TSIERecord& record, int field, const QString& what)
    {
        if (field >= int(record.Fields.size()) || record.Fields[field].IsList
            || (record.Fields[field].Text.isEmpty() && !record.Fields[field].Quoted))
            throw ESIEError(record.Line, QStringLiteral("%1 saknar %2.").arg(record.Label, what));
        return record.Fields[field].Text;
    }

    static int Integer(const TSIERecord& record, int field, const QString& what)
    {
        const QString text = Required(record, field, what);
        bool ok = false;
        const int value = IntegerOf(text, ok);
        if (!ok)
            throw ESIEError(record.Line, QStringLiteral("%1 \"%2\" är inget heltal.").arg(what, text));
        return value;
    }

    // YYYYMMDD; an absent or empty optional date is an invalid QDate.
    static QDate Date(const TSIERecord& record, int field, bool required)
    {
        const QString text = required ? Required(record, field, QStringLiteral("datum")) : record.Text(field);
        if (text.isEmpty())
            return {};
        const QStringView digits = text;
        const QDate date = digits.size() == 8 && IsDigits(digits)
            ? QDate(int(DigitsValue(digits.first(4))), int(DigitsValue(digits.sliced(4, 2))), int(DigitsValue(digits.last(2))))
            : QDate();
        if (!date.isValid())
            throw ESIEError(record.Line, QStringLiteral("\"%1\" är inget datum (ÅÅÅÅMMDD).").arg(text));
        return date;
    }

    TSIEFileContent& m_content;
    const std::function<void(const TSIEVoucher&)>& m_visitVoucher;
    TSIEVoucher m_voucher;   // the one being read
    bool m_pendingVoucher = false;
    bool m_inVoucher = false;
    int m_voucherLine = 0;
};

// åäöÅÄÖéÉüÜ, the letters of Swedish texts beyond ASCII, in each code page.
constexpr std::string_view PC8Letters = "\x86\x84\x94\x8f\x8e\x99\x82\x90\x81\x9a";
constexpr std::string_view WindowsLetters = "\xe5\xe4\xf6\xc5\xc4\xd6\xe9\xc9\xfc\xdc";
// € … ‘ ’ “ – —: marks that Windows texts are full of, where PC8 has Ç à æ Æ ô û ù.
// The other bytes below 0xA0 count for neither: in PC8 they are letters of
// names such as "Façade" (ç), and an export of such names must not be taken
// for Windows-1252.
constexpr std::string_view WindowsMarks = "\x80\x85\x91\x92\x93\x96\x97";

bool IsAsciiLetterAt(QByteArrayView bytes, qsizetype at)
{
    if (at < 0 || at >= bytes.size())
        return false;
    const char c = bytes[at];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A mark stands apart ("25 €", "a – b"); the same byte as a PC8 letter stands
// in a word ("Færgen", "brûlée").
bool IsWindowsMarkAt(QByteArrayView bytes, qsizetype at)
{
    return WindowsMarks.find(bytes[at]) != std::string_view::npos && !IsAsciiLetterAt(bytes, at - 1)
        && !IsAsciiLetterAt(bytes, at + 1);
}

// The length of the valid multi-byte UTF-8 sequence at the position, or 0. The
// range of the second byte leaves out overlong forms, surrogates and code
// points beyond U+10FFFF.
qsizetype Utf8SequenceAt(QByteArrayView bytes, qsizetype at)
{
    const uchar lead = uchar(bytes[at]);
    const qsizetype length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    const uchar second = uchar(bytes[at + 1]);
    const uchar lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const uchar highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < lowest || second > highest)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if ((uchar(bytes[at + i]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// Latin-1 but for 0x80-0x9F, where Windows puts marks and a few letters; its five
// unused bytes keep their Latin-1 control characters.
QString FromWindows1252(QByteArrayView bytes)
{
    static constexpr char16_t Marks[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text) {
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            c = QChar(Marks[c.unicode() - 0x80]);
    }
    return text;
}

// The whole content of a PC8 file, its vouchers and (without a visitor) its records kept.
TSIEFileContent ReadWhole(QIODevice& device, const TSIERecordVisitor& visit)
{
    std::vector<TSIEVoucher> vouchers;
    std::vector<TSIERecord> records;
    TSIEReadVisitors visitors;
    visitors.Record = visit ? visit : [&records](const TSIERecord& record) { records.push_back(record); };
    visitors.Voucher = [&vouchers](const TSIEVoucher& voucher) { vouchers.push_back(voucher); };
    TSIEFileContent content = ReadSIE(device, TSIECodePage::PC8, visitors);
    content.Vouchers = std::move(vouchers);
    content.Records = std::move(records);
    return content;
}

} // namespace

QString SIECodePageName(TSIECodePage codePage)
{
    switch (codePage) {
    case TSIECodePage::Utf8:
        return QStringLiteral("UTF-8");
    case TSIECodePage::Windows1252:
        return QStringLiteral("Windows-1252");
    case TSIECodePage::PC8:
        break;
    }
    return QStringLiteral("PC8");
}

QString DecodeSIEText(QByteArrayView bytes, TSIECodePage codePage)
{
    QString text;
    DecodeSIEText(bytes, codePage, text);
    return text;
}

void DecodeSIEText(QByteArrayView bytes, TSIECodePage codePage, QString& text)
{
    switch (codePage) {
    case TSIECodePage::Utf8:
        text = QString::fromUtf8(bytes);
        return;
    case TSIECodePage::Windows1252:
        text = FromWindows1252(bytes);
        return;
    case TSIECodePage::PC8:
        break;
    }
    AssignFromPC8(text, bytes);
}

void TSIECodePageDetector::Add(QByteArrayView line, int lineNumber)
{
    for (qsizetype i = 0; i < line.size();) {
        const uchar byte = uchar(line[i]);
        if (byte < 0x80) {
            ++i;
        } else if (const qsizetype length = Utf8SequenceAt(line, i); length > 0) {
            m_utf8Bytes += length;
            if (m_firstUtf8Line == 0)
                m_firstUtf8Line = lineNumber;
            i += length;
        } else {
            ++m_otherBytes;
            AddSingleByte(line, i, lineNumber);
            ++i;
        }
    }
}

void TSIECodePageDetector::AddSingleByte(QByteArrayView line, qsizetype at, int lineNumber)
{
    if (PC8Letters.find(line[at]) != std::string_view::npos) {
        ++m_pc8Letters;
    } else if (WindowsLetters.find(line[at]) != std::string_view::npos || IsWindowsMarkAt(line, at)) {
        ++m_windowsMarks;
        if (m_firstWindowsLine == 0)
            m_firstWindowsLine = lineNumber;
    }
}

TSIECodePageFinding TSIECodePageDetector::Finding() const
{
    if (m_utf8Bytes > m_otherBytes)
        return {TSIECodePage::Utf8, m_firstUtf8Line};
    if (m_windowsMarks > m_pc8Letters)
        return {TSIECodePage::Windows1252, m_firstWindowsLine};
    return {};
}

int TSIECodePageDetector::FirstLine(TSIECodePage codePage) const
{
    switch (codePage) {
    case TSIECodePage::Utf8:
        return m_firstUtf8Line;
    case TSIECodePage::Windows1252:
        return m_firstWindowsLine;
    case TSIECodePage::PC8:
        break;
    }
    return 0;
}

TSIECodePageFinding DetectSIECodePage(QIODevice& device)
{
    const qint64 start = device.pos();
    TSIECodePageDetector detector;
    QByteArray bytes;
    for (int line = 1; !device.atEnd(); ++line) {
        ReadSIELine(device, bytes);
        detector.Add(bytes, line);
    }
    device.seek(start);
    return detector.Finding();
}

ESIEError::ESIEError(int line, const QString& reason)
    : EError(line > 0 ? LinePrefix.arg(line).arg(reason) : reason), m_line(line), m_reason(reason)
{
}

QString TSIERecord::Text(int field) const
{
    return field >= 0 && field < int(Fields.size()) ? Fields[field].Text : QString();
}

TSIERecord ParseSIELine(QStringView line, int lineNumber)
{
    TSIERecord record;
    ParseLine(line, lineNumber, TSIERecord(), record);
    return record;
}

const TSIEFiscalYear* TSIEFileContent::FiscalYear(int index) const
{
    for (const TSIEFiscalYear& year : FiscalYears) {
        if (year.Index == index)
            return &year;
    }
    return nullptr;
}

void ReadSIELine(QIODevice& device, QByteArray& line)
{
    // A buffer's lines are cut out of its bytes: QBuffer reads a line one byte
    // at a time, which made the check of an export's file cost more than all
    // the rest of its reading.
    if (auto* buffer = qobject_cast<QBuffer*>(&device)) {
        const QByteArray& bytes = buffer->data();
        const qsizetype start = buffer->pos();
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        // Copied into the line's own room, which the next line uses again.
        line.resize(next - start);
        std::copy(bytes.cbegin() + start, bytes.cbegin() + next, line.begin());
        buffer->seek(next);
        return;
    }
    line = device.readLine();
}

TSIEFileContent ReadSIE(QIODevice& device, TSIECodePage codePage, const TSIEReadVisitors& visitors)
{
    const QString notSIE = QStringLiteral("Filen är ingen SIE-fil: den ska börja med posten #FLAGGA.");
    TSIEFileContent content;
    content.CodePage = codePage;
    TContentReader reader(content, visitors.Voucher);
    bool anyRecord = false;
    QByteArray bytes;
    QString text;
    // The record at hand and the one before it, each parsed into the room of
    // the one before that.
    std::array<TSIERecord, 2> records;
    size_t current = 0;
    for (int number = 1; !device.atEnd(); ++number) {
        ReadSIELine(device, bytes);
        if (visitors.Line)
            visitors.Line(number, bytes);
        if (bytes.contains('\0'))
            throw ESIEError(0, notSIE);
        // Viewed without its line end: the visitor may hold the bytes, which chopping would copy.
        QByteArrayView content = bytes;
        if (content.endsWith('\n'))
            content.chop(1);
        if (content.endsWith('\r'))
            content.chop(1);
        DecodeSIEText(content, codePage, text);
        TSIERecord& record = records[current];
        ParseLine(text, number, records[1 - current], record);
        if (record.Label.isEmpty())
            continue;
        if (!anyRecord && record.Label != QStringLiteral("#FLAGGA"))
            throw ESIEError(0, notSIE);
        anyRecord = true;
        reader.Read(record);
        if (visitors.Record)
            visitors.Record(record);
        current = 1 - current;
    }
    // A read error ends the lines like the end of the file does.
    if (const auto* file = qobject_cast<const QFileDevice*>(&device); file && file->error() != QFileDevice::NoError)
        throw ESIEError(0, QStringLiteral("Filen %1 kan inte läsas: %2").arg(file->fileName(), file->errorString()));
    if (!anyRecord)
        throw ESIEError(0, notSIE);
    reader.Finish();
    return content;
}

TSIEFileContent ReadSIE(const QByteArray& bytes, const TSIERecordVisitor& visit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadWhole(buffer, visit);
}

TSIEFileContent ReadSIEFile(const QString& fileName)
{
    QFile file(fileName);
    OpenSIEFile(file);
    return ReadWhole(file, {});
}

void OpenSIEFile(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw ESIEError(0, QStringLiteral("Filen %1 kan inte läsas: %2. Kontrollera att den finns och att du har rätt att läsa den.")
                               .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}
