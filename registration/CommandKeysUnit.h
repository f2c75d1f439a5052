#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

class QAbstractButton;

// The command keys of one window (F1..F10, Esc). The window sees these keys
// before the control that has the focus; a key whose button is disabled, or one
// pressed with Alt alone, does nothing. A command first takes the focus to its
// button, so that the control being left finishes its own work (an amount is
// accepted, a line stored) before the command runs.
class TCommandKeys : public QObject {
    Q_OBJECT
public:
    explicit TCommandKeys(QWidget* window);
    ~TCommandKeys() override;

    // The key presses the button, which must be enabled at the press and still
    // enabled once the focus has moved to it.
    void AddButton(int key, QAbstractButton* button);
    // The key runs the action (for keys that have no button of their own).
    void AddAction(int key, std::function<void()> action);
    // The key with exactly these modifiers (Ctrl+PgDn) runs the action while
    // `when` holds (always without one); otherwise the key goes on to the
    // control as if it had no command (Ctrl+V pastes a text).
    void AddCombination(QKeyCombination keys, std::function<void()> action, std::function<bool()> when = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Handle(int key);
    struct TCombination {
        std::function<void()> Action;
        std::function<bool()> When;
    };

    QPointer<QWidget> m_window;
    std::map<int, std::function<void()>> m_commands;
    std::map<int, TCombination> m_combinations;   // by QKeyCombination::toCombined()
};

// Focus to the button, then its click, when it is enabled before and after.
void PressButton(QAbstractButton* button);
