#pragma once

#include <QString>

#include <functional>

class QDialog;
class QGridLayout;
class QWidget;

// The parts that the editors of persons and cards share.

// A caption, the buddy of its field, on one row of an editor's fields.
void AddEditorRow(QGridLayout* fields, int line, const QString& caption, QWidget* control);

// Lays the fields out above "&Spara" (which runs `save`, guarded) and "&Avbryt"
// (which closes the editor unchanged), and fixes the editor's size.
void LayOutEditor(QDialog& editor, QGridLayout* fields, const std::function<void()>& save);
