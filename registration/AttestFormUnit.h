#pragma once

#include "FieldLookUnit.h"

#include <QWidget>

class QPushButton;
class QTreeWidget;
class TCommandKeys;

// "Attestera": the vouchers waiting for the logged-in person's attest. The
// selected one is attested (F2), returned to its owner with a comment (F3) or
// shown as the detailed voucher (F8); the list is read again after each step.
class TAttestForm : public QWidget {
    Q_OBJECT
public:
    // `preview` shows the detailed voucher of an invoice (none: F8 stays off).
    TAttestForm(int attesterId, TVoucherPreview preview, QWidget* parent = nullptr);

    // Reads the waiting vouchers again, keeping the selection where it can.
    void Refresh();

private:
    QWidget* BuildButtons();
    void ConnectButtons();
    void ShowButtons();
    // The key of the selected voucher; 0 when none is.
    int SelectedInvoiceId() const;

    void AttestClick();
    void ReturnClick();
    void PreviewClick();

    int m_attesterId;
    TVoucherPreview m_showVoucher;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_attest = nullptr;
    QPushButton* m_return = nullptr;
    QPushButton* m_preview = nullptr;
    TCommandKeys* m_keys = nullptr;
};
