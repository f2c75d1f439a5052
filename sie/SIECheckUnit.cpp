#include "SIECheckUnit.h"

#include "SIEClass.h"
#include "SIEReaderUnit.h"

#include <QBuffer>
#include <QHash>

#include <algorithm>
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

// The record's label as the line's bytes begin, for a problem of a line that
// may not read as a record.
QString LabelOf(const QByteArray& line)
{
    return QString::fromLatin1(line.trimmed().split('\t').front().split(' ').front());
}

// Reads the file once, line by line, and holds no more of it than the line and
// the voucher at hand: what each check needs is taken as the file goes by.
class TChecker {
public:
    TSIEProblems Run(QIODevice& device, const std::optional<TSIEExpectation>& expected)
    {
        std::optional<TSIEFileContent> content;
        TSIEReadVisitors visitors;
        visitors.Line = [this](int number, const QByteArray& bytes) { VisitLine(number, bytes); };
        visitors.Record = [this](const TSIERecord& record) { VisitRecord(record); };
        visitors.Voucher = [this](const TSIEVoucher& voucher) { VisitVoucher(voucher); };
        try {
            content = ReadSIE(device, TSIECodePage::PC8, visitors);
        } catch (const ESIEError& error) {
            // The reader stops at the fault; the bytes of the rest are checked all the same.
            m_readError = Problem(TSIEProblem::TKind::Error, error.Line(), error.Line() > 0 ? LabelOf(m_line) : QString(),
                                  error.Reason());
            QByteArray bytes;
            while (!device.atEnd()) {
                ReadSIELine(device, bytes);
                VisitLine(m_lineCount + 1, bytes);
            }
        }
        AddCodePageError();
        TSIEProblems problems = std::move(m_byteProblems);
        if (m_bareLineFeeds > 0)
            problems.push_back(Problem(TSIEProblem::TKind::Error, m_firstBareLineFeed, m_firstBareLineFeedLabel,
                                       QStringLiteral("raden slutar med LF utan CR (%1 rader i filen); SIE-filer har CR LF.")
                                           .arg(m_bareLineFeeds)));
        if (m_readError) {
            problems.push_back(*m_readError);
            return problems;
        }
        CheckHeader(*content, problems);
        Append(problems, m_recordWarnings);
        Append(problems, m_voucherErrors);
        Append(problems, m_textWarnings);
        if (expected)
            CheckExpectation(*expected, problems);
        return problems;
    }

private:
    static TSIEProblem Problem(TSIEProblem::TKind kind, int line, const QString& label, const QString& text)
    {
        return {kind, line, line > 0 ? label : QString(), text};
    }
    static void Append(TSIEProblems& problems, const TSIEProblems& more)
    {
        problems.insert(problems.end(), more.cbegin(), more.cend());
    }

