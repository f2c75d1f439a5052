#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs the action inside the modal loop of the dialog, once it is shown. A dialog
// that the action leaves open (a failed check) is closed, so no test hangs.
inline void WhenShown(QDialog& dialog, std::function<void()> action)
{
    QTimer::singleShot(0, &dialog, [&dialog, action] {
        QApplication::setActiveWindow(&dialog);
        QTRY_VERIFY(dialog.isActiveWindow());
        action();
        if (dialog.isVisible())
            dialog.done(-1);
    });
}
