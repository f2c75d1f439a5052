#include "SIECheckUnit.h"

#include "SIEClass.h"
#include "SIEReaderUnit.h"

#include <QHash>
#include <QStringDecoder>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Common importers cut longer texts, or refuse the file.
constexpr int LongestText = 50;

// Records that several importers read only as bare words.
const QStringList BareWordRecords = {QStringLiteral("#FLAGGA"), QStringLiteral("#FORMAT"), QStringLiteral("#SIETYP"),
                                     QStringLiteral("#ORGNR")};
const QString TransactionLabel = QStringLiteral("#TRANS");
// Records the file type 4 requires besides #SIETYP.
const QStringList RequiredRecords = {QStringLiteral("#PROGRAM"), QStringLiteral("#FORMAT"), QStringLiteral("#GEN"),
                                     QStringLiteral("#FNAMN")};

qint64 Ore(double amount)
{
    return std::llround(amount * 100);
}

// Adds öre to a sum; false when the sum would not fit, which only a file made
// to break the check comes near (the reader takes amounts of 15 digits at most).
bool AddOre(qint64& sum, qint64 ore)
{
    return !__builtin_add_overflow(sum, ore, &sum);
}

bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    return !utf8.hasError();
}

class TChecker {
public:
    explicit TChecker(const QByteArray& bytes) : m_bytes(bytes), m_lines(bytes.split('\n')) {}

    TSIEProblems Run(const std::optional<TSIEExpectation>& expected)
    {
        CheckEncoding();
        CheckLineEnds();
        std::optional<TSIEFileContent> content;
        try {
            content = ReadSIE(m_bytes, [this](const TSIERecord& record) { Visit(record); });
        } catch (const ESIEError& error) {
            Error(error.Line(), error.Reason());
            return m_problems;
        }
        CheckHeader(*content);
        for (const auto& [line, text] : m_recordWarnings)
            Warning(line, text);
        CheckVouchers(*content);
        for (const auto& [line, text] : m_textWarnings)
            Warning(line, text);
        if (expected)
            CheckExpectation(*content, *expected);
        return m_problems;
    }

private:
    void Add(TSIEProblem::TKind kind, int line, const QString& text)
    {
        m_problems.push_back({kind, line, LabelOf(line), text});
    }
    void Error(int line, const QString& text) { Add(TSIEProblem::TKind::Error, line, text); }
    void Warning(int line, const QString& text) { Add(TSIEProblem::TKind::Warning, line, text); }

    QString LabelOf(int line) const
    {
        if (line < 1 || line > m_lines.size())
            return {};
        return QString::fromLatin1(m_lines[line - 1].trimmed().split('\t').front().split(' ').front());
    }

