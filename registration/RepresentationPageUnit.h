#pragma once

#include <QWidget>
#include <optional>

class QComboBox;
class TCodingContext;
class TEntryField;

// What the page "Representation" holds when the window is closed.
struct TRepresentationEntry {
    std::optional<int> NumberOfPersons;   // none: no representation
    int RepresentationTypeId = 0;         // 0: no type chosen (none defined)
    double ExtraAmount = 0;
    QString CostCentre;
    QString CostUnit;
    QString Project;
};

// The page "Representation": the fields that decide whether the purchase is an
// entertainment expense. They are only filled and edited here; the window runs
// or clears the split when it is closed.
class TRepresentationPage : public QWidget {
    Q_OBJECT
public:
    explicit TRepresentationPage(TCodingContext& context, QWidget* parent = nullptr);
    ~TRepresentationPage() override;

    void FillRepresentationTab();
    TRepresentationEntry Entry() const;
    QComboBox* TypeBox() const { return m_representationType; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowInternalAccounts();

    TCodingContext& m_context;
    QComboBox* m_representationType;
    TEntryField* m_numberOfPersons;
    TEntryField* m_extraAmount;
    TEntryField* m_internalAccount1Repr;
    TEntryField* m_internalAccount2Repr;
    TEntryField* m_internalAccount3Repr;
};
