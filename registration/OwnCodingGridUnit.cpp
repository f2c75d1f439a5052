/*
 * Makes a table widget behave as an always-editing coding grid. The delegate creates each cell
 * editor, tags it with its row and column, and reads its keys before the editor does. Enter,
 * Return and Right go to GotoNextCell. Single printable keys in the amount columns pass through
 * FilterGridAmountKey. When an editor closes, the grid reads those tags back and emits CellLeft
 * for that cell, and focusing the grid reopens an editor.
 */
#include "OwnCodingGridUnit.h"

#include "CodingRulesUnit.h"
#include "DimensionValueFieldUnit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Stored on each editor as dynamic properties, because closeEditor and eventFilter get only the
// editor widget and still need to know which cell it edits.
const char* const RowProperty = "gridRow";
const char* const ColumnProperty = "gridColumn";

// Only these two columns have their typed characters passed to FilterGridAmountKey, and only
// ocAmount reacts to "+".
bool IsAmountColumn(int column)
{
    return column == ocAmount || column == ocVat;
}

} // namespace

TOwnCodingGrid::TOwnCodingGrid(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("StringGrid1"));
    setItemDelegate(new TOwnCodingDelegate(this));
    // Any trigger opens an editor. With focusInEvent reopening one, the current cell is normally
    // being edited.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
}

QString TOwnCodingGrid::CellText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TOwnCodingGrid::SetCellText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* cell = item(row, column))
        cell->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

void TOwnCodingGrid::SetFixedText(int row, const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    // Looks like a fixed column: neither selectable nor editable, and never greyed.
    cell->setFlags(Qt::NoItemFlags);
    cell->setToolTip(text);   // a long account name is cut at the column's edge
    cell->setForeground(palette().color(QPalette::Active, QPalette::WindowText));
    cell->setBackground(palette().color(QPalette::Active, QPalette::Button));
    // Always placed in ocAccount. It replaces any item there, unlike SetCellText, which reuses an
    // existing item.
    setItem(row, ocAccount, cell);
}

// Moves one column right. Past the last column it restarts at ocAmount, skipping ocAccount, on the
// next row, and the last row wraps to row 0. For example, the last column of row 4 of 5 rows goes
// to (0, ocAmount).
void TOwnCodingGrid::GotoNextCell()
{
    if (rowCount() == 0)
        return;
    int row = currentRow();
    int column = currentColumn() + 1;
    if (column >= columnCount()) {
        column = ocAmount;
        row = row + 1 >= rowCount() ? 0 : row + 1;
    }
    setCurrentCell(row, column);
}

// The tags are read before the base call, which hands the editor back for release. Editors without
// both tags emit no CellLeft.
void TOwnCodingGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QVariant row = editor->property(RowProperty);
    const QVariant column = editor->property(ColumnProperty);
    QTableWidget::closeEditor(editor, hint);
    if (row.isValid() && column.isValid())
        emit CellLeft(row.toInt(), column.toInt());
}

// With no current cell, focus lands on the first amount cell. Otherwise the current cell's editor
// is reopened unless one is already open.
void TOwnCodingGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    if (!currentIndex().isValid() && rowCount() > 0 && columnCount() > ocAmount)
        setCurrentCell(0, ocAmount);
    else if (state() != EditingState && currentIndex().isValid())
        edit(currentIndex());
}

TOwnCodingDelegate::TOwnCodingDelegate(TOwnCodingGrid* grid) : QStyledItemDelegate(grid), m_grid(grid)
{
}

QWidget* TOwnCodingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    // The base editor for the item's data. Only line edits in internal-account columns,
    // ocFirstInternal and beyond, are limited by TakeOnlyWritableDimensionValues.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->setProperty(RowProperty, index.row());
    editor->setProperty(ColumnProperty, index.column());
    editor->setObjectName(QStringLiteral("StringGrid1Editor"));
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.column() >= ocFirstInternal)
        TakeOnlyWritableDimensionValues(line);
    return editor;
}

// The key is consumed in three cases: Enter, Return and Right, which move on; "+" in ocAmount; and
// a character FilterGridAmountKey rejects or replaces. Every other event goes to the base filter.
bool TOwnCodingDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Right) {
        m_grid->GotoNextCell();
        return true;
    }
    const int column = editor->property(ColumnProperty).toInt();
    const QString typed = key->text();
    // Keys without text, with several characters or non-printable ones, such as Backspace, reach
    // the editor unfiltered.
    if (!IsAmountColumn(column) || typed.size() != 1 || !typed.front().isPrint())
        return QStyledItemDelegate::eventFilter(object, event);
    // The whole amount text is replaced by the grid's remainder text. In ocVat, "+" goes through
    // the filter like any other key.
    if (column == ocAmount && typed == QStringLiteral("+")) {
        editor->setText(m_grid->RestText());
        return true;
    }
    const std::optional<QChar> taken = FilterGridAmountKey(editor->text(), typed.front());
    // An empty result drops the key, and a different character is inserted in its place. If the
    // same character comes back, the key goes on to the editor.
    if (taken && *taken != typed.front()) {
        editor->insert(QString(*taken));
        return true;
    }
    if (!taken)
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}
