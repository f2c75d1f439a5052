/*
 * Shows, in a dialog, every logged change of one invoice. The constructor reads InvoiceHistory
 * once and adds one flat, read-only row per change in seven columns. It then sizes the columns and
 * selects the last row. The caption depends on whether any row was added. The list is never
 * refilled, so a change logged while the dialog is open does not appear. showEvent hands the
 * keyboard to the list.
 */
#include "HistoryFormUnit.h"

#include "HelpUnit.h"
#include "InvoiceHistoryUnit.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const int HistoryHelpContext = 214;

} // namespace

THistoryForm::THistoryForm(int invoiceId, const QString& invoiceNumber, QWidget* parent)
    : QDialog(parent), m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("HistoryForm"));
    setWindowTitle(QStringLiteral("Historik för verifikation ") + invoiceNumber);
    SetHelpContext(*this, HistoryHelpContext);

    m_list->setObjectName(QStringLiteral("HistoryList"));
    m_list->setHeaderLabels({QStringLiteral("Tid"), QStringLiteral("Av"), QStringLiteral("Vad"),
                             QStringLiteral("Ändring"), QStringLiteral("Fält"), QStringLiteral("Före"),
                             QStringLiteral("Efter")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMinimumSize(760, 360);
    // One top-level row per change, in the order InvoiceHistory returns them; constructing an item
    // with the tree as parent appends it, so no separate item list is kept.
    for (const TLoggedChange& change : InvoiceHistory(invoiceId)) {
        new QTreeWidgetItem(m_list, {LoggedTimeText(change), change.PersonName, LoggedRowName(change),
                                     ChangeKindName(change.Kind), change.Column, change.OldValue, change.NewValue});
    }
    for (int column = 0; column < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
    // The last, newest change starts as the current row; an empty history leaves no current item.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(m_list->topLevelItemCount() - 1));

    // The caption is chosen from the row count, so it must come after the loop; an empty history
    // reads as having no logged changes.
    auto* caption = new QLabel(m_list->topLevelItemCount() > 0
                                   ? QStringLiteral("Ändringar av verifikationen, äldst först:")
                                   : QStringLiteral("Inga ändringar av verifikationen är loggade."),
                               this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Stäng"));
    // Close emits rejected, so it ends the dialog the same way Esc does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
}

void THistoryForm::showEvent(QShowEvent* event)
{
    // The base handling runs first, then the window is activated before the list takes focus.
    QDialog::showEvent(event);
    // The list takes the keys, so that the arrows walk the changes at once.
    activateWindow();
    m_list->setFocus(Qt::ActiveWindowFocusReason);
}
