#include "EntryFieldsUnit.h"

#include "ValueConversionUnit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include <algorithm>
#include <functional>

namespace {

bool IsMoveOnKey(const QKeyEvent* event, bool onEnter, bool onCtrlG)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return onEnter && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    const bool ctrlG = event->text() == QStringLiteral("\x07")
        || (event->key() == Qt::Key_G && (event->modifiers() & Qt::ControlModifier));
    return onCtrlG && ctrlG;
}

bool IsReadOnlyField(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return text->isReadOnly();
    return false;
}

// To the next field of the window that takes typing. A read-only field has
// nothing to type: Enter passes it by (Tab still stops there, for copying). The
// first one met again ends the search in a window of read-only fields only.
void MoveOn(const QWidget& from, const std::function<void()>& next)
{
    next();
    const QWidget* firstPassed = nullptr;
    for (;;) {
        const QWidget* reached = from.window()->focusWidget();
        if (!IsReadOnlyField(reached) || reached == &from || reached == firstPassed)
            return;
        if (!firstPassed)
            firstPassed = reached;
        next();
    }
}

// Switching to another window or opening a menu does not leave a field.
bool LeavesTheField(const QFocusEvent* event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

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

void TEntryField::keyPressEvent(QKeyEvent* event)
{
    if (IsMoveOnKey(event, m_moveOnEnter, m_moveOnCtrlG)) {
        event->accept();
        MoveOn(*this, [this] { focusNextPrevChild(true); });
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

void TEntryField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!LeavesTheField(event))
        return;
    if (!text().isEmpty()) {
        if (m_mask == TExitMask::Amount)
            setText(FormatAmountEdit(text()));
        else if (m_mask == TExitMask::Rate)
            setText(FormatRateEdit(text()));
    }
    emit Exited();
}

TTextEntryField::TTextEntryField(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Two lines of text and the frame; a longer text scrolls with the cursor.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * (frameWidth() + int(document()->documentMargin()) + 1);
    setFixedHeight(2 * fontMetrics().lineSpacing() + frame);
}

void TTextEntryField::setText(const QString& text)
{
    setPlainText(text);
}

void TTextEntryField::setCursorPosition(int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(position, 0, int(toPlainText().size())));
    setTextCursor(cursor);
}

void TTextEntryField::keyPressEvent(QKeyEvent* event)
{
    if (IsMoveOnKey(event, true, false)) {
        event->accept();
        MoveOn(*this, [this] { focusNextPrevChild(true); });
        emit EnterPressed();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TTextEntryField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (LeavesTheField(event))
        emit Exited();
}

void TTextEntryField::insertFromMimeData(const QMimeData* source)
{
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    insertPlainText(text);
}
