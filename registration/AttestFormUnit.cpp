/*
 * Lists the vouchers waiting for one attester and lets the attester attest, return with a comment
 * or preview the selected one. Each voucher's invoice id is kept in a hidden last column and read
 * back by SelectedInvoiceId. Attest and return first ask AttestRefusal or ReturnRefusal and show
 * any refusal instead of acting. Each then rebuilds the list with Refresh, which keeps the cursor
 * on the same row number. ShowButtons enables the buttons only while a voucher is selected.
 */
#include "AttestFormUnit.h"

#include "ApplicationUnit.h"
#include "ApprovalUnit.h"
#include "AttestListUnit.h"
#include "CommandKeysUnit.h"
#include "HelpUnit.h"
#include "PromptUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const int AttestHelpContext = 212;
// The total column is right-aligned and stretched; the key column holds the invoice id and is
// hidden.
const int TotalColumn = 3;
const int KeyColumn = 4;
const int ButtonWidth = 130;
const int ColumnAir = 24;

} // namespace

TAttestForm::TAttestForm(int attesterId, TVoucherPreview preview, QWidget* parent)
    : QWidget(parent), m_attesterId(attesterId), m_showVoucher(std::move(preview))
{
    setObjectName(QStringLiteral("AttestForm"));
    setWindowTitle(QStringLiteral("Attestera"));
    SetHelpContext(*this, AttestHelpContext);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("VoucherList"));
    // One column more than KeyColumn, so the hidden key column exists.
    m_list->setColumnCount(KeyColumn + 1);
    m_list->setHeaderLabels({QStringLiteral("Ver.nr."), QStringLiteral("Ägare"), QStringLiteral("Fakt.datum"),
                             QStringLiteral("Totalbelopp"), QString()});
    m_list->setColumnHidden(KeyColumn, true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->headerItem()->setTextAlignment(TotalColumn, Qt::AlignRight | Qt::AlignVCenter);
    // Without this the hidden key column, being last, would take the spare width instead of the
    // total.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(TotalColumn, QHeaderView::Stretch);
    m_list->setMinimumSize(520, 240);

    auto* caption = new QLabel(QStringLiteral("Verifikationer som väntar på din attest:"), this);
    auto* left = new QVBoxLayout;
    left->addWidget(caption);
    left->addWidget(m_list, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(BuildButtons());
    setTabOrder(m_list, m_attest);
    setTabOrder(m_attest, m_return);
    setTabOrder(m_return, m_preview);

    ConnectButtons();
    Refresh();
    m_list->setFocus(Qt::OtherFocusReason);
}

QWidget* TAttestForm::BuildButtons()
{
    auto* panel = new QWidget(this);
    TButtonColumn buttons(panel, ButtonWidth);
    m_attest = buttons.Add(QStringLiteral("F2:"), "AttestButton", QStringLiteral("Attestera"));
    m_return = buttons.Add(QStringLiteral("F3:"), "ReturnButton", QStringLiteral("Returnera..."));
    m_preview = buttons.Add(QStringLiteral("F8:"), "PreviewButton", QStringLiteral("Förhandsgranska"));
    buttons.AddStretch();
    return panel;
}

void TAttestForm::ConnectButtons()
{
    connect(m_attest, &QPushButton::clicked, this, [this] { RunGuarded([this] { AttestClick(); }); });
    connect(m_return, &QPushButton::clicked, this, [this] { RunGuarded([this] { ReturnClick(); }); });
    connect(m_preview, &QPushButton::clicked, this, [this] { RunGuarded([this] { PreviewClick(); }); });
    // Enter on a voucher shows it, as a look comes before the attest.
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { RunGuarded([this] { PreviewClick(); }); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, &TAttestForm::ShowButtons);

    m_keys = new TCommandKeys(this);
    m_keys->AddButton(Qt::Key_F2, m_attest);
    m_keys->AddButton(Qt::Key_F3, m_return);
    m_keys->AddButton(Qt::Key_F8, m_preview);
}

void TAttestForm::Refresh()
{
    // No current item gives -1, which becomes the first row.
    const int row = std::max(0, m_list->indexOfTopLevelItem(m_list->currentItem()));
    m_list->clear();
    for (const TAttestRow& voucher : AttestRows(m_attesterId)) {
        // The invoice id goes into the hidden column as text.
        auto* item = new QTreeWidgetItem(m_list, {voucher.Number, voucher.Owner, voucher.Date, voucher.Total,
                                                  QString::number(voucher.InvoiceId)});
        item->setTextAlignment(TotalColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Fitted to their texts with some air, as the narrow names otherwise run into
    // the dates; the total takes the rest of the width.
    for (int column = 0; column < TotalColumn; ++column) {
        m_list->resizeColumnToContents(column);
        m_list->setColumnWidth(column, m_list->columnWidth(column) + ColumnAir);
    }
    if (const int count = m_list->topLevelItemCount(); count > 0)
        m_list->setCurrentItem(m_list->topLevelItem(std::min(row, count - 1)));
    // Called in any case, so an emptied list leaves the buttons disabled.
    ShowButtons();
}

void TAttestForm::ShowButtons()
{
    // No item, or an id of zero or less, counts as nothing selected; preview also needs a preview
    // function.
    const bool selected = SelectedInvoiceId() > 0;
    m_attest->setEnabled(selected);
    m_return->setEnabled(selected);
    m_preview->setEnabled(selected && m_showVoucher);
}

int TAttestForm::SelectedInvoiceId() const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    // Text that is not a number gives 0, which counts as no voucher.
    return item ? item->text(KeyColumn).toInt() : 0;
}

void TAttestForm::AttestClick()
{
    const int invoiceId = SelectedInvoiceId();
    // The list is rebuilt whether or not the attest was refused.
    if (const QString refusal = AttestRefusal(invoiceId, m_attesterId); !refusal.isEmpty())
        ShowError(refusal);
    else
        Attest(invoiceId, m_attesterId);
    Refresh();
    m_list->setFocus(Qt::OtherFocusReason);
}

void TAttestForm::ReturnClick()
{
    const int invoiceId = SelectedInvoiceId();
    QString comment;
    // Cancelling the question returns without checking or rebuilding; an empty comment is left to
    // ReturnRefusal.
    if (!Prompt().InputQuery(QStringLiteral("Returnera"),
                             QStringLiteral("Varför returneras verifikationen till ägaren?"), comment))
        return;
    if (const QString refusal = ReturnRefusal(invoiceId, m_attesterId, comment); !refusal.isEmpty())
        ShowError(refusal);
    else
        ReturnVoucher(invoiceId, m_attesterId, comment);
    Refresh();
    m_list->setFocus(Qt::OtherFocusReason);
}

void TAttestForm::PreviewClick()
{
    // Back in the list when the preview closes, to go on to the next voucher.
    m_list->setFocus(Qt::OtherFocusReason);
    // Enter on a voucher comes here too, so the id and the preview function are checked again.
    if (const int invoiceId = SelectedInvoiceId(); invoiceId > 0 && m_showVoucher)
        m_showVoucher(invoiceId);
}
