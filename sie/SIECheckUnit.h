#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class QIODevice;
class TSIE;

// The check of an SIE 4 file, from this program or another: that it is read as
// SIE 4 in PC8 with CR LF line ends and that every voucher balances; and where
// common importers would refuse it (warnings only).

struct TSIEProblem {
    enum class TKind { Error, Warning };
    TKind Kind = TKind::Error;
    int Line = 0;       // 0: the file as a whole
    QString Record;     // the record's label ("#VER"); empty for the file as a whole
    QString Text;       // what is wrong, in Swedish
};
using TSIEProblems = std::vector<TSIEProblem>;

// What an export has just written: its vouchers and the sum of their debit lines.
struct TSIEExpectation {
    int VoucherCount = 0;
    qint64 DebitOre = 0;
};
TSIEExpectation ExpectationOf(const TSIE& document);

// Every problem of the file; with an expectation also where the file differs from it.
TSIEProblems CheckSIE(const QByteArray& bytes, const std::optional<TSIEExpectation>& expected = std::nullopt);
// The same of the file read from the device's position to its end, a line and
// a voucher at a time, so that a file of any size is checked in little memory.
TSIEProblems CheckSIE(QIODevice& device, const std::optional<TSIEExpectation>& expected = std::nullopt);
bool HasErrors(const TSIEProblems& problems);
// "fel: rad 12 #VER: ..." or "varning: ...".
QString ProblemLine(const TSIEProblem& problem);
// The text with each control character (C0, DEL and C1) as \xNN, so that
// printing it cannot drive the terminal.
QString EscapeControls(const QString& text);
