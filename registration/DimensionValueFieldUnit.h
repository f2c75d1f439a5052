#pragma once

class QLineEdit;

// A field for a dimension value (cost centre, cost unit, project) takes only
// what an SIE file holds exactly and every importer reads (IsWritableSIEValue):
// a typed double quote or character beyond code page 437 is dropped, and a
// pasted or dropped text holding one, or a control character, is refused
// whole. A stored value that holds one still shows as it is, so that the user
// can correct the value the export refuses.
void TakeOnlyWritableDimensionValues(QLineEdit* field);
