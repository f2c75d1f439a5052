/*
 * Runs the "Övrig kontering" page: an entry row of seven fields above a list of the purchase's
 * stored account codes of type ctOther. Leaving the account looks it up or lets the user pick one.
 * Leaving the amount formats it and, for a domestic purchase, derives the VAT from the account's
 * rate. Leaving the last enabled of the text and internal-account fields checks the row and saves
 * it. Every change to stored lines goes through StoreGuarded and is followed by
 * FillOtherCodingList, which reloads the list and sum and notifies the shared coding context.
 */
#include "OtherCodingPageUnit.h"

#include "CodingContextUnit.h"
#include "AccountCode_Class.h"
#include "ApplicationUnit.h"
#include "ChartOfAccount_Class.h"
#include "ConnectionUnit.h"
#include "DimensionValueFieldUnit.h"
#include "CodingRulesUnit.h"
#include "EntryFieldsUnit.h"
#include "FieldLookUnit.h"
#include "InternalAccountValueUnit.h"
#include "PromptUnit.h"
#include "PurchaseRegistration_Class.h"
#include "QueryUnit.h"
#include "ValueConversionUnit.h"
#include "ValdronaGuiUtils.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Hidden list column holding each line's AccountCode_ID; Button6Click reads it to find the code to
// delete.
const int CodeKeyColumn = 3;

// Each entry field gets its key filter and exit mask, an object name, and SetMoveOnCtrlG(true).
TEntryField* NewEntry(QWidget* parent, const char* name, TKeyFilter filter, TExitMask mask = TExitMask::None)
{
    auto* field = new TEntryField(parent, filter, mask);
    field->setObjectName(QString::fromLatin1(name));
    field->SetMoveOnCtrlG(true);
    return field;
}

} // namespace

TOtherCodingPage::TOtherCodingPage(TCodingContext& context, QWidget* parent)
    : QWidget(parent), m_context(context),
      m_account(NewEntry(this, "Account", TKeyFilter::DigitKeys)),
      m_amount(NewEntry(this, "Amount", TKeyFilter::SignedAmountKeys)),
      m_vat(NewEntry(this, "Vat", TKeyFilter::SignedAmountKeys, TExitMask::Amount)),
      m_text(NewEntry(this, "Text", TKeyFilter::AnyKey)),
      m_internalAccount1(NewEntry(this, "InternalAccount1", TKeyFilter::AnyKey)),
      m_internalAccount2(NewEntry(this, "InternalAccount2", TKeyFilter::AnyKey)),
      m_internalAccount3(NewEntry(this, "InternalAccount3", TKeyFilter::AnyKey)),
      m_listView1(new QTreeWidget(this)), m_button6(new QPushButton(QStringLiteral("Radera (DEL)"), this)),
      m_sum(new QLabel(QStringLiteral("0,00"), this))
{
    setObjectName(QStringLiteral("TabSheet2"));
    for (TEntryField* field : {m_internalAccount1, m_internalAccount2, m_internalAccount3})
        TakeOnlyWritableDimensionValues(field);
    m_listView1->setObjectName(QStringLiteral("ListView1"));
    m_listView1->setColumnCount(4);
    m_listView1->setHeaderLabels({QStringLiteral("Konto"), QStringLiteral("Belopp"), QStringLiteral("Text"), QString()});
    m_listView1->setColumnHidden(CodeKeyColumn, true);
    m_listView1->setColumnWidth(0, 70);
    m_listView1->setColumnWidth(1, 70);
    m_listView1->setRootIsDecorated(false);
    m_listView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_button6->setObjectName(QStringLiteral("Button6"));
    m_button6->setAutoDefault(false);
    m_sum->setObjectName(QStringLiteral("OvrigKonterinRest"));
    m_sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    const QList<QPair<QString, TEntryField*>> entryRow = {
        {QStringLiteral("Konto"), m_account}, {QStringLiteral("Belopp"), m_amount}, {QStringLiteral("Moms"), m_vat},
        {QStringLiteral("Text"), m_text}, {QStringLiteral("Kostn.st"), m_internalAccount1},
        {QStringLiteral("Kostn.bärare"), m_internalAccount2}, {QStringLiteral("Projekt nr"), m_internalAccount3}};
    // Row 0 holds the captions and row 1 the fields, one column per field in entryRow order; the
    // same order drives the tab order below.
    for (int column = 0; column < entryRow.size(); ++column) {
        grid->addWidget(new QLabel(entryRow[column].first, this), 0, column);
        grid->addWidget(entryRow[column].second, 1, column);
    }
    // The text takes what the amounts and account numbers leave.
    const QList<int> widths = {56, 76, 66, 0, 66, 66, 66};
    // A width of 0 leaves the text field unfixed, so with the stretch on column 3 it takes the
    // spare width.
    for (int column = 0; column < widths.size(); ++column) {
        if (widths[column] > 0)
            entryRow[column].second->setFixedWidth(widths[column]);
    }
    grid->setColumnStretch(3, 1);
    grid->addWidget(m_listView1, 2, 0, 1, int(entryRow.size()));
    grid->addWidget(m_button6, 3, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Summa:"), this), 3, 4, Qt::AlignRight);
    grid->addWidget(m_sum, 3, 5);
    // Tab order runs along the entry row left to right, then to the list, then to the delete
    // button.
    for (int column = 0; column < entryRow.size(); ++column) {
        if (column > 0)
            setTabOrder(entryRow[column - 1].second, entryRow[column].second);
    }
    setTabOrder(m_internalAccount3, m_listView1);
    setTabOrder(m_listView1, m_button6);

    connect(m_account, &TEntryField::Exited, this, [this] { RunGuarded([this] { AccountExit(); }); });
    connect(m_amount, &TEntryField::Exited, this, [this] { RunGuarded([this] { AmountExit(); }); });
    // The VAT field has no exit handler, so leaving it never adds the line; only these four fields
    // can end a row.
    for (TEntryField* field : {m_text, m_internalAccount1, m_internalAccount2, m_internalAccount3})
        connect(field, &TEntryField::Exited, this, [this, field] { RunGuarded([this, field] { EntryFieldExit(field); }); });
    connect(m_button6, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button6Click(); }); });
    // The filter catches "+" in the amount and Delete in the list.
    m_amount->installEventFilter(this);
    m_listView1->installEventFilter(this);
}

