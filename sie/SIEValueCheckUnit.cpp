/*
 * Checks, before an SIE export, that every voucher number and dimension value can be written
 * unchanged, and builds the Swedish refusal that names the first one that cannot. A value fails
 * for a double quote, a control character below a space or DEL, or a character outside PC8. The
 * quote and control test comes first, so a value failing both is reported as having quotes or
 * control characters. The message uses the definite form for the four standard dimension names,
 * and a generic form naming the dimension otherwise.
 */
#include "SIEValueCheckUnit.h"

#include "CodePage437Unit.h"
#include "SIECheckUnit.h"
#include "SIEClass.h"
#include "ValueConversionUnit.h"

#include <algorithm>

namespace {

enum class TValueFault { None, QuoteOrControl, NotInCodePage };

TValueFault FaultOf(const QString& value)
{
    const bool quoteOrControl = std::any_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == u'"' || c.unicode() < u' ' || c.unicode() == 0x7F;
    });
    if (quoteOrControl)
        return TValueFault::QuoteOrControl;
    return IsPC8Text(value) ? TValueFault::None : TValueFault::NotInCodePage;
}

// What is wrong with the value, to follow "som".
QString Because(TValueFault fault)
{
    return fault == TValueFault::NotInCodePage
               ? QStringLiteral("inte kan skrivas i en SIE-fil (PC8).")
               : QStringLiteral("har citattecken eller styrtecken, som inte alla program kan läsa in från en SIE-fil.");
}

QString Shown(const QString& value)
{
    // EscapeControls makes control characters visible in the message, since they can be what is
    // wrong with the value.
    return u'"' + EscapeControls(value) + u'"';
}

// "projektet \"P1\"", or for a dimension of the company's own naming
// "värdet \"X\" i dimensionen Region".
QString ValueWithDimension(const TDimensionList& dimensions, int dimensionNumber, const QString& value)
{
    static const std::pair<QString, QString> definiteForms[] = {
        {QStringLiteral("kostnadsställe"), QStringLiteral("kostnadsstället")},
        {QStringLiteral("kostnadsbärare"), QStringLiteral("kostnadsbäraren")},
        {QStringLiteral("projekt"), QStringLiteral("projektet")},
        {QStringLiteral("resultatenhet"), QStringLiteral("resultatenheten")}};
    QString name;
    // There is no break, so when several dimensions share the number the last one's name is used;
    // an unknown number leaves the name empty.
    for (int i = 0; i < dimensions.Count(); ++i) {
        if (dimensions.Item(i).DimensionNumber == dimensionNumber)
            name = dimensions.Item(i).Name;
    }
    // Example: a dimension named "projekt" with the value P1 gives "projektet \"P1\"".
    for (const auto& [plain, definite] : definiteForms) {
        if (SameTextASCII(name, plain))
            return definite + u' ' + Shown(value);
    }
    return QStringLiteral("värdet %1 i dimensionen %2").arg(Shown(value), EscapeControls(name));
}

QString VoucherRefusal(const TVer& voucher, const TDimensionList& dimensions)
{
    // The number is checked as stored, while each object value is trimmed first, as the file will
    // hold it.
    if (const TValueFault fault = FaultOf(voucher.Number); fault != TValueFault::None)
        return QStringLiteral("Faktura %1 har ett fakturanummer som ").arg(Shown(voucher.Number)) + Because(fault) + CRLF
               + QStringLiteral("Ändra fakturanumret och gör om exporten.");
    for (int i = 0; i < voucher.TransactionCount(); ++i) {
        for (const TObjectList& object : voucher.Transaction(i).Objects) {
            const QString value = TrimSIEText(object.ObjectValue);
            if (const TValueFault fault = FaultOf(value); fault != TValueFault::None)
                return QStringLiteral("Faktura %1 har ").arg(voucher.Number)
                       + ValueWithDimension(dimensions, object.DimensionNumber, value) + QStringLiteral(", som ")
                       + Because(fault) + CRLF
                       + QStringLiteral("Ändra värdet och gör om exporten.");
        }
    }
    return {};
}

} // namespace

bool IsWritableSIEValue(const QString& value)
{
    return FaultOf(value) == TValueFault::None;
}

QString UnwritableValueRefusal(const TSIE& document)
{
    // Vouchers are checked in document order and the first refusal is returned, so one message
    // names one value.
    for (int i = 0; i < document.VoucherCount(); ++i) {
        if (QString refusal = VoucherRefusal(document.Voucher(i), document.Dimensions()); !refusal.isEmpty())
            return refusal;
    }
    return {};
}
