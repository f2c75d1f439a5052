#pragma once

#include <QMdiArea>
#include <functional>

class QMdiSubWindow;

// Creates the widget of a child window when none of its name exists yet.
using TChildFactory = std::function<QWidget*()>;

// The workspace of the main window. Its child windows are known by name, so
// that there is at most one window of each kind; a closed window is freed.
class TChildWindowArea : public QMdiArea {
    Q_OBJECT
public:
    explicit TChildWindowArea(QWidget* parent = nullptr);

    // Brings the window of that name forward, or creates it with the factory.
    // The mouse pointer shows that the program is busy meanwhile.
    QWidget* OpenChildWindow(const QString& name, const TChildFactory& factory);
    // Shows the child window of that name; false when none exists.
    bool ShowChildByName(const QString& name);
    QWidget* FindChild(const QString& name) const;

    int ChildCount() const;
    // The visible child windows in the frame's order.
    QList<QMdiSubWindow*> VisibleChildren() const;
    // Frees every visible named child window, last first, whatever its own close rules say.
    void FreeVisibleChildren();
    // Asks every child window to close, last first; each window may refuse.
    void CloseEachChild();

private:
    QMdiSubWindow* FindFrame(const QString& name) const;
};

// Closes a screen: inside the main window its frame closes, and frees the screen with it.
void CloseChildWindow(QWidget* window);
// Gives the frame around a screen a fixed size, a title bar with only the
// buttons asked for, and a place in the middle of the main window. Call it once
// the screen is shown; a screen outside the main window is left alone.
void FixChildFrame(QWidget* window, Qt::WindowFlags titleButtons);

// Shows the busy pointer while it lives, and restores the pointer also when an error passes.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
