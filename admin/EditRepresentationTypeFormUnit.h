#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TEntryField;
class TRepresentationType;

// "Editera representation": edits one representation type with its VAT code,
// its deductible amount, VAT base and flat VAT per person and its two accounts. Created once for the
// run and reused; it changes only the type it is given, which the caller saves.
class TEditRepresentationTypeForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditRepresentationTypeForm(QWidget* parent = nullptr);

    TEntryField* Representation_NameEdit;
    TEntryField* Representation_ShortNameEdit;
    TEntryField* Representation_MaxAmountEdit;
    TEntryField* Representation_VatBaseEdit;   // empty: the VAT base is the deductible amount
    TEntryField* Representation_FlatVatEdit;   // empty: VAT on the base at the rate
    TEntryField* Representation_Account1Edit;
    QLabel* Repr_AccountLabel1;
    TEntryField* Representation_Account2Edit;
    QLabel* Repr_AccountLabel2;
    QPushButton* SaveButton;
    QPushButton* Repr_CancelButton;
    QComboBox* Representation_VatCombo;

    void Prepare(TRepresentationType& type);
    // Prepare and show modally; true when "Spara" wrote the fields into the type.
    bool Execute(TRepresentationType& type);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AccountEditExit(TEntryField* edit, QLabel* label);
    bool CheckAmountEdit(TEntryField* edit, const QString& message);
    void SaveButtonClick();

    TRepresentationType* m_type = nullptr;
};
