#pragma once

#include <QDialog>

class QTreeWidget;

// "Historik": every logged change of one voucher, its purchases, their coding
// lines and dimension values, oldest first: when, by whom, what, the field and
// its value before and after. It only shows; Esc closes it.
class THistoryForm : public QDialog {
    Q_OBJECT
public:
    THistoryForm(int invoiceId, const QString& invoiceNumber, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidget* m_list;
};
