#include "ProgramEntryUnit.h"

#include "AdminDialogsUnit.h"
#include "ApplicationUnit.h"
#include "ConfigFileUnit.h"
#include "ErrorUnit.h"
#include "GuiPromptUnit.h"
#include "MainFormUnit.h"
#include "SingleInstanceUnit.h"
#include "SwedishQtTextsUnit.h"
#include "ValdronaConstantUnit.h"

#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <memory>

void SetUpApplication(QApplication& application)
{
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(ApplicationTitle));
    // The desktop finds the installed menu entry, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("se.valdrona.qvb"));
    // Qt's dialogs and widgets follow Swedish conventions (millimetres, Monday first),
    // whatever the desktop's locale.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    InstallSwedishQtTexts(application);
    QApplication::setFont(ProgramFont());
}

int RunProgram(TApplication& application)
{
    std::unique_ptr<TSingleInstanceGuard> guard;
    try {
        guard = std::make_unique<TSingleInstanceGuard>(QCoreApplication::applicationFilePath(), 1);
    } catch (const EError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    if (!guard->MayRun())
        return 0;

    SetUpApplication(application);
    TGuiPrompt prompt;
    // After the guard, so that only one copy makes the user's files. A failure is
    // shown, and the database dialog then shows what is missing.
    RunGuarded(PrepareFirstStart);
    TMainForm mainForm;
    prompt.SetAccountPicker(PickAccountWithForm);
    QObject::connect(guard.get(), &TSingleInstanceGuard::ActivationRequested, &mainForm,
                     [&mainForm] { BringProgramToFront(mainForm); });
    // Closing the main window ends the program, whatever other window is still open.
    QObject::connect(&mainForm, &TMainForm::Closed, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    mainForm.show();
    QTimer::singleShot(0, &mainForm, [&mainForm] { RunGuarded([&mainForm] { mainForm.StartUp(); }); });
    return application.exec();
}
