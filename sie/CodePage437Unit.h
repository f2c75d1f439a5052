#pragma once

#include <QByteArray>
#include <QString>

// IBM code page 437 ("PC8"), the character set of SIE files, as the C library's
// iconv defines it: read once into a table, so that converting a large file
// costs a look-up per character.

// One byte per character; a character the code page lacks becomes "?".
QByteArray ToPC8(const QString& text);
// The text of bytes in code page 437; every byte has its character.
QString FromPC8(const QByteArray& bytes);
