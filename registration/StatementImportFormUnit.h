#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TChildWindowArea;
class TStatementImport;

// "Arkiv → Importera": asks for the file, reads it (a CSV file whose columns no
// profile of the company names first gets its profile), and opens the preview
// of its import. A file that cannot be imported is told and changes nothing.
void StartStatementImport(TChildWindowArea& area, bool csv);

// The preview of an import: the vouchers to be made, each with its purchases.
// A purchase that matches one registered on the card stands unticked beside it;
// a voucher whose card the company does not know gets its card chosen; the
// proposed voucher numbers may be changed. "Importera" stores it all.
class TStatementImportForm : public QWidget {
    Q_OBJECT
public:
    explicit TStatementImportForm(std::unique_ptr<TStatementImport> import, QWidget* parent = nullptr);
    ~TStatementImportForm() override;

    TStatementImport& Import() { return *m_import; }
    QTreeWidget* List = nullptr;
    QLabel* Heading = nullptr;
    QLabel* Notice = nullptr;
    QPushButton* ImportButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void Fill();
    void AddVoucher(size_t index);
    void ShowVoucherTotals();
    void ShowNotice();
    void ItemChanged(QTreeWidgetItem* item, int column);
    void ImportClick();

    std::unique_ptr<TStatementImport> m_import;
    bool m_filling = false;
};
