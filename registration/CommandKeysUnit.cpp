/*
 * Application-wide event filter that turns keys into one window's commands. It handles only key
 * presses and shortcut overrides aimed at the window itself or at its focused descendant.
 * Modifier-exact combinations are tried before plain key commands. A plain command accepts the
 * shortcut override, so that no menu shortcut takes the key, and runs on the key press that
 * follows.
 */
#include "CommandKeysUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

TCommandKeys::TCommandKeys(QWidget* window) : QObject(window), m_window(window)
{
    // Filtering on the application lets the window see the key before the focused control handles
    // it.
    qApp->installEventFilter(this);
}

TCommandKeys::~TCommandKeys()
{
    qApp->removeEventFilter(this);
}

void TCommandKeys::AddButton(int key, QAbstractButton* button)
{
    m_commands[key] = [button] { PressButton(button); };
}

void TCommandKeys::AddAction(int key, std::function<void()> action)
{
    m_commands[key] = std::move(action);
}

void TCommandKeys::AddCombination(QKeyCombination keys, std::function<void()> action, std::function<bool()> when)
{
    m_combinations[keys.toCombined()] = {std::move(action), std::move(when)};
}

bool TCommandKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // m_window becomes null once the window is destroyed, and then every event passes.
    if (!target || !m_window || (target != m_window && !m_window->isAncestorOf(target)))
        return false;
    // Only the focused control's key counts once; its parents see it again when it is ignored.
    if (target != QApplication::focusWidget() && target != m_window)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A key of the number pad counts as the same key elsewhere.
    Qt::KeyboardModifiers modifiers = key->modifiers();
    modifiers.setFlag(Qt::KeypadModifier, false);
    const QKeyCombination pressed(modifiers, Qt::Key(key->key()));
    if (const auto combination = m_combinations.find(pressed.toCombined());
        combination != m_combinations.end() && (!combination->second.When || combination->second.When())) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            combination->second.Action();
        return true;
    }
    // Plain commands are keyed without modifiers, so Shift+F2 runs F2's command; only Alt alone is
    // let through.
    if (key->modifiers() == Qt::AltModifier || !m_commands.contains(key->key()))
        return false;
    // The override is claimed so that no menu shortcut takes the key first.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return Handle(key->key());
}

bool TCommandKeys::Handle(int key)
{
    const auto command = m_commands.find(key);
    if (command == m_commands.end())
        return false;
    command->second();
    return true;
}

void PressButton(QAbstractButton* button)
{
    if (!button->isEnabled())
        return;
    // Moving the focus first lets the field being left react. The second enabled check covers that
    // reaction disabling the button.
    button->setFocus(Qt::ShortcutFocusReason);
    if (button->isEnabled())
        button->click();
}
