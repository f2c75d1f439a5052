/*
 * Builds the own-coding grid with one row per account that the chart-of-accounts query returns.
 * Each row is paired with a TRow holding that account and its own-coding TAccountCode, taken from
 * the stored codes when one exists. m_rows is indexed like the grid rows. The grid's CellLeft
 * signal drives AcceptAmount and AcceptVat, which write into the in-memory code and push the grid
 * total to the context. SaveOwnCoding later stores or deletes each code. m_filling is set during
 * FillOwnCodingGrid so that the many cell writes there neither update the context nor accept
 * amounts.
 */
#include "OwnCodingPageUnit.h"

#include "CodingContextUnit.h"
#include "AccountCode_Class.h"
#include "ApplicationUnit.h"
#include "ChartOfAccount_Class.h"
#include "InternalAccountValueUnit.h"
#include "OwnCodingGridUnit.h"
#include "QueryUnit.h"
#include "ValueConversionUnit.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QVBoxLayout>
#include <map>

TOwnCodingPage::TOwnCodingPage(TCodingContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_grid(new TOwnCodingGrid(this))
{
    setObjectName(QStringLiteral("TabSheet3"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_grid);
    // The remainder comes from the context, formatted as text, at the moment "+" is typed.
    m_grid->SetRestText([this] { return FloatToText(m_context.Rest()); });
    // The remainder counts what the grid holds now, stored or not.
    connect(m_grid, &QTableWidget::cellChanged, this, [this] {
        // Without this guard every cell the fill writes would recompute the total. The fill sets
        // the total once at its end instead.
        if (!m_filling)
            m_context.SetGridAmount(GridAmount());
    });
    connect(m_grid, &TOwnCodingGrid::CellLeft, this, [this](int row, int column) {
        // StringGrid1Exit runs inside RunGuarded.
        RunGuarded([this, row, column] { StringGrid1Exit(row, column); });
    });
}

TOwnCodingPage::~TOwnCodingPage() = default;

void TOwnCodingPage::FillOwnCodingGrid()
{
    m_filling = true;
    m_use = ReadInternalAccountUse();
    m_columns = OwnCodingColumns(m_use);
    // Looked up once: every cell of an internal-account column needs its key.
    m_columnInternalAccounts.clear();
    for (const TGridColumn& column : m_columns)
        m_columnInternalAccounts.push_back(column.InternalAccountSlot > 0 ? InternalAccountId(column.InternalAccountSlot) : 0);
    // Read once per fill and used only by ShowStoredCode. AcceptAmount and AcceptVat ask the
    // context again.
    m_domestic = m_context.IsDomestic();
    // The rows are drawn once, at the end of the fill.
    m_grid->setUpdatesEnabled(false);
    m_grid->clearContents();
    // m_rows is cleared along with the grid so both stay the same length.
    m_rows.clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(int(m_columns.size()));
    QStringList captions;
    for (const TGridColumn& column : m_columns)
        captions << column.Caption;
    m_grid->setHorizontalHeaderLabels(captions);
    m_grid->setColumnWidth(ocAccount, 160);
    // The amounts and internal accounts are narrow; the text takes the rest.
    m_grid->setColumnWidth(ocAmount, 76);
    m_grid->setColumnWidth(ocVat, 64);
    for (int column = ocFirstInternal; column < int(m_columns.size()); ++column)
        m_grid->setColumnWidth(column, 64);
    m_grid->horizontalHeader()->setSectionResizeMode(ocText, QHeaderView::Stretch);

    // The stored own-coding lines of the purchase, the first per account, read
    // in one query rather than one per account.
    TValdrona_ADOQuery codes;
    codes.LoadTemplate(QStringLiteral("getAccountCodesByType.sql"));
    codes.SetPlaceholder(QStringLiteral("{fkPurchaseRegistrationID}"), m_context.PurchaseId());
    codes.SetPlaceholder(QStringLiteral("{Type}"), int(ctOwn));
    codes.OpenTemplate();
    // Keyed by account id. try_emplace keeps the first code of an account, and later ones with the
    // same account are not shown and are discarded when the map goes out of scope.
    std::map<int, std::unique_ptr<TAccountCode>> stored;
    for (codes.First(); !codes.Eof(); codes.Next()) {
        auto code = std::make_unique<TAccountCode>();
        code->LoadFromQuery(codes);
        stored.try_emplace(code->fkAccountNumber, std::move(code));
    }

    TValdrona_ADOQuery accounts;
    accounts.LoadTemplate(QStringLiteral("getChartOfAccountsWithNoAccountGroupsRelation.sql"));
    accounts.OpenTemplate();
    // Sized from RecordCount before the loop. row advances with each Next, so grid row i matches
    // m_rows[i].
    m_grid->setRowCount(accounts.RecordCount());
    int row = 0;
    for (accounts.First(); !accounts.Eof(); accounts.Next(), ++row) {
        // Other windows repaint during a long fill; typed keys and clicks wait
        // until the grid is complete.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        TRow& entry = m_rows.emplace_back();
        entry.Account = std::make_unique<TChartOfAccount>();
        entry.Account->LoadFromQuery(accounts);
        m_grid->SetFixedText(row, accounts.FieldAsText(QStringLiteral("AccountName")));
        const auto code = stored.find(entry.Account->GetId());
        // A matched code is moved out of the map. Any other account gets a new TAccountCode, and
        // ShowStoredCode runs only when GetId() is above 0.
        entry.Code = code != stored.end() ? std::move(code->second) : std::make_unique<TAccountCode>();
        // Every editable cell gets an item, so CellText and SetCellText always find one.
        for (int column = ocAmount; column < int(m_columns.size()); ++column)
            m_grid->SetCellText(row, column, QString());
        if (entry.Code->GetId() > 0)
            ShowStoredCode(row);
    }
    m_grid->setUpdatesEnabled(true);
    m_filling = false;
    // Called after m_filling is cleared, because the cellChanged handler skipped every change made
    // during the fill.
    m_context.SetGridAmount(GridAmount());
}

void TOwnCodingPage::ShowStoredCode(int row)
{
    TAccountCode& code = *m_rows[row].Code;
    // A domestic purchase shows the SEK amount; otherwise the stored foreign amount is shown.
    m_grid->SetCellText(row, ocAmount, FloatToText(m_domestic ? code.Amount : code.ForeignAmount));
    m_grid->SetCellText(row, ocVat, FloatToText(code.VatAmount));
    m_grid->SetCellText(row, ocText, code.ExtraText);
    for (int column = ocFirstInternal; column < int(m_columns.size()); ++column)
        m_grid->SetCellText(row, column, code.InternalAccountValue(m_columnInternalAccounts[column]));
}

// The cell text only decides whether a row counts. The value summed is Code->Amount, the SEK
// amount AcceptAmount last stored, not the number now in the cell.
double TOwnCodingPage::GridAmount() const
{
    double sum = 0;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (IsFloatText(m_grid->CellText(row, ocAmount)))
            sum += m_rows[row].Code->Amount;
    }
    return sum;
}

void TOwnCodingPage::StringGrid1Exit(int row, int column)
{
    // Ignores events during a fill and cells outside m_rows. Only ocAmount and ocVat do anything.
    if (m_filling || row < 0 || row >= int(m_rows.size()))
        return;
    if (column == ocAmount)
        AcceptAmount(row);
    else if (column == ocVat)
        AcceptVat(row);
}

void TOwnCodingPage::AcceptAmount(int row)
{
    const QString amountText = m_grid->CellText(row, ocAmount);
    // Non-numeric text leaves the code and the cells as they are.
    if (!IsFloatText(amountText))
        return;
    TRow& entry = m_rows[row];
    const bool domestic = m_context.IsDomestic();
    const double typed = TextToFloat(amountText);
    if (domestic)
        m_grid->SetCellText(row, ocVat, VatTextFromGross(m_grid->CellText(row, ocVat), entry.Account->Vat().VAT, typed));
    else
        m_grid->SetCellText(row, ocVat, QStringLiteral("0"));

    TAccountCode& code = *entry.Code;
    // ForeignAmount always holds the typed value rounded to 2 decimals, and Amount is its SEK
    // value from the context, for domestic purchases too.
    code.ForeignAmount = RoundTo2(typed);
    code.Amount = m_context.SekValue(code.ForeignAmount);
    code.fkAccountNumber = entry.Account->GetId();
    code.fkPurchaseRegistrationID = m_context.PurchaseId();
    code.Type = ctOwn;
    code.VatAmount = domestic ? TextToFloat(m_grid->CellText(row, ocVat)) : 0;
    // A cost centre in use and an empty first internal cell get the context's default cost centre.
    if (m_use.CostCentre && m_grid->CellText(row, ocFirstInternal).isEmpty())
        m_grid->SetCellText(row, ocFirstInternal, m_context.DefaultCostCentre());
    // The cells are rewritten in the fine amount format. These writes also fire cellChanged, and
    // the explicit total and notification follow.
    m_grid->SetCellText(row, ocAmount, FormatAmountFine(code.ForeignAmount));
    m_grid->SetCellText(row, ocVat, FormatAmountFine(code.VatAmount));
    m_context.SetGridAmount(GridAmount());
    m_context.NotifyCodingChanged();
}

void TOwnCodingPage::AcceptVat(int row)
{
    const QString vatText = m_grid->CellText(row, ocVat);
    if (!IsFloatText(vatText))
        return;
    TAccountCode& code = *m_rows[row].Code;
    // Only a domestic purchase keeps a typed VAT. Otherwise it is forced back to 0 in both the
    // code and the cell.
    if (m_context.IsDomestic()) {
        code.VatAmount = TextToFloat(vatText);
        m_grid->SetCellText(row, ocVat, FormatAmountFine(code.VatAmount));
    } else {
        code.VatAmount = 0;
        m_grid->SetCellText(row, ocVat, QStringLiteral("0"));
    }
}

void TOwnCodingPage::SaveOwnCoding()
{
    // Rows with a nonzero number are saved, with the text and then each internal-account value
    // written after Save. A row that is empty, non-numeric or zero, and whose code has an id, is
    // deleted.
    for (int row = 0; row < int(m_rows.size()); ++row) {
        TAccountCode& code = *m_rows[row].Code;
        const QString amountText = m_grid->CellText(row, ocAmount);
        if (IsFloatText(amountText) && TextToFloat(amountText) != 0) {
            code.ExtraText = m_grid->CellText(row, ocText);
            code.Save();
            for (int column = ocFirstInternal; column < int(m_columns.size()); ++column)
                code.SetInternalAccountValue(m_columnInternalAccounts[column], m_grid->CellText(row, column));
        } else if (code.GetId() > 0) {
            code.Delete();
            // The id goes back to 0, so a later SaveOwnCoding does not delete the code again.
            code.SetId(0);
        }
    }
}
