/*
 * Helpers shared by the person and card editors. AddEditorRow puts a caption and its field on one
 * grid row. LayOutEditor places that grid above the "Spara" and "Avbryt" buttons and fixes the
 * editor's size, so it is called after every row has been added.
 */
#include "EditorLayoutUnit.h"

#include "ApplicationUnit.h"
#include "NamedWidgetUnit.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void AddEditorRow(QGridLayout* fields, int line, const QString& caption, QWidget* control)
{
    // The caption gets the control's parent, so the control must already have one.
    auto* label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    fields->addWidget(label, line, 0);
    fields->addWidget(control, line, 1, Qt::AlignLeft);
}

void LayOutEditor(QDialog& editor, QGridLayout* fields, const std::function<void()>& save)
{
    auto* saveButton = Named(new QPushButton(QStringLiteral("&Spara"), &editor), "SaveButton");
    auto* cancelButton = Named(new QPushButton(QStringLiteral("&Avbryt"), &editor), "CancelButton");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(&editor);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    editor.setFixedSize(editor.sizeHint());
    QObject::connect(saveButton, &QPushButton::clicked, &editor, [save] { RunGuarded(save); });
    QObject::connect(cancelButton, &QPushButton::clicked, &editor, &QDialog::reject);
}
