#pragma once

class QCoreApplication;

// Qt's own windows (standard buttons, file, page-setup, print and preview dialogs,
// edit menus) in Swedish: Qt's Swedish catalogue of the installation (qtbase_sv,
// or the older, complete qt_sv where the distribution ships no qtbase_sv) and,
// above it, the texts that later Qt versions added and that catalogue lacks.
// Without a Swedish catalogue installed the added texts still apply.
void InstallSwedishQtTexts(QCoreApplication& application);
