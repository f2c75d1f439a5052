// The program itself, run by a test as a process of its own and driven by lines
// on standard input; each line is answered by one line on standard output:
//   "state"           -> "active=<window> modal=<dialog> focus=<window of the focus> main=<shown|hidden> help=<open|closed> title=<caption>"
//   "trigger <entry>" -> "ok": chooses the main window's menu entry of that name
//   "click <button>"  -> "ok": clicks the button of that name in the waiting dialog
//   "key <Escape>"    -> "ok": presses the key in the waiting dialog
//   "quit"            -> closes the main window
// The commands run once the answer is out, since they may open dialogs of their own.
#include "ApplicationUnit.h"
#include "HelpUnit.h"
#include "MainFormUnit.h"
#include "ProgramEntryUnit.h"

#include <QAbstractButton>
#include <QAction>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

void Say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

QByteArray NameOf(const QWidget* widget)
{
    return widget ? widget->objectName().toUtf8() : QByteArray("-");
}

TMainForm* MainForm()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TMainForm*>(window))
            return form;
    }
    return nullptr;
}

QByteArray State()
{
    const TMainForm* form = MainForm();
    const QWidget* focus = QApplication::focusWidget();
    return "active=" + NameOf(QApplication::activeWindow()) + " modal=" + NameOf(QApplication::activeModalWidget())
           + " focus=" + NameOf(focus ? focus->window() : nullptr)
           + " main=" + (form && form->isVisible() ? "shown" : "hidden")
           + " help=" + (OpenHelpViewer() && OpenHelpViewer()->isVisible() ? "open" : "closed")
           + " title=" + (form ? form->windowTitle().toUtf8() : QByteArray());
}

void Run(const QByteArray& command, const QByteArray& argument)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (command == "trigger" && MainForm())
        MainForm()->MenuEntry(QString::fromUtf8(argument))->trigger();
    else if (command == "click" && modal)
        QTest::mouseClick(modal->findChild<QAbstractButton*>(QString::fromUtf8(argument)), Qt::LeftButton);
    else if (command == "key" && modal && argument == "Escape")
        QTest::keyClick(modal, Qt::Key_Escape);
    else if (command == "quit" && MainForm())
        MainForm()->close();
}

void Handle(const QByteArray& line)
{
    const qsizetype blank = line.indexOf(' ');
    const QByteArray command = blank < 0 ? line : line.left(blank);
    const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1);
    if (command == "state") {
        Say(State());
        return;
    }
    if (command != "quit")
        Say("ok");
    QTimer::singleShot(0, [command, argument] { Run(command, argument); });
}

} // namespace

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (read <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, read);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            Handle(pending.left(end).trimmed());
            pending.remove(0, end + 1);
        }
    });
    return RunProgram(application);
}
