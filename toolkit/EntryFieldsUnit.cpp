#include "EntryFieldsUnit.h"

#include "ValueConversionUnit.h"

#include <QFocusEvent>
#include <QKeyEvent>

TEntryField::TEntryField(QWidget* parent, TKeyFilter filter, TExitMask mask)
    : QLineEdit(parent), m_filter(filter), m_mask(mask)
{
}

std::optional<QChar> TEntryField::FilteredKey(QChar c) const
{
    switch (m_filter) {
    case TKeyFilter::AnyKey: return c;
    case TKeyFilter::DigitKeys: return FilterDigitKey(c) ? std::optional(c) : std::nullopt;
    case TKeyFilter::AmountKeys: return FilterAmountKey(text(), cursorPosition(), c, false);
    case TKeyFilter::SignedAmountKeys: return FilterAmountKey(text(), cursorPosition(), c, true);
    }
    return c;
}

bool TEntryField::IsMoveOnKey(const QKeyEvent* event) const
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return m_moveOnEnter && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    const bool ctrlG = event->text() == QStringLiteral("\x07")
        || (event->key() == Qt::Key_G && (event->modifiers() & Qt::ControlModifier));
    return m_moveOnCtrlG && ctrlG;
}

void TEntryField::keyPressEvent(QKeyEvent* event)
{
    if (IsMoveOnKey(event)) {
        event->accept();
        MoveOn();
        emit EnterPressed();
        return;
    }
    // Only printable characters are filtered; editing and navigation keys
    // (backspace, arrows, the clipboard shortcuts) keep their meaning.
    const QString typed = event->text();
    if (typed.size() == 1 && typed.front().isPrint()) {
        const std::optional<QChar> taken = FilteredKey(typed.front());
        if (!taken) {
            event->accept();
            return;
        }
        if (*taken != typed.front()) {
            // The line edit handles the key as if the character taken had been
            // typed, so that selection, undo and read-only work as for any key.
            QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(*taken),
                               event->isAutoRepeat(), event->count());
            QLineEdit::keyPressEvent(&replaced);
            event->setAccepted(replaced.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TEntryField::MoveOn()
{
    focusNextPrevChild(true);
    // A read-only field has nothing to type: Enter passes it by (Tab still stops
    // there, for copying). The first one met again ends the search in a window of
    // read-only fields only.
    const QWidget* firstPassed = nullptr;
    for (;;) {
        const auto* reached = qobject_cast<const QLineEdit*>(window()->focusWidget());
        if (!reached || !reached->isReadOnly() || reached == this || reached == firstPassed)
            return;
        if (!firstPassed)
            firstPassed = reached;
        focusNextPrevChild(true);
    }
}

void TEntryField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Switching to another window or opening a menu does not leave the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!text().isEmpty()) {
        if (m_mask == TExitMask::Amount)
            setText(FormatAmountEdit(text()));
        else if (m_mask == TExitMask::Rate)
            setText(FormatRateEdit(text()));
    }
    emit Exited();
}
