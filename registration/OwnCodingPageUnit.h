#pragma once

#include "CodingRulesUnit.h"

#include <QWidget>
#include <memory>
#include <vector>

class TAccountCode;
class TCodingContext;
class TChartOfAccount;
class TOwnCodingGrid;

// The page "Egen kontering": one grid row per own-coding account. Amounts typed
// here live in memory until the window closes; then SaveOwnCoding stores them
// as account codes of Type 2, one per account, and removes emptied rows.
class TOwnCodingPage : public QWidget {
    Q_OBJECT
public:
    explicit TOwnCodingPage(TCodingContext& context, QWidget* parent = nullptr);
    ~TOwnCodingPage() override;

    TOwnCodingGrid* Grid() const { return m_grid; }

    void FillOwnCodingGrid();
    // SEK held by the rows whose amount cell holds a number (stored or not).
    double GridAmount() const;
    void SaveOwnCoding();

private:
    struct TRow {
        std::unique_ptr<TChartOfAccount> Account;
        std::unique_ptr<TAccountCode> Code;
    };

    void StringGrid1Exit(int row, int column);
    void AcceptAmount(int row);
    void AcceptVat(int row);
    void ShowStoredCode(int row);

    TCodingContext& m_context;
    TOwnCodingGrid* m_grid;
    std::vector<TRow> m_rows;
    std::vector<TGridColumn> m_columns;
    std::vector<int> m_columnInternalAccounts;   // by column; 0 for the others
    TInternalAccountUse m_use;
    bool m_domestic = true;
    bool m_filling = false;
};
