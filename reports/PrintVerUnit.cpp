/*
 * Runs the voucher print window. It lists the logged-in person's invoices and lets the user tick
 * which voucher reports to produce, set the number of copies and choose preview, then prints,
 * previews or saves the ticked reports as one PDF. The ticks and the preview choice are read from
 * the SETTINGS section of the configuration file in the constructor and written back in the
 * destructor. The invoice list is filled when the window is first shown. An event filter on every
 * child handles Escape and Enter for the whole window.
 */
#include "PrintVerUnit.h"

#include "ChildWindowsUnit.h"
#include "ConfigFileUnit.h"
#include "EntryFieldsUnit.h"
#include "ErrorUnit.h"
#include "ApplicationUnit.h"
#include "HelpUnit.h"
#include "NamedWidgetUnit.h"
#include "Person_Class.h"
#include "PrintUtils.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "ReportPreviewUnit.h"
#include "ValdronaGuiUtils.h"
#include "VoucherReportsUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Configuration keys under SETTINGS, one for each check box.
const QString SumKey = QStringLiteral("SUMVERPRINT");
const QString DetKey = QStringLiteral("DETVERPRINT");
const QString AvsKey = QStringLiteral("AVSVERPRINT");
const QString HistoryKey = QStringLiteral("HISTVERPRINT");
const QString PreviewKey = QStringLiteral("PREVIEW");
// The help page used by both the Help button and F1.
constexpr int HelpContext = 204;
// The range the arrow buttons keep. A typed value is not clamped, and Copies accepts anything
// above 0.
constexpr int MinCopies = 1;
constexpr int MaxCopies = 100;

} // namespace

// A value whose digits give more than 0 counts as ticked: "1" ticks the box and "0" clears it.
bool ReadPrintChoice(const QString& key)
{
    return DigitsToInt(ReadIniString(GetIniFileName(), QStringLiteral("SETTINGS"), key)) > 0;
}

void WritePrintChoice(const QString& key, bool checked)
{
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), key, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

TPrintVerForm::TPrintVerForm(int preselectedInvoiceId, QWidget* parent)
    : QWidget(parent), m_preselectedInvoiceId(preselectedInvoiceId)
{
    setObjectName(QStringLiteral("PrintVerForm"));
    setWindowTitle(QStringLiteral("Skriv verifikation"));
    // Removes the minimise and maximise buttons from the window's frame.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint));
    // The controls must exist before the constructor sets the check boxes from the file.
    BuildControls();
    m_sumCheckBox->setChecked(ReadPrintChoice(SumKey));
    m_detCheckBox->setChecked(ReadPrintChoice(DetKey));
    m_avsCheckBox->setChecked(ReadPrintChoice(AvsKey));
    m_historyCheckBox->setChecked(ReadPrintChoice(HistoryKey));
    m_preview->setChecked(ReadPrintChoice(PreviewKey));
}

TPrintVerForm::~TPrintVerForm()
{
    // A configuration file that cannot be written must not stop the window from closing.
    try {
        WritePrintChoice(SumKey, m_sumCheckBox->isChecked());
        WritePrintChoice(DetKey, m_detCheckBox->isChecked());
        WritePrintChoice(AvsKey, m_avsCheckBox->isChecked());
        WritePrintChoice(HistoryKey, m_historyCheckBox->isChecked());
        WritePrintChoice(PreviewKey, m_preview->isChecked());
    } catch (const EError&) {
    }
}

