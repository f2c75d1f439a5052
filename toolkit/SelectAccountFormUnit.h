#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// "Välj konto": the whole chart of accounts, from which the user picks one.
// Created once for the run and reused; the list is refilled each time it is shown.
class TSelectAccountForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectAccountForm(QWidget* parent = nullptr);

    QTreeWidget* COAListView;
    QPushButton* CancelButton;
    QPushButton* OkButton;

    // Shows the picker modally; the key of the chosen account, or 0 when the
    // picker is closed with "Stäng" or with "Ok" while no account is chosen.
    int Execute();
    // The key of the account the user chose in the list; 0 when none.
    int ChosenAccountId() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillList();
};
