#pragma once

class QApplication;
class TApplication;

// The program's title, language and font: the window system shows the title after
// every caption, and Qt's own dialogs speak Swedish.
void SetUpApplication(QApplication& application);
// Runs the program: the single-instance guard, the main window and the event loop.
// Returns the exit code.
int RunProgram(TApplication& application);
