#include "ReportViewUnit.h"

#include <QHeaderView>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Qt measures an item without its column's width, so a wrapping text would get
// the height of one line; this delegate measures it at the width it is drawn in.
class TColumnWrapDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QTreeView*>(option.widget);
        if (!view)
            return QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem inColumn = option;
        inColumn.rect = QRect(0, 0, view->columnWidth(index.column()), option.fontMetrics.height());
        return QStyledItemDelegate::sizeHint(inColumn, index);
    }

protected:
    // The other columns of a row of several lines stand beside its first line.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = (option->displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    }
};

} // namespace

void SetUpReportView(QTreeWidget* list, const QStringList& headers, const QList<int>& widths)
{
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    for (int column = 0; column < widths.size(); ++column) {
        if (widths[column] == RestOfWidth) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(column, QHeaderView::Interactive);
            header->resizeSection(column, widths[column]);
        }
    }
    // The chosen row stays marked while another control has the focus.
    QPalette palette = list->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(palette);
}

void WrapLongTexts(QTreeWidget* list)
{
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setUniformRowHeights(false);
    list->setItemDelegate(new TColumnWrapDelegate(list));
    // A column that gets wider or narrower changes how many lines its texts take.
    QObject::connect(list->header(), &QHeaderView::sectionResized, list, [list] { list->doItemsLayout(); });
}

QTreeWidgetItem* FocusedItem(const QTreeWidget* list)
{
    // Qt makes the first row current when the list gets the focus, without
    // selecting it; only a row the user selected counts as chosen.
    QTreeWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}