void TPrintVerForm::BuildControls()
{
    m_label1 = new QLabel(QStringLiteral("Verifikation"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_verComboBox = new QComboBox(this);
    m_verComboBox->setObjectName(QStringLiteral("VerComboBox"));
    m_label1->setBuddy(m_verComboBox);

    m_groupBox1 = new QGroupBox(QStringLiteral(" Detaljnivå på verifikation "), this);
    m_groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    m_sumCheckBox = Named(new QCheckBox(QStringLiteral("Summerad utskrift"), m_groupBox1), "SumCheckBox");
    m_detCheckBox = Named(new QCheckBox(QStringLiteral("Detaljerad utskrift"), m_groupBox1), "DetCheckBox");
    m_avsCheckBox = Named(new QCheckBox(QStringLiteral("Avstämningslista"), m_groupBox1), "AvsCheckBox");
    m_historyCheckBox = Named(new QCheckBox(QStringLiteral("Historik"), m_groupBox1), "HistoryCheckBox");
    auto* boxes = new QVBoxLayout(m_groupBox1);
    boxes->addWidget(m_sumCheckBox);
    boxes->addWidget(m_detCheckBox);
    boxes->addWidget(m_avsCheckBox);
    boxes->addWidget(m_historyCheckBox);

    m_label2 = new QLabel(QStringLiteral("Antal kopior"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_noOfCopiesEdit = new TEntryField(this, TKeyFilter::DigitKeys);
    m_noOfCopiesEdit->setObjectName(QStringLiteral("NoOfCopiesEdit"));
    m_noOfCopiesEdit->setText(QStringLiteral("1"));
    // Three digits allow up to 999 copies when typed. The arrows pull any such value back into
    // 1..100, so 250 plus one step gives 100.
    m_noOfCopiesEdit->setMaxLength(3);
    // The field is as wide as five zeros in its own font.
    m_noOfCopiesEdit->setFixedWidth(m_noOfCopiesEdit->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    m_upDown1 = new QWidget(this);
    m_upDown1->setObjectName(QStringLiteral("UpDown1"));
    auto* up = new QToolButton(m_upDown1);
    up->setObjectName(QStringLiteral("UpDown1Up"));
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(m_upDown1);
    down->setObjectName(QStringLiteral("UpDown1Down"));
    down->setArrowType(Qt::DownArrow);
    // The two arrows together are as high as the field beside them.
    const QSize arrowSize(m_noOfCopiesEdit->sizeHint().height(), m_noOfCopiesEdit->sizeHint().height() / 2);
    up->setFixedSize(arrowSize);
    down->setFixedSize(arrowSize);
    auto* arrows = new QVBoxLayout(m_upDown1);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { StepCopies(1); });
    connect(down, &QToolButton::clicked, this, [this] { StepCopies(-1); });
    auto* copies = new QHBoxLayout;
    copies->addWidget(m_label2);
    copies->addWidget(m_noOfCopiesEdit);
    copies->addWidget(m_upDown1);
    copies->addStretch();

    m_preview = Named(new QCheckBox(QStringLiteral("Förhandsgranska"), this), "Preview");
    m_printButton = Named(new QPushButton(QStringLiteral("&Skriv"), this), "PrintButton");
    m_printButton->setDefault(true);
    m_savePdfButton = Named(new QPushButton(QStringLiteral("Spara som &PDF..."), this), "SavePdfButton");
    m_cancelButton = Named(new QPushButton(QStringLiteral("&Avbryt"), this), "CancelButton");
    m_helpButton = Named(new QPushButton(QStringLiteral("Hjälp"), this), "HelpButton");
    // Print and PDF run through RunGuarded; Cancel is connected directly.
    connect(m_printButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { PrintButtonClick(); }); });
    connect(m_savePdfButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { SavePdfButtonClick(); }); });
    connect(m_cancelButton, &QPushButton::clicked, this, &TPrintVerForm::CancelButtonClick);
    connect(m_helpButton, &QPushButton::clicked, this, [] { RunGuarded([] { ShowHelp(HelpContext); }); });
    // F1 in the main window opens the same page.
    SetHelpContext(*this, HelpContext);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_savePdfButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    buttons->addWidget(m_helpButton);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_label1, 0, 0);
    grid->addWidget(m_verComboBox, 1, 0);
    grid->addWidget(m_groupBox1, 2, 0);
    grid->addLayout(copies, 3, 0);
    grid->addWidget(m_preview, 4, 0);
    // The button column spans all five rows of the left-hand column.
    grid->addLayout(buttons, 0, 1, 5, 1);
    // The window takes its size from the layout and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The tab order of the design: the group first, the list late.
    QWidget::setTabOrder(m_sumCheckBox, m_detCheckBox);
    QWidget::setTabOrder(m_detCheckBox, m_avsCheckBox);
    QWidget::setTabOrder(m_avsCheckBox, m_historyCheckBox);
    QWidget::setTabOrder(m_historyCheckBox, m_noOfCopiesEdit);
    QWidget::setTabOrder(m_noOfCopiesEdit, m_preview);
    QWidget::setTabOrder(m_preview, m_printButton);
    QWidget::setTabOrder(m_printButton, m_savePdfButton);
    QWidget::setTabOrder(m_savePdfButton, m_cancelButton);
    QWidget::setTabOrder(m_cancelButton, m_verComboBox);
    QWidget::setTabOrder(m_verComboBox, up);
    QWidget::setTabOrder(up, down);
    QWidget::setTabOrder(down, m_helpButton);

    // The window sees the keys before its controls.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
}

void TPrintVerForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_filled is set before filling, so the query runs only on the first show, even when that
    // fill fails.
    if (!m_filled) {
        m_filled = true;
        RunGuarded([this] { FillInvoices(); });
    }
}

void TPrintVerForm::FillInvoices()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getInvoicesByPersonID.sql"));
    // Lists only the invoices of the person logged in.
    query.SetPlaceholder(QStringLiteral("{fkPersonID}"), GetLoginPerson().Id);
    query.OpenTemplate();
    // The list shows InvoiceNumber and keeps Invoice_ID as each item's data, which
    // SelectedInvoiceId reads back.
    FillComboBox(m_verComboBox, m_preselectedInvoiceId, query, QStringLiteral("InvoiceNumber"),
                 QStringLiteral("Invoice_ID"));
    // With no invoices, both Print and Save as PDF are disabled.
    m_printButton->setEnabled(m_verComboBox->count() > 0);
    m_savePdfButton->setEnabled(m_verComboBox->count() > 0);
}

