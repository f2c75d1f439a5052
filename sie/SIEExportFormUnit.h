#pragma once

#include "ValueConversionUnit.h"

#include <QWidget>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QProgressDialog;
class QPushButton;
class TEntryField;
struct TSettingKey;

// "Exportera till SIE": the period to export, the fiscal years of the file's
// header, the export itself and the control print of the selection, previewed
// or saved as PDF.
class TSIEExportForm : public QWidget {
    Q_OBJECT
public:
    explicit TSIEExportForm(QWidget* parent = nullptr);
    ~TSIEExportForm() override;

    // The printed list of what an export of the period would take; the reports
    // hand it in, since the screens do not link each other. Without it
    // "&Kontrollutskr." stays disabled.
    using TControlPrint = std::function<void(TDateTime fromDate, TDateTime toDate)>;
    void SetControlPrint(TControlPrint print);

    bool Exporting() const { return m_exporting; }

    QGroupBox* GroupBox2;
    QLabel* Label5;
    TEntryField* SIEEXPORTFROM;
    QLabel* Label4;
    TEntryField* SIEEXPORTTO;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    TEntryField* YEARRARBEGIN;
    TEntryField* YEARRAREND;
    QLabel* Label2;
    TEntryField* PREVIOUSYEARRARBEGIN;
    TEntryField* PREVIOUSYEARRAREND;
    QPushButton* ExportButton;
    QPushButton* PrintSIEExportButton;
    QPushButton* SavePdfButton;
    QPushButton* CancelButton;
    QPushButton* SaveButton;

    void ExportButtonClick();
    void PrintSIEExportButtonClick();
    void SavePdfButtonClick();
    void CancelButtonClick();
    void SaveButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    TEntryField* AddDateEdit(const TSettingKey& setting);
    // The six edits, each named after the setting it shows.
    QList<TEntryField*> DateEdits() const;
    void LoadDates();
    void DateEditExit(TEntryField* edit);
    void StoreDates();
    void ShowProgress(int done, int total);
    // True when an export of the period would take an invoice; otherwise tells
    // the user that there is nothing to print.
    bool PeriodHasInvoices(TDateTime fromDate, TDateTime toDate) const;

    TControlPrint m_controlPrint;
    std::unique_ptr<QProgressDialog> m_progress;
    bool m_exporting = false;
    bool m_shown = false;
};
