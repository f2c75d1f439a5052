/*
 * Imports a card statement or an e-invoice file and shows its preview in a child window.
 * StartStatementImport asks for the file, reads it as an e-invoice when the bytes look like XML
 * and otherwise as CSV through a column profile, and hands the resulting TStatementImport to a new
 * form that owns it. The form draws one top-level item per voucher with one child per purchase,
 * each storing its voucher and purchase indices in item data roles so that edits in the tree map
 * back to the import. Ticks and number edits go to the import, after which totals, numbering and
 * the refusal notice are redrawn; "Importera" stores everything for the logged-in person and
 * closes the form.
 */
#include "StatementImportFormUnit.h"

#include "ApplicationUnit.h"
#include "ChildWindowsUnit.h"
#include "CsvProfileFormUnit.h"
#include "EInvoiceReaderUnit.h"
#include "ErrorUnit.h"
#include "HelpUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "StatementImportUnit.h"
#include "ValueConversionUnit.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString FormName = QStringLiteral("StatementImportForm");
const int ImportHelpContext = 213;
const int MaxTextWidth = 250;
// ColumnCount stays last so that it equals the number of real columns, used by setColumnCount and
// the column loops.
enum TColumn : int { NumberColumn, DateColumn, TextColumn, AmountColumn, ForeignColumn, CurrencyColumn, RateColumn,
                     NoteColumn, ColumnCount };
// Where an item keeps its voucher and purchase.
const int VoucherRole = Qt::UserRole;
// A voucher row stores -1 here and a purchase line its index in the voucher's Purchases;
// ItemChanged tells the two apart by the sign.
const int PurchaseRole = Qt::UserRole + 1;

QString DateText(const QDate& date)
{
    // Dates show in ISO form, year-month-day.
    return date.toString(Qt::ISODate);
}

// XML bytes go to the e-invoice reader; anything else is parsed as a CSV table. A profile that
// fits the table is used, else the user edits one; when none comes back, cancelled is set and an
// empty statement returned, which the caller must check before using it.
TStatement ReadChosenFile(const QByteArray& bytes, QWidget* parent, bool& cancelled)
{
    if (LooksLikeXml(bytes))
        return ReadEInvoice(bytes);
    const TCsvTable table = ReadCsvTable(bytes);
    std::optional<TCsvProfile> profile = FittingCsvProfile(table);
    if (!profile)
        profile = EditCsvProfile(table, parent);
    if (!profile) {
        cancelled = true;
        return {};
    }
    return ReadCsvStatement(table, *profile);
}

} // namespace

void StartStatementImport(TChildWindowArea& area, bool csv)
{
    // The csv flag only picks the dialog's title and filter; ReadChosenFile decides the format
    // from the bytes, so an XML file chosen in the CSV dialog is still read as an e-invoice.
    const QString fileName =
        csv ? Prompt().OpenFileName(QStringLiteral("Importera kortutdrag (CSV)"), QString(),
                                    QStringLiteral("Kortutdrag (*.csv *.txt);;Alla filer (*)"))
            : Prompt().OpenFileName(QStringLiteral("Importera e-faktura"), QString(),
                                    QStringLiteral("E-faktura (*.xml);;Alla filer (*)"));
    // An empty name means the dialog was closed without a file.
    if (fileName.isEmpty())
        return;
    std::unique_ptr<TStatementImport> import;
    // Reading, parsing and building the import report failure as EStatementError; the error is
    // shown and the function returns before any open preview is closed.
    try {
        const QByteArray bytes = ReadStatementBytes(fileName);
        bool cancelled = false;
        // A cancelled profile ends the import silently; otherwise the import gets the file name,
        // the SHA-256 of the same bytes that were parsed, and the statement moved in.
        TStatement statement = ReadChosenFile(bytes, &area, cancelled);
        if (cancelled)
            return;
        import = std::make_unique<TStatementImport>(fileName, StatementSHA256(bytes), std::move(statement));
    } catch (const EStatementError& error) {
        ShowError(QStringLiteral("Kortutdraget kan inte importeras.") + CRLF + error.Message());
        return;
    }
    // One preview at a time: the one of another file gives way.
    if (QWidget* open = area.FindChild(FormName))
        CloseChildWindow(open);
    // The form takes ownership of the import through the factory's move.
    area.OpenChildWindow(FormName, [&import] { return new TStatementImportForm(std::move(import)); });
}