int TPrintVerForm::SelectedInvoiceId() const
{
    // With no current item (index -1) the result is 0, not the data of a missing item.
    return m_verComboBox->currentIndex() < 0 ? 0 : m_verComboBox->currentData().toInt();
}

int TPrintVerForm::Copies() const
{
    const int copies = DigitsToInt(m_noOfCopiesEdit->text());
    // An empty field or 0 gives 1 copy; for example, "0" prints once.
    return copies <= 0 ? 1 : copies;
}

void TPrintVerForm::StepCopies(int step)
{
    // For example, "5" with step -1 becomes "4", and "1" with step -1 stays "1" because of the
    // lower bound.
    const int position = std::clamp(DigitsToInt(m_noOfCopiesEdit->text()) + step, MinCopies, MaxCopies);
    m_noOfCopiesEdit->setText(QString::number(position));
}

bool TPrintVerForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool altAlone = key->modifiers() == Qt::AltModifier;
        // Escape closes the window from any control, except when Alt alone is held with it.
        if (key->key() == Qt::Key_Escape && !altAlone) {
            CancelButtonClick();
            return true;
        }
        // Return or Enter on any control that is not a button moves focus to Print and clicks it
        // when it is enabled. The key is consumed even when Print is disabled. On a button the key
        // passes through, so that button reacts itself.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(watched)) {
            m_printButton->setFocus();
            if (m_printButton->isEnabled())
                m_printButton->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A preview ignores the copy count, which is set only for printing. ENoPrinterInstalled is caught
// per report, so each later report still runs and can show the same message. Other errors pass on
// to the caller's RunGuarded.
void TPrintVerForm::DoPrint(TValdronaReport& report)
{
    try {
        if (m_preview->isChecked()) {
            PreviewReport(report);
        } else {
            report.SetCopies(Copies());
            PrintReport(report);
        }
    } catch (const ENoPrinterInstalled&) {
        Prompt().Message(TMessageKind::Error, NoPrinterMessage, TButtons::OK);
    }
}

void TPrintVerForm::PrintButtonClick()
{
    // Nothing happens when the list is empty. The buttons are disabled then, but Enter still
    // reaches this method.
    if (m_verComboBox->count() == 0)
        return;
    const int invoiceId = SelectedInvoiceId();
    // Each ticked kind gets its own report, created and printed in turn; with nothing ticked,
    // nothing is printed.
    for (const TVoucherReportKind kind : CheckedKinds())
        DoPrint(*CreateVoucherReport(kind, invoiceId));
}

std::vector<TVoucherReportKind> TPrintVerForm::CheckedKinds() const
{
    std::vector<TVoucherReportKind> kinds;
    if (m_sumCheckBox->isChecked())
        kinds.push_back(TVoucherReportKind::Summarised);
    if (m_detCheckBox->isChecked())
        kinds.push_back(TVoucherReportKind::Detailed);
    if (m_avsCheckBox->isChecked())
        kinds.push_back(TVoucherReportKind::Reconciliation);
    if (m_historyCheckBox->isChecked())
        kinds.push_back(TVoucherReportKind::History);
    return kinds;
}

void TPrintVerForm::SavePdfButtonClick()
{
    if (m_verComboBox->count() == 0)
        return;
    const std::vector<TVoucherReportKind> kinds = CheckedKinds();
    // Unlike printing, saving with nothing ticked tells the user to choose.
    if (kinds.empty()) {
        ShowInformation(QStringLiteral("Välj vilka utskrifter som ska sparas."));
        return;
    }
    // The title uses the number shown in the list; for example, "123" gives "Verifikation 123" and
    // the suggested file "Verifikation 123.pdf".
    const QString title = QStringLiteral("Verifikation ") + m_verComboBox->currentText();
    const QString fileName = Prompt().SaveFileName(QStringLiteral("Spara som PDF"), {}, title + QStringLiteral(".pdf"),
                                                   QStringLiteral("PDF-filer (*.pdf)"));
    // An empty name means the save dialog was cancelled.
    if (fileName.isEmpty())
        return;
    // The ticked reports of the selected invoice go into one file. An EError is shown here, not
    // passed to RunGuarded.
    try {
        WriteVoucherReportsPdf(fileName, {SelectedInvoiceId()}, kinds, title);
    } catch (const EError& error) {
        ShowError(error.Message());
    }
}

void TPrintVerForm::CancelButtonClick()
{
    CloseChildWindow(this);
}
