/*
 * Lets the user set the export period and the current and previous fiscal years, and start the SIE
 * export, the control print or a PDF of the selection. The six date edits take their text from
 * settings named after them when the window is first shown. Leaving an edit reformats its date and
 * enables Save, and StoreDates writes the dates back and disables Save again. Every button click
 * runs through RunGuarded. While ExportButtonClick runs, m_exporting keeps the window open, and
 * ShowProgress builds a modal progress dialog on first use that is destroyed once the export ends.
 */
#include "SIEExportFormUnit.h"

#include "ApplicationUnit.h"
#include "ChildWindowsUnit.h"
#include "EntryFieldsUnit.h"
#include "ErrorUnit.h"
#include "HelpUnit.h"
#include "InvoiceListPrintFormUnit.h"
#include "NamedWidgetUnit.h"
#include "PromptUnit.h"
#include "SIESelectionUnit.h"
#include "QueryUnit.h"
#include "SIEExportProcedureUnit.h"
#include "SettingsUnit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int DateLength = 10;   // "yyyy-mm-dd"
constexpr int SIEExportHelpContext = 205;

// A text that is no date throws: DateEditExit catches EConvertError itself, while the button
// commands let it reach RunGuarded before anything starts.
TDateTime EditDate(const TEntryField* edit)
{
    return ParseDateEntry(edit->text());
}

// Set while an export runs: the window refuses to close meanwhile.
class TExportRunning {
public:
    explicit TExportRunning(bool& flag) : m_flag(flag) { m_flag = true; }
    // Runs on normal return and during unwinding, so an export that throws never leaves the window
    // unable to close.
    ~TExportRunning() { m_flag = false; }
    // A copy's destructor would clear the flag while the original still guards the export.
    TExportRunning(const TExportRunning&) = delete;
    TExportRunning& operator=(const TExportRunning&) = delete;

private:
    bool& m_flag;
};

} // namespace

TSIEExportForm::TSIEExportForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Exportera till SIE"));
    SetHelpContext(*this, SIEExportHelpContext);
    BuildControls();
}

TSIEExportForm::~TSIEExportForm() = default;

TEntryField* TSIEExportForm::AddDateEdit(const TSettingKey& setting)
{
    // The field is named after its setting, which LoadDates and StoreDates read and write.
    auto* edit = new TEntryField(this);
    edit->setObjectName(setting.Key());
    edit->setMaxLength(DateLength);
    edit->SetMoveOnEnter(false);
    // The width fits the widest date pattern plus 16 pixels for frame and margin.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16);
    // The edit is a child of the form, so the captured pointer lives as long as the connection.
    connect(edit, &TEntryField::Exited, this, [this, edit] { DateEditExit(edit); });
    return edit;
}