    void VisitLine(int number, const QByteArray& bytes)
    {
        // Copied into the checker's own room: holding the reader's bytes would
        // make it take new room for each line it reads.
        m_line.resize(bytes.size());
        std::copy(bytes.cbegin(), bytes.cend(), m_line.begin());
        m_lineCount = number;
        m_detector.Add(bytes, number);
        // The label of the line that first showed another code page, kept in
        // case the file as a whole turns out to be in it.
        for (const TSIECodePage codePage : {TSIECodePage::Utf8, TSIECodePage::Windows1252}) {
            if (m_detector.FirstLine(codePage) == number && !m_codePageLabels.contains(number))
                m_codePageLabels.insert(number, LabelOf(bytes));
        }
        // A line without its line feed ends the file: it has no line end to judge.
        if (bytes.endsWith('\n') && !bytes.endsWith("\r\n") && ++m_bareLineFeeds == 1) {
            m_firstBareLineFeed = number;
            m_firstBareLineFeedLabel = LabelOf(bytes);
        }
        const auto control = std::find_if(bytes.cbegin(), bytes.cend(), [](char c) {
            return (uchar(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') || uchar(c) == 0x7f;
        });
        if (control != bytes.cend())
            m_byteProblems.push_back(Problem(TSIEProblem::TKind::Warning, number, LabelOf(bytes),
                                             QStringLiteral("tecknet 0x%1 är inget tecken i CP437 utan ett styrtecken.")
                                                 .arg(uchar(*control), 2, 16, QLatin1Char('0'))));
    }

    // Another code page reads without complaint as PC8, but its letters come out
    // wrong; told in line order among the other problems of the bytes.
    void AddCodePageError()
    {
        const TSIECodePageFinding finding = m_detector.Finding();
        if (finding.CodePage == TSIECodePage::PC8)
            return;
        const auto at = std::find_if(m_byteProblems.cbegin(), m_byteProblems.cend(),
                                     [&finding](const TSIEProblem& problem) { return problem.Line >= finding.Line; });
        m_byteProblems.insert(at, Problem(TSIEProblem::TKind::Error, finding.Line, m_codePageLabels.value(finding.Line),
                                          QStringLiteral("texten är skriven i %1, inte i PC8 (IBM 437).")
                                              .arg(SIECodePageName(finding.CodePage))));
    }

    void VisitRecord(const TSIERecord& record)
    {
        const auto warning = [&](TSIEProblems& problems, const QString& text) {
            problems.push_back(Problem(TSIEProblem::TKind::Warning, record.Line, LabelOf(m_line), text));
        };
        if (record.Label != TransactionLabel) {   // most of the file, and none of the records looked for here
            if ((record.Label == QStringLiteral("#SIETYP") || RequiredRecords.contains(record.Label))
                && !m_firstLines.contains(record.Label))
                m_firstLines.insert(record.Label, record.Line);
            if (BareWordRecords.contains(record.Label) && !record.Fields.empty() && record.Fields.front().Quoted)
                warning(m_recordWarnings, QStringLiteral("värdet står inom citattecken; vanliga program läser det bara utan."));
            if (record.Label == QStringLiteral("#ORGNR") && record.Text(0).isEmpty())
                warning(m_recordWarnings, QStringLiteral("organisationsnumret saknas; vanliga program vägrar posten utan."));
            if (record.Label == QStringLiteral("#VER"))
                m_voucherLabel = LabelOf(m_line);
        }
        const auto check = [&](const QString& text) {
            if (text.size() > LongestText)
                warning(m_textWarnings, QStringLiteral("texten \"%1...\" är %2 tecken lång; vanliga program tar högst %3.")
                                            .arg(text.left(20)).arg(text.size()).arg(LongestText));
        };
        for (const TSIEField& field : record.Fields) {
            if (!field.IsList)
                check(field.Text);
            for (const QString& item : field.Items)
                check(item);
        }
    }

    void VisitVoucher(const TSIEVoucher& voucher)
    {
        ++m_voucherCount;
        qint64 sum = 0;
        bool fits = true;
        for (const TSIETransaction& transaction : voucher.Transactions) {
            const qint64 ore = Ore(transaction.Amount);
            fits = fits && AddOre(sum, ore);
            m_debitFits = m_debitFits && AddOre(m_debitOre, std::max<qint64>(ore, 0));
        }
        if (!fits)
            m_voucherErrors.push_back(Problem(TSIEProblem::TKind::Error, voucher.Line, m_voucherLabel,
                QStringLiteral("verifikation %1: beloppen är för stora för att summeras.").arg(voucher.Number)));
        else if (sum != 0)
            m_voucherErrors.push_back(Problem(TSIEProblem::TKind::Error, voucher.Line, m_voucherLabel,
                QStringLiteral("verifikation %1 balanserar inte: summan är %2.")
                    .arg(voucher.Number, FormatSIEAmount(sum / 100.0))));
    }

    void CheckHeader(const TSIEFileContent& content, TSIEProblems& problems) const
    {
        if (const auto type = m_firstLines.constFind(QStringLiteral("#SIETYP")); type != m_firstLines.cend()) {
            if (content.FileType != 4)
                problems.push_back(Problem(TSIEProblem::TKind::Error, *type, QStringLiteral("#SIETYP"),
                                           QStringLiteral("filen är av SIE-typ %1, inte 4.").arg(content.FileType)));
        } else {
            problems.push_back(Problem(TSIEProblem::TKind::Error, 0, {},
                                       QStringLiteral("posten #SIETYP saknas; en SIE 4-fil anger sin typ.")));
        }
        for (const QString& label : RequiredRecords) {
            if (!m_firstLines.contains(label))
                problems.push_back(Problem(TSIEProblem::TKind::Warning, 0, {},
                                           QStringLiteral("posten %1 saknas; SIE 4 kräver den.").arg(label)));
        }
    }

    void CheckExpectation(const TSIEExpectation& expected, TSIEProblems& problems) const
    {
        if (m_voucherCount != expected.VoucherCount)
            problems.push_back(Problem(TSIEProblem::TKind::Error, 0, {},
                                       QStringLiteral("filen har %1 verifikationer, exporten %2.")
                                           .arg(m_voucherCount).arg(expected.VoucherCount)));
        if (!m_debitFits)
            problems.push_back(Problem(TSIEProblem::TKind::Error, 0, {},
                                       QStringLiteral("debetraderna i filen är för stora för att summeras.")));
        else if (m_debitOre != expected.DebitOre)
            problems.push_back(Problem(TSIEProblem::TKind::Error, 0, {},
                                       QStringLiteral("debetraderna i filen summerar till %1, i exporten till %2.")
                                           .arg(FormatSIEAmount(m_debitOre / 100.0), FormatSIEAmount(expected.DebitOre / 100.0))));
    }

    QByteArray m_line;   // the line at hand
    int m_lineCount = 0;
    TSIECodePageDetector m_detector;
    QHash<int, QString> m_codePageLabels;
    int m_bareLineFeeds = 0;
    int m_firstBareLineFeed = 0;
    QString m_firstBareLineFeedLabel;
    std::optional<TSIEProblem> m_readError;
    QHash<QString, int> m_firstLines;   // of the records the header check looks for
    QString m_voucherLabel;             // of the #VER line of the voucher at hand
    int m_voucherCount = 0;
    qint64 m_debitOre = 0;
    bool m_debitFits = true;
    // Each kind of problem in file order; told kind after kind.
    TSIEProblems m_byteProblems;
    TSIEProblems m_recordWarnings;
    TSIEProblems m_voucherErrors;
    TSIEProblems m_textWarnings;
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

TSIEProblems CheckSIE(QIODevice& device, const std::optional<TSIEExpectation>& expected)
{
    return TChecker().Run(device, expected);
}

TSIEProblems CheckSIE(const QByteArray& bytes, const std::optional<TSIEExpectation>& expected)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return CheckSIE(buffer, expected);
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
