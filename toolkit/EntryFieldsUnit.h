#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>

// Which typed characters reach an entry field (the key filters of ValueConversionUnit).
enum class TKeyFilter {
    AnyKey,
    DigitKeys,          // digits and backspace
    AmountKeys,         // digits, one decimal comma (a typed point becomes the comma)
    SignedAmountKeys,   // as AmountKeys, and one leading minus
};

// How a field holding text is rewritten when the focus leaves it.
enum class TExitMask { None, Amount, Rate };

// The entry field of every screen: Enter moves on to the next field (the key is
// consumed), typed characters pass the field's key filter, and the text is
// rewritten with the field's mask when the field is left.
class TEntryField : public QLineEdit {
    Q_OBJECT
public:
    explicit TEntryField(QWidget* parent = nullptr, TKeyFilter filter = TKeyFilter::AnyKey,
                         TExitMask mask = TExitMask::None);

    void SetKeyFilter(TKeyFilter filter) { m_filter = filter; }
    void SetExitMask(TExitMask mask) { m_mask = mask; }
    // In a window whose default button answers Enter, Enter stays with the window.
    void SetMoveOnEnter(bool moves) { m_moveOnEnter = moves; }
    // Several screens let Ctrl+G (character 7) move on as Enter does.
    void SetMoveOnCtrlG(bool moves) { m_moveOnCtrlG = moves; }

    // The character the filter lets reach the field, as it stands now, for the
    // typed c; none when the key is dropped.
    std::optional<QChar> FilteredKey(QChar c) const;

signals:
    // Enter was pressed; the focus has already moved on.
    void EnterPressed();
    // The focus moved to another control of the window; the mask has been applied.
    void Exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TKeyFilter m_filter;
    TExitMask m_mask;
    bool m_moveOnEnter = true;
    bool m_moveOnCtrlG = false;
};

// A text field two lines high whose text wraps. Enter moves on as in the entry
// fields and a pasted line break becomes a space, so the text stays one line
// however it shows.
class TTextEntryField : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TTextEntryField(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    void setCursorPosition(int position);

signals:
    void EnterPressed();
    void Exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};
