#pragma once

#include <QList>
#include <QStringList>
#include <QTreeWidgetItem>
#include <memory>

class QTreeWidget;

// Width of a report-view column that takes the rest of the list's width.
constexpr int RestOfWidth = -1;

// Sets a list up as a read-only report view: one header per column with its
// width in pixels (or RestOfWidth), no tree lines, whole-row selection of one
// item, the selection kept visible without the focus.
void SetUpReportView(QTreeWidget* list, const QStringList& headers, const QList<int>& widths);

// Lets the texts of a report view wrap within their columns, each row as high as
// its texts need, so that a long text is read whole instead of cut off.
void WrapLongTexts(QTreeWidget* list);

// The item the user last clicked or reached with the arrow keys; nullptr when
// the user has not chosen one since the list was filled.
QTreeWidgetItem* FocusedItem(const QTreeWidget* list);

// A row of a report view that owns the object it shows; the object is freed
// with the row, that is when the list is emptied or freed.
template <class T>
class TObjectItem : public QTreeWidgetItem {
public:
    TObjectItem(QTreeWidget* list, std::unique_ptr<T> object, const QStringList& texts)
        : QTreeWidgetItem(list, texts), Object(std::move(object))
    {
    }
    const std::unique_ptr<T> Object;
};

// The object a row of TObjectItem<T> holds; nullptr for no row or another kind of row.
template <class T>
T* ObjectOfItem(const QTreeWidgetItem* item)
{
    const auto* owning = dynamic_cast<const TObjectItem<T>*>(item);
    return owning ? owning->Object.get() : nullptr;
}