bool TOtherCodingPage::eventFilter(QObject* watched, QEvent* event)
{
    // "+" fills the amount with the context's remaining amount and is swallowed, so the character
    // itself never reaches the field.
    if (watched == m_amount && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->text() == QStringLiteral("+")) {
        RunGuarded([this] { m_amount->setText(FloatToText(m_context.Rest())); });
        return true;
    }
    // Delete is handled on release, never with Alt held alone, and only while deleting is enabled.
    if (watched == m_listView1 && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only the active page of the window is visible.
        if (key->key() == Qt::Key_Delete && key->modifiers() != Qt::AltModifier && m_button6->isEnabled()
            && isVisible()) {
            RunGuarded([this] { Button6Click(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TOtherCodingPage::SetVatInUse(bool inUse)
{
    // CheckEntryRow demands a VAT amount only for a domestic purchase, so a disabled VAT field
    // does not block adding.
    m_vat->setEnabled(inUse);
    PaintFieldInactive(m_vat, !inUse);
}

void TOtherCodingPage::FillOtherCodingList()
{
    // The internal-account fields are enabled or disabled again on each reload.
    EnableInternalAccountFields(m_internalAccount1, m_internalAccount2, m_internalAccount3);
    m_listView1->clear();
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getAccountCodesByType.sql"));
    // Only codes of this purchase with type ctOther are listed.
    query.SetPlaceholder(QStringLiteral("{fkPurchaseRegistrationID}"), m_context.PurchaseId());
    query.SetPlaceholder(QStringLiteral("{Type}"), int(ctOther));
    query.OpenTemplate();
    TChartOfAccount account;
    for (query.First(); !query.Eof(); query.Next()) {
        auto* item = new QTreeWidgetItem(m_listView1);
        // When the account key cannot be loaded, the Konto column stays empty but the line still
        // shows amount and text.
        if (account.LoadById(query.FieldAsInteger(QStringLiteral("fkAccountNumber"))) > 0)
            item->setText(0, QString::number(account.AccountNumber));
        // The Belopp column shows ForeignAmount, the same value the entry row's amount is stored
        // as.
        item->setText(1, FloatToText(query.FieldAsFloat(QStringLiteral("ForeignAmount"))));
        item->setText(2, query.FieldAsText(QStringLiteral("ExtraText")));
        item->setText(CodeKeyColumn, QString::number(query.FieldAsInteger(QStringLiteral("AccountCode_ID"))));
    }
    ShowSum();
    // Both adding and deleting end here, so the context hears of every change.
    m_context.NotifyCodingChanged();
}

void TOtherCodingPage::ShowSum()
{
    // The sum comes from the purchase's coded amounts, not from adding up the list rows.
    m_sum->setText(FormatAmountFine(m_context.Purchase().CodedForeignAmountByType(ctOther)));
}

void TOtherCodingPage::AccountExit()
{
    if (m_account->text().isEmpty())
        return;
    // When a cost centre is in use, a valid account overwrites the cost centre field with the
    // context's default.
    const bool costCentre = InternalAccountInUse(1);
    TChartOfAccount account;
    // An unknown number opens the account picker; cancelling it or a failed load clears the field,
    // otherwise the picked account's number replaces the typed text.
    if (account.FindByAccountNumber(m_account->text()) <= 0) {
        const int picked = SelectAccount(true);
        if (picked <= 0 || account.LoadById(picked) <= 0) {
            m_account->clear();
            return;
        }
        m_account->setText(QString::number(account.AccountNumber));
    }
    if (costCentre)
        m_internalAccount1->setText(m_context.DefaultCostCentre());
}

void TOtherCodingPage::AmountExit()
{
    const QString typed = m_amount->text();
    if (typed.isEmpty())
        return;
    // Text that is no number sets no VAT but is still passed through FormatAmountEdit.
    if (IsFloatText(typed)) {
        if (m_context.IsDomestic()) {
            TChartOfAccount account;
            // An account that is not found gives a VAT rate of 0.
            const double rate = account.FindByAccountNumber(m_account->text()) > 0 ? account.Vat().VAT : 0;
            m_vat->setText(VatTextFromGross(m_vat->text(), rate, TextToFloat(typed)));
        } else {
            m_vat->clear();
        }
    }
    m_amount->setText(FormatAmountEdit(typed));
}

bool TOtherCodingPage::IsLastEnabledField(const TEntryField* field) const
{
    const QList<const TEntryField*> row = {m_text, m_internalAccount1, m_internalAccount2, m_internalAccount3};
    // Scans the fields to the right of this one; the line is added only when none of them is
    // enabled. Example: with the project field disabled, leaving the cost bearer field finds
    // nothing enabled after it and returns true.
    for (qsizetype i = row.indexOf(field) + 1; i < row.size(); ++i) {
        if (row[i]->isEnabled())
            return false;
    }
    return true;
}

void TOtherCodingPage::EntryFieldExit(TEntryField* field)
{
    if (field->isEnabled() && IsLastEnabledField(field))
        AddOtherCodingLine();
}

bool TOtherCodingPage::CheckEntryRow(int& accountId)
{
    TChartOfAccount account;
    // An empty account gives 0 without a lookup; the checks run account, amount, then VAT, and
    // only the first failure gets the focus.
    accountId = m_account->text().isEmpty() ? 0 : account.FindByAccountNumber(m_account->text());
    TEntryField* faulty = nullptr;
    if (accountId <= 0)
        faulty = m_account;
    else if (!IsFloatText(m_amount->text()))
        faulty = m_amount;
    else if (m_context.IsDomestic() && !IsFloatText(m_vat->text()))
        faulty = m_vat;
    if (!faulty)
        return true;
    Prompt().Beep();
    faulty->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TOtherCodingPage::HasPendingLine() const
{
    // Text or internal-account values alone do not count as a pending line.
    return !m_account->text().isEmpty() || !m_amount->text().isEmpty();
}

void TOtherCodingPage::DropPendingLine()
{
    ClearEntryRow();
}

void TOtherCodingPage::ClearEntryRow()
{
    for (TEntryField* field : {m_account, m_amount, m_vat, m_text, m_internalAccount1, m_internalAccount2, m_internalAccount3})
        field->clear();
}

bool TOtherCodingPage::StoreGuarded(const std::function<void()>& change)
{
    QString refused;
    {
        // The refusal check and the change run inside one transaction; Commit is called only when
        // nothing was refused.
        TTransaction transaction;
        refused = m_context.StoreRefusedReason();
        if (refused.isEmpty()) {
            change();
            transaction.Commit();
        }
    }
    if (refused.isEmpty())
        return true;
    // The error is shown after the transaction's scope has ended.
    ShowError(refused);
    return false;
}

bool TOtherCodingPage::AddOtherCodingLine()
{
    int accountId = 0;
    if (!CheckEntryRow(accountId)) {
        ShowSum();
        return false;
    }
    const bool domestic = m_context.IsDomestic();
    TAccountCode code;
    // The typed amount is kept as ForeignAmount rounded to two decimals (100.456 becomes 100.46);
    // Amount is its value converted by the context.
    code.ForeignAmount = RoundTo2(TextToFloat(m_amount->text()));
    code.Amount = m_context.SekValue(code.ForeignAmount);
    code.fkAccountNumber = accountId;
    code.fkPurchaseRegistrationID = m_context.PurchaseId();
    code.Type = ctOther;
    // A foreign purchase stores no VAT even if the field held text.
    code.VatAmount = domestic ? TextToFloat(m_vat->text()) : 0;
    code.ExtraText = m_text->text();
    // The code is saved before its three internal-account values are set, all in the same
    // transaction.
    if (!StoreGuarded([&] {
            code.Save();
            code.SetInternalAccountValue(InternalAccountId(1), m_internalAccount1->text());
            code.SetInternalAccountValue(InternalAccountId(2), m_internalAccount2->text());
            code.SetInternalAccountValue(InternalAccountId(3), m_internalAccount3->text());
        }))
        return false;
    // The list shows the new sum and status.
    FillOtherCodingList();
    // The row is cleared and the cursor moved to the account only after a successful store; on
    // failure the typed row stays.
    ClearEntryRow();
    m_account->setFocus(Qt::OtherFocusReason);
    return true;
}

void TOtherCodingPage::Button6Click()
{
    QTreeWidgetItem* item = m_listView1->currentItem();
    // A current item that is not selected is ignored.
    if (!item || !item->isSelected())
        return;
    const int key = item->text(CodeKeyColumn).toInt();
    // An empty or non-numeric key column gives 0 from toInt, so nothing is deleted.
    if (key < 1) {
        m_listView1->setFocus();
        return;
    }
    // The list is reloaded whether or not the delete was allowed.
    StoreGuarded([key] {
        TAccountCode code;
        if (code.LoadById(key) > 0)
            code.Delete();
    });
    FillOtherCodingList();
}
