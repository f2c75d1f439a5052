#pragma once

#include "TestCompany.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QString>

// The sample statements of tests/statement/files: an e-invoice with purchases at
// home and abroad, a credit note, and CSV statements of two layouts.
inline QString SampleStatementPath(const QString& name)
{
    return TTestCompany::SourceDir() + QStringLiteral("/tests/statement/files/") + name;
}

inline QByteArray SampleStatement(const QString& name)
{
    return ReadFile(SampleStatementPath(name));
}
