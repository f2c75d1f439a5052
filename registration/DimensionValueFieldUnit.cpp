#include "DimensionValueFieldUnit.h"

#include "SIEValueCheckUnit.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// The line edit undoes an edit (a key, a paste, a drop) that makes its text
// Invalid, and leaves a text set by the program as it is.
class TWritableValueValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override { return IsWritableSIEValue(input) ? Acceptable : Invalid; }
};

} // namespace

void TakeOnlyWritableDimensionValues(QLineEdit* field)
{
    field->setValidator(new TWritableValueValidator(field));
}
