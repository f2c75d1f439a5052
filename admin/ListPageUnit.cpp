/*
 * A base page that lists stored objects in a tree, with new, edit and delete tool buttons above
 * it. Every handler runs guarded. Edit and New pass an object to Edit, and only when that returns
 * true is the object saved through Store and the list rebuilt by Fill. Delete works only on an
 * object whose CanDelete allows it, and only after the user confirms. FillList, ObjectOfRow,
 * NewObject, Edit and Selected supply the parts that differ for each list. An explanation label
 * appears below the list when the selected object is in use.
 */
#include "ListPageUnit.h"

#include "ApplicationUnit.h"
#include "NamedWidgetUnit.h"
#include "PromptUnit.h"
#include "ReportViewUnit.h"
#include "Valdrona_Class.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A flat tool button with a standard icon; the hint is both its tooltip and its accessible name.
QToolButton* SpeedButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap glyph)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(parent->style()->standardIcon(glyph));
    return button;
}

} // namespace

TListPage::TListPage(const TListPageNames& names, const TListPageTexts& texts, const QStringList& headers,
                     const QList<int>& widths)
    : m_texts(texts)
{
    setObjectName(QString::fromLatin1(names.Page));
    m_group = Named(new QGroupBox(texts.Group, this), names.Group);
    m_newButton = SpeedButton(m_group, QStringLiteral("New%1SpeedButton").arg(names.Stem), texts.NewHint,
                              QStyle::SP_FileIcon);
    m_editButton = SpeedButton(m_group, QStringLiteral("Edit%1SpeedButton").arg(names.Stem), texts.EditHint,
                               QStyle::SP_FileDialogDetailedView);
    m_deleteButton = SpeedButton(m_group, QStringLiteral("Delete%1SpeedButton").arg(names.Stem), texts.DeleteHint,
                                 QStyle::SP_TrashIcon);
    m_list = new QTreeWidget(m_group);
    m_list->setObjectName(QStringLiteral("%1ListView").arg(names.Stem));
    SetUpReportView(m_list, headers, widths);
    // Lets eventFilter catch Enter in the list.
    m_list->installEventFilter(this);
    // Says why the delete button is off, so that nobody has to guess.
    m_inUseLabel = Named(new QLabel(m_group), "InUseLabel");
    m_inUseLabel->setWordWrap(true);
    m_inUseLabel->hide();

    m_tools = new QHBoxLayout;
    for (QToolButton* button : {m_newButton, m_editButton, m_deleteButton})
        m_tools->addWidget(button);
    m_tools->addStretch();
    m_groupLayout = new QVBoxLayout(m_group);
    m_groupLayout->addLayout(m_tools);
    m_groupLayout->addWidget(m_list);
    m_groupLayout->addWidget(m_inUseLabel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { RunGuarded([this] { SelectionChanged(); }); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { EditClick(); }); });
    connect(m_editButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { EditClick(); }); });
    connect(m_newButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { NewClick(); }); });
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { DeleteClick(); }); });
}

// The list is reloaded each time the page is shown.
void TListPage::Shown()
{
    Fill();
}

void TListPage::Fill()
{
    // The delete button and the in-use note are reset before the rows are cleared;
    // SelectionChanged sets them again once a row is focused.
    m_deleteButton->setEnabled(false);
    m_inUseLabel->hide();
    m_list->clear();
    FillList(m_list);
}

TValdrona* TListPage::FocusedObject() const
{
    return ObjectOfRow(FocusedItem(m_list));
}

void TListPage::Store(TValdrona& object)
{
    object.Save();
}

QString TListPage::RowName(TValdrona& object) const
{
    return object.GetDisplayText();
}

void TListPage::SelectionChanged()
{
    TValdrona* object = FocusedObject();
    // Without a focused object, inUse is false, so the delete button is off and no note is shown.
    const bool inUse = object && !object->CanDelete();
    m_deleteButton->setEnabled(object && !inUse);
    m_inUseLabel->setText(inUse ? m_texts.InUse : QString());
    m_inUseLabel->setVisible(inUse);
    // Runs after the page's own updates, whatever the selection is.
    Selected();
}

void TListPage::EditClick()
{
    TValdrona* object = FocusedObject();
    // A cancelled edit stores nothing and leaves the list as it is.
    if (!object || !Edit(*object))
        return;
    Store(*object);
    Fill();
}

void TListPage::NewClick()
{
    // The new object lives only in this call; after Save, the list is rebuilt from what was
    // stored.
    const std::unique_ptr<TValdrona> object = NewObject();
    if (!Edit(*object))
        return;
    Store(*object);
    Fill();
}

void TListPage::DeleteClick()
{
    TValdrona* object = FocusedObject();
    if (!object)
        return;
    // CanDelete is asked again when the button is clicked, not taken from the selection.
    if (!object->CanDelete()) {
        ShowInformation(m_texts.InUse);
        return;
    }
    // The question shows the row's name in place of %1; No is the default, and only Yes deletes.
    if (Prompt().Message(TMessageKind::Confirmation, m_texts.DeleteQuestion.arg(RowName(*object)),
                         TButtons::YesNo, TAnswer::No)
        != TAnswer::Yes)
        return;
    object->Delete();
    Fill();
}

bool TListPage::eventFilter(QObject* watched, QEvent* event)
{
    // Enter opens the editor on the focused row, as a double click does.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { EditClick(); });
            // Returning true keeps Enter from the tree; every other event goes on as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
