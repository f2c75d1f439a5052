/*
 * A multi-window workspace whose child windows are known by object name. OpenChildWindow brings an
 * existing window of that name forward or builds one with a factory, and every frame is freed on
 * close, so a later open creates it anew. An event filter on the application gives Alt+letter to
 * the buttons of the child window holding the focus before the main menu gets it. Free functions
 * close or fix a screen's frame, and TBusyCursor shows the busy pointer for a scope.
 */
#include "ChildWindowsUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>

namespace {

// The menu titles of the main window own their Alt+letter in the whole main
// window, child windows included, so a button "&Avbryt" would lose Alt+A to
// "&Arkiv". While the focus is in a child window, its own buttons come first.
class TChildAccessKeys : public QObject {
public:
    // Parenting the filter to the area ties its lifetime to the area; installing it on the
    // application lets it see key events sent to every widget.
    explicit TChildAccessKeys(TChildWindowArea& area) : QObject(&area), m_area(area)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the shortcut check and the key press matter; every other event passes on unchanged.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Only Alt with no other modifier is taken, so Alt+Shift+A passes by. Only the event as
        // sent to the focus widget counts, so a key passed on to parent widgets is not handled
        // twice.
        if (key->modifiers() != Qt::AltModifier || watched != QApplication::focusWidget())
            return false;
        // The pressed key becomes a sequence such as Alt+A, which is compared with the mnemonic of
        // each button's text; "&Avbryt" gives Alt+A.
        QAbstractButton* button = ButtonOfAccessKey(QKeySequence(key->keyCombination()));
        if (!button)
            return false;
        // Taken at the override, the key never reaches the menus; at the press it works the button.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            button->setFocus(Qt::ShortcutFocusReason);
            button->click();
        }
        return true;
    }

private:
    QAbstractButton* ButtonOfAccessKey(const QKeySequence& pressed) const
    {
        const QWidget* window = ChildWindowOf(QApplication::focusWidget());
        if (!window)
            return nullptr;
        // findChildren searches the whole subtree, and the first visible, enabled match wins;
        // hidden or disabled buttons never take the key.
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == pressed)
                return button;
        }
        return nullptr;
    }

    // Walks up from the focus widget to the widget whose parent is a frame of this area, and
    // returns that content widget, not the frame. A frame of some other workspace does not stop
    // the walk.
    const QWidget* ChildWindowOf(const QWidget* widget) const
    {
        for (; widget; widget = widget->parentWidget()) {
            const auto* frame = qobject_cast<const QMdiSubWindow*>(widget->parentWidget());
            if (frame && frame->mdiArea() == &m_area)
                return widget;
        }
        return nullptr;
    }

    const TChildWindowArea& m_area;
};

} // namespace

TChildWindowArea::TChildWindowArea(QWidget* parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("ClientArea"));
    new TChildAccessKeys(*this);
}

QWidget* TChildWindowArea::OpenChildWindow(const QString& name, const TChildFactory& factory)
{
    // The busy pointer lasts until the function returns, on the reuse path too and when the
    // factory throws.
    const TBusyCursor busy;
    if (ShowChildByName(name))
        return FindChild(name);
    QWidget* window = factory();
    window->setObjectName(name);
    // A window that set its own size keeps it; the frame grows around it.
    const QSize ownSize = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
    QMdiSubWindow* frame = addSubWindow(window);
    // Closing frees the frame and its widget, so FindFrame no longer finds the name and the next
    // open builds a new window.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setObjectName(name + QStringLiteral("Frame"));
    frame->show();
    if (ownSize.isValid())
        frame->resize(frame->size() - window->size() + ownSize);
    setActiveSubWindow(frame);
    return window;
}

QMdiSubWindow* TChildWindowArea::FindFrame(const QString& name) const
{
    for (QMdiSubWindow* frame : subWindowList()) {
        // A frame may have no widget; the name compared is the object name set in OpenChildWindow.
        if (frame->widget() && frame->widget()->objectName() == name)
            return frame;
    }
    return nullptr;
}

bool TChildWindowArea::ShowChildByName(const QString& name)
{
    QMdiSubWindow* frame = FindFrame(name);
    if (!frame)
        return false;
    if (frame->isMinimized())
        frame->showNormal();
    else
        frame->show();
    setActiveSubWindow(frame);
    return true;
}

QWidget* TChildWindowArea::FindChild(const QString& name) const
{
    QMdiSubWindow* frame = FindFrame(name);
    return frame ? frame->widget() : nullptr;
}

int TChildWindowArea::ChildCount() const
{
    return int(subWindowList().size());
}

QList<QMdiSubWindow*> TChildWindowArea::VisibleChildren() const
{
    QList<QMdiSubWindow*> visible;
    for (QMdiSubWindow* frame : subWindowList()) {
        if (frame->isVisible())
            visible.append(frame);
    }
    return visible;
}

void TChildWindowArea::FreeVisibleChildren()
{
    const QList<QMdiSubWindow*> frames = subWindowList();
    // Walking the copy backwards frees the last window first. delete skips closeEvent, so no
    // window can refuse, and windows without an object name are kept.
    for (auto frame = frames.crbegin(); frame != frames.crend(); ++frame) {
        if ((*frame)->isVisible() && (*frame)->widget() && !(*frame)->widget()->objectName().isEmpty())
            delete *frame;
    }
}

void TChildWindowArea::CloseEachChild()
{
    const QList<QMdiSubWindow*> frames = subWindowList();
    // close() sends closeEvent, which each window may refuse; the list is a copy taken before any
    // frame is freed.
    for (auto frame = frames.crbegin(); frame != frames.crend(); ++frame)
        (*frame)->close();
}

void CloseChildWindow(QWidget* window)
{
    // A screen shown in the area has its frame as parent; closing the frame closes the screen with
    // it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

void FixChildFrame(QWidget* window, Qt::WindowFlags titleButtons)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame)
        return;
    // CustomizeWindowHint makes the title bar show only the buttons listed here.
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | titleButtons);
    // The fixed size is never smaller than the frame's current size or its size hint.
    frame->setFixedSize(frame->sizeHint().expandedTo(frame->size()));
    if (const QMdiArea* area = frame->mdiArea())
        frame->move(area->viewport()->rect().center() - frame->rect().center());
}

TBusyCursor::TBusyCursor()
{
    // Override cursors stack: each constructor pushes one and each destructor pops one, so nested
    // busy scopes restore correctly.
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

TBusyCursor::~TBusyCursor()
{
    QApplication::restoreOverrideCursor();
}
