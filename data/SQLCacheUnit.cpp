#include "SQLCacheUnit.h"

#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <deque>
#include <memory>

namespace {

struct TSQLFunction {
    QString Name;
    QStringList Lines;
};

// Templates in the order they were first requested; a few dozen at most, so a
// linear search serves. A deque keeps the lines handed out valid while it grows.
using TSQLCache = std::deque<TSQLFunction>;

std::unique_ptr<TSQLCache>& Cache()
{
    static std::unique_ptr<TSQLCache> cache;
    return cache;
}

int& ReadCount()
{
    static int count = 0;
    return count;
}

// Lines end in CR LF, LF or a lone CR alike: a template saved with CR alone
// must not become one line, where a "--" comment would swallow the rest.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EError(QStringLiteral("File: ") + path + QStringLiteral(" could not be read: ") + file.errorString());
    ++ReadCount();
    QStringDecoder utf8(QStringConverter::Utf8);   // drops a leading byte-order mark
    const QString text = utf8(file.readAll());
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines = text.split(lineEnd);
    if (lines.last().isEmpty())
        lines.removeLast();   // the end of the last line, not a line of its own
    if (std::all_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.trimmed().isEmpty(); }))
        throw EError(QStringLiteral("File: ") + path + QStringLiteral(" holds no SQL statement!"));
    return lines;
}

} // namespace

QString GetSQLPath()
{
    return GetSQLFilePath() + GetDatabaseEngine().TemplateFolderName() + PathSeparator;
}

const QStringList& GetSQL(const QString& name)
{
    auto& cache = Cache();
    if (!cache)
        cache = std::make_unique<TSQLCache>();
    for (const TSQLFunction& function : *cache) {
        if (function.Name == name)
            return function.Lines;
    }
    const QString folder = GetSQLPath();
    const QString path = folder + name;
    if (!QFileInfo(path).isFile())
        throw EError(QStringLiteral("File: ") + path + QStringLiteral(" does not exist!"));
    cache->push_back({name, ReadLines(path)});
    return cache->back().Lines;
}

void FreeSQLCache()
{
    Cache().reset();
}

int SQLFileReadCount()
{
    return ReadCount();
}
