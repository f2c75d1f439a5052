#pragma once

#include <QDialog>

class QComboBox;
class QRadioButton;
class TCard;
class TEntryField;

// "Kort": one card's name, the last four digits of its number, its holder, and
// whether it is a company card or the holder's private card. Whole card numbers
// are not kept: the number field takes four digits. It changes only the card it
// is given, which the caller stores.
class TEditCardForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditCardForm(QWidget* parent = nullptr);

    // True when "Spara" wrote the fields into the card.
    bool Execute(TCard& card);

private:
    void SaveButtonClick();

    TCard* m_card = nullptr;
    TEntryField* m_name;
    TEntryField* m_lastDigits;
    QComboBox* m_holder;
    QRadioButton* m_company;
    QRadioButton* m_private;
};
