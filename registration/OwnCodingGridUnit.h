#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>

// The string grid of the own-coding page: a fixed first column and header row,
// always in editing mode. Enter and Right move to the next cell (from the last
// cell of a row to column 1 of the next row, from the last row back to row 1);
// the amount columns take only amount keys, and "+" in the amount column asks
// for the remainder. Leaving a cell, by moving or by taking the focus away,
// reports the cell once.
class TOwnCodingGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TOwnCodingGrid(QWidget* parent = nullptr);

    // The text "+" puts into an amount cell.
    void SetRestText(std::function<QString()> restText) { m_restText = std::move(restText); }
    QString RestText() const { return m_restText ? m_restText() : QString(); }

    void GotoNextCell();
    // A cell of the grid as text (empty when it has no item).
    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);
    // The row captions of the fixed column.
    void SetFixedText(int row, const QString& text);

signals:
    void CellLeft(int row, int column);

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    std::function<QString()> m_restText;
};

// Creates the cell editors and reads their keys before the editor does.
class TOwnCodingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TOwnCodingDelegate(TOwnCodingGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    TOwnCodingGrid* m_grid;
};
