#pragma once

#include "VoucherReportsUnit.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class TEntryField;
class TValdronaReport;

// "Skriv verifikation": previews or prints the summarised voucher, the detailed
// voucher and the reconciliation list of one of the logged-in person's
// invoices, or saves them as one PDF. The chosen reports and the preview choice
// are kept in the configuration file.
class TPrintVerForm : public QWidget {
    Q_OBJECT
public:
    // preselectedInvoiceId: the invoice open in the invoice window, or 0.
    explicit TPrintVerForm(int preselectedInvoiceId, QWidget* parent = nullptr);
    // Writes the check boxes back to the configuration file.
    ~TPrintVerForm() override;

    // The key of the selected invoice, 0 when the list is empty.
    int SelectedInvoiceId() const;
    // The copies to print: the digits of the field, at least 1.
    int Copies() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillInvoices();
    void PrintButtonClick();
    void SavePdfButtonClick();
    void CancelButtonClick();
    void StepCopies(int step);
    void DoPrint(TValdronaReport& report);
    // The reports whose check boxes are ticked, in printing order.
    std::vector<TVoucherReportKind> CheckedKinds() const;

    int m_preselectedInvoiceId;
    bool m_filled = false;
    QLabel* m_label1;
    QComboBox* m_verComboBox;
    QGroupBox* m_groupBox1;
    QCheckBox* m_sumCheckBox;
    QCheckBox* m_detCheckBox;
    QCheckBox* m_avsCheckBox;
    QCheckBox* m_historyCheckBox;
    QLabel* m_label2;
    TEntryField* m_noOfCopiesEdit;
    QWidget* m_upDown1;
    QCheckBox* m_preview;
    QPushButton* m_printButton;
    QPushButton* m_savePdfButton;
    QPushButton* m_cancelButton;
    QPushButton* m_helpButton;
};

// The configuration keys of the check boxes (section SETTINGS).
bool ReadPrintChoice(const QString& key);
void WritePrintChoice(const QString& key, bool checked);