void TSIEExportForm::BuildControls()
{
    GroupBox2 = new QGroupBox(QStringLiteral(" Exportera "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Label5 = Named(new QLabel(QStringLiteral("Bokf.datum"), GroupBox2), "Label5");
    // The edits are parented to the form; adding them to the group's grid reparents them into the
    // group box.
    SIEEXPORTFROM = AddDateEdit(CompanySetting::ExportFrom);
    Label4 = Named(new QLabel(QStringLiteral("-"), GroupBox2), "Label4");
    SIEEXPORTTO = AddDateEdit(CompanySetting::ExportTo);
    auto* period = new QGridLayout(GroupBox2);
    period->addWidget(Label5, 0, 0);
    period->addWidget(SIEEXPORTFROM, 0, 1);
    period->addWidget(Label4, 0, 2);
    period->addWidget(SIEEXPORTTO, 0, 3);

    GroupBox1 = new QGroupBox(QStringLiteral(" Räkenskapsår "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1 = Named(new QLabel(QStringLiteral("Nuvarande"), GroupBox1), "Label1");
    YEARRARBEGIN = AddDateEdit(CompanySetting::YearBegin);
    YEARRAREND = AddDateEdit(CompanySetting::YearEnd);
    Label2 = Named(new QLabel(QStringLiteral("Föregående"), GroupBox1), "Label2");
    PREVIOUSYEARRARBEGIN = AddDateEdit(CompanySetting::PreviousYearBegin);
    PREVIOUSYEARRAREND = AddDateEdit(CompanySetting::PreviousYearEnd);
    auto* years = new QGridLayout(GroupBox1);
    years->addWidget(Label1, 0, 0);
    years->addWidget(YEARRARBEGIN, 0, 1);
    years->addWidget(new QLabel(QStringLiteral("-"), GroupBox1), 0, 2);
    years->addWidget(YEARRAREND, 0, 3);
    years->addWidget(Label2, 1, 0);
    years->addWidget(PREVIOUSYEARRARBEGIN, 1, 1);
    years->addWidget(new QLabel(QStringLiteral("-"), GroupBox1), 1, 2);
    years->addWidget(PREVIOUSYEARRAREND, 1, 3);
    // The edits of both groups stand in one column.
    const int labelWidth = qMax(Label1->sizeHint().width(), qMax(Label2->sizeHint().width(), Label5->sizeHint().width()));
    period->setColumnMinimumWidth(0, labelWidth);
    years->setColumnMinimumWidth(0, labelWidth);

    ExportButton = Named(new QPushButton(QStringLiteral("&Exportera"), this), "ExportButton");
    ExportButton->setDefault(true);
    PrintSIEExportButton = Named(new QPushButton(QStringLiteral("&Kontrollutskr."), this), "PrintSIEExportButton");
    // Stays disabled until SetControlPrint hands in a callback.
    PrintSIEExportButton->setEnabled(false);
    SavePdfButton = Named(new QPushButton(QStringLiteral("Spara som &PDF..."), this), "SavePdfButton");
    CancelButton = Named(new QPushButton(QStringLiteral("&Avbryt"), this), "CancelButton");
    SaveButton = Named(new QPushButton(QStringLiteral("&Spara"), this), "SaveButton");
    // Enabled only once a date edit is left with a valid date, and disabled again by StoreDates.
    SaveButton->setEnabled(false);
    // An error of a command is shown, and the window stays usable.
    const auto guarded = [this](QPushButton* button, void (TSIEExportForm::*click)()) {
        connect(button, &QPushButton::clicked, this, [this, click] { RunGuarded([this, click] { (this->*click)(); }); });
    };
    guarded(ExportButton, &TSIEExportForm::ExportButtonClick);
    guarded(PrintSIEExportButton, &TSIEExportForm::PrintSIEExportButtonClick);
    guarded(SavePdfButton, &TSIEExportForm::SavePdfButtonClick);
    guarded(CancelButton, &TSIEExportForm::CancelButtonClick);
    guarded(SaveButton, &TSIEExportForm::SaveButtonClick);

    auto* left = new QVBoxLayout;
    left->addWidget(GroupBox2);
    left->addWidget(GroupBox1);
    left->addStretch();
    auto* buttons = new QVBoxLayout;
    const QList<QPushButton*> column = {ExportButton, PrintSIEExportButton, SavePdfButton, CancelButton, SaveButton};
    int widest = 0;
    for (const QPushButton* button : column)
        widest = qMax(widest, button->sizeHint().width());
    for (QPushButton* button : column) {
        // Every button gets the widest hint plus 12 pixels, so the column has one width.
        button->setMinimumWidth(widest + 12);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left);
    whole->addLayout(buttons);

    QWidget* order[] = {SIEEXPORTFROM, SIEEXPORTTO, YEARRARBEGIN, YEARRAREND, PREVIOUSYEARRARBEGIN,
                        PREVIOUSYEARRAREND, ExportButton, PrintSIEExportButton, SavePdfButton, CancelButton,
                        SaveButton};
    // Links each widget to the next: eleven widgets give ten setTabOrder calls.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TSIEExportForm::SetControlPrint(TControlPrint print)
{
    m_controlPrint = std::move(print);
    // An empty std::function converts to false, so handing in an empty callback disables the
    // button again.
    PrintSIEExportButton->setEnabled(bool(m_controlPrint));
}

QList<TEntryField*> TSIEExportForm::DateEdits() const
{
    // The same order serves LoadDates and StoreDates; each edit's object name is its setting key.
    return {SIEEXPORTFROM, SIEEXPORTTO, YEARRARBEGIN, YEARRAREND, PREVIOUSYEARRARBEGIN, PREVIOUSYEARRAREND};
}

void TSIEExportForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown again, so without this guard a later
    // show would reload the settings over dates typed but not saved.
    if (m_shown)
        return;
    m_shown = true;
    LoadDates();
    // Fixed only after the dates are loaded, so the size hint reflects the final layout.
    setFixedSize(sizeHint());
    FixChildFrame(this, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SIEEXPORTFROM->setFocus();
}

void TSIEExportForm::LoadDates()
{
    for (TEntryField* edit : DateEdits())
        edit->setText(GetSetting(edit->objectName(), {}));
}

void TSIEExportForm::DateEditExit(TEntryField* edit)
{
    try {
        // On success the edit shows the date in its canonical form; on failure the typed text
        // stays, an error is shown and Save is not enabled.
        edit->setText(DateToText(EditDate(edit)));
    } catch (const EConvertError& error) {
        ShowError(error.Message());
        return;
    }
    SaveButton->setEnabled(true);
}

void TSIEExportForm::StoreDates()
{
    for (const TEntryField* edit : DateEdits())
        SetSetting(edit->objectName(), edit->text());
    // Save stays disabled until the next valid edit exit.
    SaveButton->setEnabled(false);
}

void TSIEExportForm::SaveButtonClick()
{
    // Takes focus from any date edit still being typed in before the dates are read.
    SaveButton->setFocus();
    StoreDates();
    ShowInformation(QStringLiteral("Datumen sparades."));
}

void TSIEExportForm::ExportButtonClick()
{
    ExportButton->setFocus();
    TSIEExportRequest request;
    // Both dates are parsed before the flag is set, so an invalid date aborts with nothing
    // started.
    request.FromDate = EditDate(SIEEXPORTFROM);
    request.ToDate = EditDate(SIEEXPORTTO);
    // The export itself decides when to call this, so the dates are not stored if it stops early.
    request.StoreDates = [this] { StoreDates(); };
    request.Progress = [this](int done, int total) { ShowProgress(done, total); };
    // Set for the whole call; closeEvent refuses to close while it holds.
    const TExportRunning running(m_exporting);
    try {
        RunSIEExport(request);
    } catch (...) {
        // The modal dialog is destroyed on failure too, then the error is rethrown so RunGuarded
        // shows it.
        m_progress.reset();
        throw;
    }
    m_progress.reset();
}

void TSIEExportForm::ShowProgress(int done, int total)
{
    if (!m_progress) {
        // Created on the first callback only, so the range keeps the total of that first call.
        m_progress = std::make_unique<QProgressDialog>(this);
        m_progress->setObjectName(QStringLiteral("SIEExportProgress"));
        m_progress->setWindowTitle(windowTitle());
        // Without a cancel button the export cannot be stopped halfway.
        m_progress->setCancelButton(nullptr);
        // Nothing else may start while the export lets the window repaint.
        m_progress->setWindowModality(Qt::ApplicationModal);
        // Zero minimum duration shows the dialog at once, even for a short export.
        m_progress->setMinimumDuration(0);
        m_progress->setRange(0, total);
        m_progress->show();
    }
    // With done 3 and total 40 the label reads "Faktura 3 av 40".
    m_progress->setLabelText(QStringLiteral("Faktura %1 av %2").arg(done).arg(total));
    m_progress->setValue(done);
    // The export runs on this thread, so events are processed here to let the dialog repaint.
    if (m_progress->isVisible())
        QCoreApplication::processEvents();
}

bool TSIEExportForm::PeriodHasInvoices(TDateTime fromDate, TDateTime toDate) const
{
    TValdrona_ADOQuery selection;
    // Opens the same period selection the export reads, to test whether it is empty.
    OpenSIESelection(selection, fromDate, toDate);
    if (selection.IsEmpty()) {
        ShowInformation(NothingToPrintInPeriodMessage);
        return false;
    }
    return true;
}

void TSIEExportForm::PrintSIEExportButtonClick()
{
    PrintSIEExportButton->setFocus();
    const TDateTime fromDate = EditDate(SIEEXPORTFROM);
    const TDateTime toDate = EditDate(SIEEXPORTTO);
    // The button is enabled only when m_controlPrint is set, so the callback is never empty here.
    if (PeriodHasInvoices(fromDate, toDate))
        m_controlPrint(fromDate, toDate);
}

void TSIEExportForm::SavePdfButtonClick()
{
    SavePdfButton->setFocus();
    const TDateTime fromDate = EditDate(SIEEXPORTFROM);
    const TDateTime toDate = EditDate(SIEEXPORTTO);
    if (!PeriodHasInvoices(fromDate, toDate))
        return;
    const QString fileName =
        Prompt().SaveFileName(QStringLiteral("Spara som PDF"), {},
                              ExportSelectionPdfTitle(fromDate, toDate) + QStringLiteral(".pdf"),
                              QStringLiteral("PDF-filer (*.pdf)"));
    // Another export may have taken the period's invoices while the dialog was open.
    if (!fileName.isEmpty() && !WriteExportSelectionPdf(fileName, fromDate, toDate))
        ShowInformation(NothingToPrintInPeriodMessage);
}

void TSIEExportForm::CancelButtonClick()
{
    CloseChildWindow(this);
}

void TSIEExportForm::closeEvent(QCloseEvent* event)
{
    if (m_exporting) {
        // The window stays open until the export has finished.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TSIEExportForm::keyPressEvent(QKeyEvent* event)
{
    // Escape with a modifier falls through to the base class; a plain Escape goes through the
    // Cancel button so its guarded handler runs.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelButton->click();
        return;
    }
    // The export is the window's default command.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ExportButton->isEnabled()) {
        // click() emits clicked, so the export also runs under RunGuarded.
        ExportButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
