#pragma once

#include <QList>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

// Width of a report-view column that takes the rest of the list's width.
constexpr int RestOfWidth = -1;

// Sets a list up as a read-only report view: one header per column with its
// width in pixels (or RestOfWidth), no tree lines, whole-row selection of one
// item, the selection kept visible without the focus.
void SetUpReportView(QTreeWidget* list, const QStringList& headers, const QList<int>& widths);

// The item the user last clicked or reached with the arrow keys; nullptr when
// the user has not chosen one since the list was filled.
QTreeWidgetItem* FocusedItem(const QTreeWidget* list);
