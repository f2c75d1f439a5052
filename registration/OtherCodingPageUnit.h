#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class TCodingContext;
class TEntryField;

// The page "Övrig kontering": free coding lines typed in one entry row. A line
// is stored as an account code of Type 0 the moment its last enabled field is
// left, and the list below always shows what is stored.
class TOtherCodingPage : public QWidget {
    Q_OBJECT
public:
    explicit TOtherCodingPage(TCodingContext& context, QWidget* parent = nullptr);

    void FillOtherCodingList();
    // For a foreign purchase the VAT field is out of use.
    void SetVatInUse(bool inUse);
    TEntryField* AccountField() const { return m_account; }
    // The entry row holds an account or an amount not yet added as a line.
    bool HasPendingLine() const;
    // Adds it; false, with a beep and the cursor in the faulty field, when the
    // row is incomplete or nothing may be stored.
    bool AddPendingLine() { return AddOtherCodingLine(); }
    void DropPendingLine();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AccountExit();
    void AmountExit();
    void EntryFieldExit(TEntryField* field);
    bool IsLastEnabledField(const TEntryField* field) const;
    bool AddOtherCodingLine();
    void ClearEntryRow();
    // Runs a change of the stored lines unless nothing may be stored now.
    bool StoreGuarded(const std::function<void()>& change);
    bool CheckEntryRow(int& accountId);
    void Button6Click();
    void ShowSum();

    TCodingContext& m_context;
    TEntryField* m_account;
    TEntryField* m_amount;
    TEntryField* m_vat;
    TEntryField* m_text;
    TEntryField* m_internalAccount1;
    TEntryField* m_internalAccount2;
    TEntryField* m_internalAccount3;
    QTreeWidget* m_listView1;
    QPushButton* m_button6;
    QLabel* m_sum;
};
