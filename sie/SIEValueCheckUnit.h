#pragma once

#include <QString>

class TSIE;

// The values that name something in an SIE file: voucher numbers and dimension
// values (the objects of a transaction). An importer matches them exactly, so
// unlike texts they are never transliterated: projects "€1" and "Ł1" would
// both arrive as another project.

// The value goes into the file exactly and every common importer reads it:
// each character is in code page 437, and none is a double quote or a control
// character (below a space, DEL), which one widely used importer refuses even
// when escaped.
bool IsWritableSIEValue(const QString& value);

// Why the export of the document is refused, in Swedish: the first voucher
// whose number or dimension value (as written, trimmed) is not writable, named
// by its invoice number, with the value and what to do. Empty when every value
// is writable.
QString UnwritableValueRefusal(const TSIE& document);
