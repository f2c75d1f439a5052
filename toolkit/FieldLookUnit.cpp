/*
 * Helpers that give the screens their common look. PaintFieldInactive switches a field's base
 * colour between a fixed grey and the style's standard colour, and EnableInternalAccountFields
 * uses it alongside enabling or disabling each of the three internal-account fields. TButtonColumn
 * lays command buttons into a two-column grid on a panel, with the legend on the left and the
 * button on the right. It keeps a running row counter, so Add, AddGap and AddStretch each claim
 * the next grid row in the order they are called.
 */
#include "FieldLookUnit.h"

#include "EntryFieldsUnit.h"
#include "InternalAccountValueUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace {

// The classic inactive-caption-text grey.
const QColor InactiveFieldColour(212, 208, 200);

// The bold key legend before a command button ("F1:").
QLabel* NewKeyLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

void PaintFieldInactive(QWidget* field, bool inactive)
{
    QPalette palette = field->palette();
    // Restoring the style's standard base colour, not the palette's previous one, lets repeated
    // calls toggle back and forth without drifting.
    palette.setColor(QPalette::Base, inactive ? InactiveFieldColour : field->style()->standardPalette().color(QPalette::Base));
    field->setPalette(palette);
}

TButtonColumn::TButtonColumn(QWidget* panel, int minimumWidth)
    : m_panel(panel), m_grid(new QGridLayout(panel)), m_minimumWidth(minimumWidth)
{
    m_grid->setContentsMargins(0, 0, 0, 0);
}

QPushButton* TButtonColumn::Add(const QString& key, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, m_panel);
    button->setObjectName(QString::fromLatin1(name));
    // An auto-default button would take Enter in a dialog once it has the focus.
    button->setAutoDefault(false);
    // Takes the column's width or the caption's width plus 12 pixels, whichever is larger: with
    // 100 and a hint of 70 the result is 100; with a hint of 95 it is 107.
    button->setMinimumWidth(std::max(m_minimumWidth, button->sizeHint().width() + 12));
    if (!key.isEmpty())
        m_grid->addWidget(NewKeyLabel(key, m_panel), m_row, 0, Qt::AlignRight);
    // The legend and the button share one row, so only this placement advances the counter.
    m_grid->addWidget(button, m_row++, 1);
    return button;
}

void TButtonColumn::AddGap(int height)
{
    m_grid->setRowMinimumHeight(m_row++, height);
}

void TButtonColumn::AddStretch()
{
    m_grid->setRowStretch(m_row++, 1);
}

void EnableInternalAccountFields(TEntryField* costCentre, TEntryField* costUnit, TEntryField* project)
{
    // The fields of the internal accounts 1, 2 and 3, in their fixed order.
    TEntryField* const fields[] = {costCentre, costUnit, project};
    // Slots 1 to 3 map to array indices 0 to 2.
    for (int slot = 1; slot <= 3; ++slot) {
        TEntryField* const field = fields[slot - 1];
        const bool inUse = InternalAccountInUse(slot);
        field->setEnabled(inUse);
        PaintFieldInactive(field, !inUse);
    }
}