    // A file in UTF-8 reads without complaint as PC8, but its letters come out wrong.
    void CheckEncoding()
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const QByteArray& line = m_lines[i];
            const bool nonAscii = std::any_of(line.cbegin(), line.cend(), [](char c) { return uchar(c) >= 0x80; });
            if (nonAscii && IsUtf8(line)) {
                Error(int(i + 1), QStringLiteral("texten är skriven i UTF-8, inte i PC8 (IBM 437)."));
                return;
            }
            for (const char c : line) {
                if ((uchar(c) < 0x20 && c != '\t' && c != '\r') || uchar(c) == 0x7f) {
                    Warning(int(i + 1), QStringLiteral("tecknet 0x%1 är inget tecken i CP437 utan ett styrtecken.")
                                            .arg(uchar(c), 2, 16, QLatin1Char('0')));
                    break;
                }
            }
        }
    }

    void CheckLineEnds()
    {
        int bare = 0;
        int first = 0;
        // The last piece follows the last line feed: it has no line end of its own to judge.
        for (qsizetype i = 0; i + 1 < m_lines.size(); ++i) {
            if (!m_lines[i].endsWith('\r') && ++bare == 1)
                first = int(i + 1);
        }
        if (bare > 0)
            Error(first, QStringLiteral("raden slutar med LF utan CR (%1 rader i filen); SIE-filer har CR LF.").arg(bare));
    }

    // What the checks need of each record, taken as the file is read: a large
    // file is not held record by record.
    void Visit(const TSIERecord& record)
    {
        if ((record.Label == QStringLiteral("#SIETYP") || RequiredRecords.contains(record.Label))
            && !m_firstLines.contains(record.Label))
            m_firstLines.insert(record.Label, record.Line);
        if (record.Label != TransactionLabel) {   // most of the file, and none of the records looked for here
            if (BareWordRecords.contains(record.Label) && !record.Fields.empty() && record.Fields.front().Quoted)
                m_recordWarnings.emplace_back(
                    record.Line, QStringLiteral("värdet står inom citattecken; vanliga program läser det bara utan."));
            if (record.Label == QStringLiteral("#ORGNR") && record.Text(0).isEmpty())
                m_recordWarnings.emplace_back(
                    record.Line, QStringLiteral("organisationsnumret saknas; vanliga program vägrar posten utan."));
        }
        const auto check = [&](const QString& text) {
            if (text.size() > LongestText) {
                m_textWarnings.emplace_back(record.Line,
                                            QStringLiteral("texten \"%1...\" är %2 tecken lång; vanliga program tar högst %3.")
                                                .arg(text.left(20)).arg(text.size()).arg(LongestText));
            }
        };
        for (const TSIEField& field : record.Fields) {
            if (!field.IsList)
                check(field.Text);
            for (const QString& item : field.Items)
                check(item);
        }
    }

    void CheckHeader(const TSIEFileContent& content)
    {
        if (const auto type = m_firstLines.constFind(QStringLiteral("#SIETYP")); type != m_firstLines.cend()) {
            if (content.FileType != 4)
                Error(*type, QStringLiteral("filen är av SIE-typ %1, inte 4.").arg(content.FileType));
        } else {
            Error(0, QStringLiteral("posten #SIETYP saknas; en SIE 4-fil anger sin typ."));
        }
        for (const QString& label : RequiredRecords) {
            if (!m_firstLines.contains(label))
                Warning(0, QStringLiteral("posten %1 saknas; SIE 4 kräver den.").arg(label));
        }
    }

    void CheckVouchers(const TSIEFileContent& content)
    {
        for (const TSIEVoucher& voucher : content.Vouchers) {
            qint64 sum = 0;
            bool fits = true;
            for (const TSIETransaction& transaction : voucher.Transactions)
                fits = fits && AddOre(sum, Ore(transaction.Amount));
            if (!fits)
                Error(voucher.Line, QStringLiteral("verifikation %1: beloppen är för stora för att summeras.")
                                        .arg(voucher.Number));
            else if (sum != 0)
                Error(voucher.Line, QStringLiteral("verifikation %1 balanserar inte: summan är %2.")
                                        .arg(voucher.Number, FormatSIEAmount(sum / 100.0)));
        }
    }

    void CheckExpectation(const TSIEFileContent& content, const TSIEExpectation& expected)
    {
        if (int(content.Vouchers.size()) != expected.VoucherCount)
            Error(0, QStringLiteral("filen har %1 verifikationer, exporten %2.")
                         .arg(content.Vouchers.size()).arg(expected.VoucherCount));
        qint64 debit = 0;
        bool fits = true;
        for (const TSIEVoucher& voucher : content.Vouchers) {
            for (const TSIETransaction& transaction : voucher.Transactions)
                fits = fits && AddOre(debit, std::max<qint64>(Ore(transaction.Amount), 0));
        }
        if (!fits)
            Error(0, QStringLiteral("debetraderna i filen är för stora för att summeras."));
        else if (debit != expected.DebitOre)
            Error(0, QStringLiteral("debetraderna i filen summerar till %1, i exporten till %2.")
                         .arg(FormatSIEAmount(debit / 100.0), FormatSIEAmount(expected.DebitOre / 100.0)));
    }

    const QByteArray& m_bytes;
    const QList<QByteArray> m_lines;
    TSIEProblems m_problems;
    QHash<QString, int> m_firstLines;   // of the records the header check looks for
    std::vector<std::pair<int, QString>> m_recordWarnings;
    std::vector<std::pair<int, QString>> m_textWarnings;
};

} // namespace

TSIEExpectation ExpectationOf(const TSIE& document)
{
    TSIEExpectation expectation;
    expectation.VoucherCount = document.VoucherCount();
    for (int v = 0; v < document.VoucherCount(); ++v) {
        const TVer& voucher = document.Voucher(v);
        for (int t = 0; t < voucher.TransactionCount(); ++t)
            expectation.DebitOre += std::max<qint64>(Ore(voucher.Transaction(t).Amount), 0);
    }
    return expectation;
}

TSIEProblems CheckSIE(const QByteArray& bytes, const std::optional<TSIEExpectation>& expected)
{
    return TChecker(bytes).Run(expected);
}

bool HasErrors(const TSIEProblems& problems)
{
    return std::any_of(problems.cbegin(), problems.cend(),
                       [](const TSIEProblem& problem) { return problem.Kind == TSIEProblem::TKind::Error; });
}

// Control characters of the file are shown as \xNN: printed as they are, they
// would move the cursor, clear the terminal or change its title.
QString EscapeControls(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            shown += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString ProblemLine(const TSIEProblem& problem)
{
    QString line = problem.Kind == TSIEProblem::TKind::Error ? QStringLiteral("fel: ") : QStringLiteral("varning: ");
    if (problem.Line > 0)
        line += QStringLiteral("rad %1 ").arg(problem.Line) + (problem.Record.isEmpty() ? QString() : problem.Record + u' ');
    else
        line += QStringLiteral("filen ");
    return EscapeControls(line.trimmed() + QStringLiteral(": ") + problem.Text);
}
