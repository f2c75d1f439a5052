#pragma once

#include "ListPageUnit.h"

#include <functional>

class QComboBox;
class QPushButton;
class TChartOfAccount;

// "Egen kontering": the own-coding accounts or the whole chart, edited in
// "Editera konto"; several chosen accounts change their VAT rate or their kind
// in one step, and a chart is imported from a SIE file.
class TAccountsPage : public TListPage {
    Q_OBJECT
public:
    TAccountsPage();
    // Starts with "Egen kontering" each time.
    void Shown() override;

signals:
    // An import may have set the company's name and special accounts.
    void ChartImported();

protected:
    void FillList(QTreeWidget* list) override;
    TValdrona* ObjectOfRow(const QTreeWidgetItem* item) const override;
    std::unique_ptr<TValdrona> NewObject() override;
    bool Edit(TValdrona& object) override;
    void Selected() override;

private:
    QWidget* BuildSelectedAccountsBox();
    bool OwnCodingShown() const;
    void SelectAccounts(const std::function<bool(const TChartOfAccount&)>& chosen);
    QList<int> SelectedAccountIds() const;
    void ChangeChosenAccounts(const std::function<void(const QList<int>&)>& change);
    void SetVatClick();
    void SetOwnCodingClick(bool ownAccount);
    void ImportCOAClick();

    QComboBox* m_accountType;
    QComboBox* m_selectedVat;
    QPushButton* m_setVat;
    QPushButton* m_setOwnCoding;
    QPushButton* m_clearOwnCoding;
    QPushButton* m_import;
};
