#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// IBM code page 437 ("PC8"), the character set of SIE files, as the C library's
// iconv defines it: read once into a table, so that converting a large file
// costs a look-up per character.

// One byte per character; a character the code page lacks becomes "?".
QByteArray ToPC8(const QString& text);
// ToPC8 of the text appended to `pc8`, so that a file is built in one buffer.
void AppendPC8(QByteArray& pc8, QStringView text);
// The text with each character the code page lacks replaced by its likeness
// there, as glibc transliterates it in the C.UTF-8 locale ("€" is "EUR", "Ł"
// is "L"), or by "?" when it has none ("中"); ToPC8 of it loses nothing.
QString PC8Text(const QString& text);
// Every character of the text is in the code page as it is.
bool IsPC8Text(QStringView text);
// The text of bytes in code page 437; every byte has its character.
QString FromPC8(QByteArrayView bytes);
// FromPC8 into `text`, in the room it already has: a file is read a line at a time.
void AssignFromPC8(QString& text, QByteArrayView bytes);
