#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class TCommandKeys;
class TOtherCodingPage;
class TOwnCodingPage;
class TPurchaseRegistration;
class TRepresentationPage;

// "Kontera nota": codes one stored purchase on three pages (representation,
// other coding lines, own-coding grid). It works on the purchase it was opened
// for until it is closed; closing stores the grid, runs or clears the
// representation split and, abroad, adds the rounding line.
class TAccountCodeForm : public QWidget {
    Q_OBJECT
public:
    enum TPage { pgRepresentation = 0, pgOtherCoding = 1, pgOwnCoding = 2 };

    explicit TAccountCodeForm(int purchaseId, QWidget* parent = nullptr);
    ~TAccountCodeForm() override;

    // Switches to the page and puts the focus on its first control.
    void ShowPage(int page);

    // What the pages share.
    int PurchaseId() const { return m_purchaseId; }
    TPurchaseRegistration& Purchase() { return *m_purchase; }
    bool IsDomestic();
    // The SEK value of an amount typed in the purchase's currency.
    double SekValue(double typed);
    // The part of the purchase not yet coded, in its currency.
    double GetRest();
    void ShowStatus();
    QString GetDefaultCostCentre();

    // "Återgå": true once the coding is stored and the window released; false
    // when the window stays open (the user was told why).
    bool Button5Click();
    void Button1Click();
    void Button2Click();
    void Button4Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildButtons();
    QWidget* BuildStatusLine();
    bool ApplyRepresentation();
    void AddRoundingDifference();
    void Release();
    void PreviewClick();

    const int m_purchaseId;
    std::unique_ptr<TPurchaseRegistration> m_purchase;
    bool m_released = false;

    QTabWidget* m_pageControl1 = nullptr;
    TRepresentationPage* m_representation = nullptr;
    TOtherCodingPage* m_otherCoding = nullptr;
    TOwnCodingPage* m_ownCoding = nullptr;
    QPushButton* m_button1 = nullptr;
    QPushButton* m_button2 = nullptr;
    QPushButton* m_button3 = nullptr;
    QPushButton* m_button4 = nullptr;
    QPushButton* m_button5 = nullptr;
    QPushButton* m_helpButton = nullptr;
    QLabel* m_rest = nullptr;
    QLabel* m_vernr = nullptr;
    QLabel* m_nota = nullptr;
    TCommandKeys* m_keys = nullptr;
};
