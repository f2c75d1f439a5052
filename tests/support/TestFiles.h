#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

// Whole-file reads and writes for tests; a write creates the folders it needs.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

// The text of a PDF file as a reader extracts it, each line of the page on one
// line (pdftotext -layout); a null string when poppler-utils is not installed.
inline QString PdfText(const QString& path)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QProcess extract;
    extract.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    extract.waitForFinished();
    return QString::fromUtf8(extract.readAllStandardOutput());
}

// The lines of a text that hold part, each with its runs of spaces made one:
// the rows of a table as PdfText lays them out.
inline QStringList LinesWith(const QString& text, const QString& part)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        if (line.contains(part))
            lines.append(line.simplified());
    }
    return lines;
}