TStatementImportForm::TStatementImportForm(std::unique_ptr<TStatementImport> import, QWidget* parent)
    : QWidget(parent), m_import(std::move(import))
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Importera kortutdrag"));
    SetHelpContext(*this, ImportHelpContext);

    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("Heading"));
    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("VoucherList"));
    List->setColumnCount(ColumnCount);
    List->setHeaderLabels({QStringLiteral("Ver.nr. / nota"), QStringLiteral("Datum"), QStringLiteral("Text"),
                           QStringLiteral("Belopp"), QStringLiteral("Utl. belopp"), QStringLiteral("Valuta"),
                           QStringLiteral("Kurs"), QStringLiteral("Anmärkning")});
    // The header right-aligns the three number columns, as AddVoucher does for each line's cells.
    for (const int column : {AmountColumn, ForeignColumn, RateColumn})
        List->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    List->setMinimumSize(820, 300);
    // Editing starts only by double click or the edit key, and only on items flagged editable,
    // which are the voucher rows.
    List->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    Notice = new QLabel(this);
    Notice->setObjectName(QStringLiteral("Notice"));
    Notice->setWordWrap(true);
    Notice->setStyleSheet(QStringLiteral("color: #b00000;"));
    ImportButton = new QPushButton(QStringLiteral("&Importera"), this);
    ImportButton->setObjectName(QStringLiteral("ImportButton"));
    CancelButton = new QPushButton(QStringLiteral("&Avbryt"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Escape presses "Avbryt", which closes the window without importing.
    CancelButton->setShortcut(QKeySequence(Qt::Key_Escape));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Notice, 1);
    buttons->addWidget(ImportButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    layout->addWidget(List, 1);
    layout->addLayout(buttons);

    // itemChanged also fires for the form's own setText and setCheckState calls; ItemChanged
    // ignores those while m_filling is raised.
    connect(List, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        RunGuarded([this, item, column] { ItemChanged(item, column); });
    });
    connect(ImportButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { ImportClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    Fill();
    List->setFocus(Qt::OtherFocusReason);
}

TStatementImportForm::~TStatementImportForm() = default;

void TStatementImportForm::Fill()
{
    // m_filling is raised while the tree is rebuilt, so the form's own changes to items don't
    // reach the import as user edits.
    m_filling = true;
    const TStatement& statement = m_import->Statement();
    QString heading = m_import->DocumentName() + QStringLiteral(" – ") + QFileInfo(m_import->FileName()).fileName();
    // The amount to pay shows only when the file states one, and the posting date is taken from
    // the first voucher only.
    if (statement.StatedTotal)
        heading += QStringLiteral(", att betala ") + OreText(*statement.StatedTotal);
    if (!m_import->Vouchers().empty())
        heading += QStringLiteral(", bokföringsdatum ") + DateText(m_import->Vouchers().front().DateOfPosting);
    Heading->setText(heading + QStringLiteral(".\nEtt köp som liknar ett som redan är registrerat på kortet tas bara med "
                                              "om du markerar det. Ver.nr. ändras med F2 eller dubbelklick."));
    // clear() drops every item, so each Fill, including the one after a card is chosen, rebuilds
    // the whole tree from the import.
    List->clear();
    for (size_t voucher = 0; voucher < m_import->Vouchers().size(); ++voucher)
        AddVoucher(voucher);
    List->expandAll();
    // m_filling is lowered before ShowVoucherTotals, which raises and lowers it itself.
    m_filling = false;
    ShowVoucherTotals();
    for (int column = 0; column < ColumnCount; ++column)
        List->resizeColumnToContents(column);
    // A long card name gives way to the remarks; the whole text shows in its tooltip.
    List->setColumnWidth(TextColumn, std::min(List->columnWidth(TextColumn), MaxTextWidth));
    ShowNotice();
}

void TStatementImportForm::AddVoucher(size_t index)
{
    const TImportVoucher& voucher = m_import->Vouchers()[index];
    auto* item = new QTreeWidgetItem(List);
    // A voucher row carries its voucher index and -1 as purchase, which marks it as a voucher in
    // ItemChanged.
    item->setData(NumberColumn, VoucherRole, int(index));
    item->setData(NumberColumn, PurchaseRole, -1);
    item->setText(NumberColumn, voucher.Number);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(DateColumn, DateText(voucher.InvoiceDate));
    QFont bold = item->font(NumberColumn);
    bold.setBold(true);
    for (int column = 0; column < ColumnCount; ++column)
        item->setFont(column, bold);
    if (voucher.Card.CardId > 0) {
        item->setText(TextColumn, voucher.Card.Caption());
        item->setToolTip(TextColumn, voucher.Card.Caption());
    } else {
        // The card the file names is not the company's: the user says which it is.
        auto* cards = new QComboBox(List);
        // The first entry carries id 0 and names the card the file gives, or "okänt" when it gives
        // none; each of the import's cards follows with its id.
        cards->setObjectName(QStringLiteral("CardBox%1").arg(index));
        cards->addItem(QStringLiteral("Välj kort (%1)").arg(voucher.FileCard.isEmpty() ? QStringLiteral("okänt")
                                                                                         : voucher.FileCard),
                       0);
        for (const TImportCard& card : m_import->Cards())
            cards->addItem(card.Caption(), card.CardId);
        List->setItemWidget(item, TextColumn, cards);
        // activated fires on the user's choice only; the chosen id, 0 for the first entry, goes to
        // ChooseCard and the tree is rebuilt.
        connect(cards, &QComboBox::activated, this, [this, index, cards](int) {
            RunGuarded([this, index, cards] {
                m_import->ChooseCard(index, cards->currentData().toInt());
                Fill();
            });
        });
    }
    // Lines are numbered among the included purchases only: included, excluded, included reads 1,
    // blank, 2.
    int number = 0;
    for (size_t at = 0; at < voucher.Purchases.size(); ++at) {
        const TImportPurchase& purchase = voucher.Purchases[at];
        auto* line = new QTreeWidgetItem(item);
        line->setData(NumberColumn, VoucherRole, int(index));
        line->setData(NumberColumn, PurchaseRole, int(at));
        // Purchase lines are checkable but not editable, so the edit key renames only vouchers.
        line->setFlags((line->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        line->setCheckState(NumberColumn, purchase.Included ? Qt::Checked : Qt::Unchecked);
        line->setText(NumberColumn, purchase.Included ? QString::number(++number) : QString());
        line->setText(DateColumn, DateText(purchase.Line.PurchaseDate));
        line->setText(TextColumn, purchase.Line.Text);
        line->setToolTip(TextColumn, purchase.Line.Text);
        line->setText(AmountColumn, OreText(purchase.Line.Amount));
        if (purchase.IsForeign()) {
            line->setText(ForeignColumn, OreText(purchase.ForeignAmount));
            line->setText(CurrencyColumn, purchase.Currency);
            // Four decimals say enough here; the purchase keeps the rate whole.
            line->setText(RateColumn, QString::number(purchase.ExchangeRate, 'f', 4).replace(u'.', u','));
        }
        QStringList notes;
        // Each registered purchase a line matches adds "Liknar …" to its note, and a line with any
        // match has the note in red.
        for (const TRegisteredPurchase& match : purchase.Matches)
            notes.append(QStringLiteral("Liknar ") + match.Caption());
        line->setText(NoteColumn, notes.join(QStringLiteral("; ")));
        line->setToolTip(NoteColumn, line->text(NoteColumn));
        if (!notes.isEmpty())
            line->setForeground(NoteColumn, QColor(0xb0, 0, 0));
        for (const int column : {AmountColumn, ForeignColumn, RateColumn})
            line->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Each voucher's total and count of purchases follow the ticks.
void TStatementImportForm::ShowVoucherTotals()
{
    m_filling = true;
    for (int row = 0; row < List->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = List->topLevelItem(row);
        // The voucher is found through the index stored on the item, not through its row.
        const TImportVoucher& voucher = m_import->Vouchers()[size_t(item->data(NumberColumn, VoucherRole).toInt())];
        item->setText(AmountColumn, OreText(voucher.Total()));
        item->setTextAlignment(AmountColumn, Qt::AlignRight | Qt::AlignVCenter);
        // Reads like "2 av 3 köp"; Total and IncludedCount come from the import, which ItemChanged
        // updates before this runs.
        item->setText(NoteColumn, QStringLiteral("%1 av %2 köp").arg(voucher.IncludedCount()).arg(voucher.Purchases.size()));
        // Numbering is redone from the check states in the tree, by the same rule as in
        // AddVoucher.
        int number = 0;
        for (int child = 0; child < item->childCount(); ++child) {
            QTreeWidgetItem* line = item->child(child);
            const bool included = line->checkState(NumberColumn) == Qt::Checked;
            line->setText(NumberColumn, included ? QString::number(++number) : QString());
        }
    }
    m_filling = false;
}

void TStatementImportForm::ShowNotice()
{
    // An empty refusal enables "Importera"; any refusal text shows in red and disables it.
    const QString refusal = m_import->Refusal();
    Notice->setText(refusal);
    ImportButton->setEnabled(refusal.isEmpty());
}

void TStatementImportForm::ItemChanged(QTreeWidgetItem* item, int column)
{
    // Changes made while filling, and any column but the first, are ignored.
    if (m_filling || column != NumberColumn)
        return;
    const size_t voucher = size_t(item->data(NumberColumn, VoucherRole).toInt());
    const int purchase = item->data(NumberColumn, PurchaseRole).toInt();
    // A negative purchase index marks a voucher row, whose edited text becomes its number;
    // otherwise the tick sets whether that purchase is included.
    if (purchase < 0)
        m_import->SetNumber(voucher, item->text(NumberColumn));
    else
        m_import->SetIncluded(voucher, size_t(purchase), item->checkState(NumberColumn) == Qt::Checked);
    ShowVoucherTotals();
    ShowNotice();
}

void TStatementImportForm::ImportClick()
{
    try {
        // On EStatementError the form stays open, the error is shown and the notice is read again
        // from the import; on success the import's summary is shown and the form closes.
        m_import->Import(GetLoginPerson().GetId());
    } catch (const EStatementError& error) {
        ShowError(error.Message());
        ShowNotice();
        return;
    }
    ShowInformation(m_import->ImportedText());
    CloseChildWindow(this);
}
