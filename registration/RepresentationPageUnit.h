#pragma once

#include "RepresentationType_Class.h"

#include <QWidget>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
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
    void showEvent(QShowEvent* event) override;

private:
    void ShowInternalAccounts();
    // The rule of the chosen type and what its split would write now.
    void ShowSplitPreview();
    void RefreshRemainder();

    TCodingContext& m_context;
    QComboBox* m_representationType;
    TEntryField* m_numberOfPersons;
    TEntryField* m_extraAmount;
    TEntryField* m_internalAccount1Repr;
    TEntryField* m_internalAccount2Repr;
    TEntryField* m_internalAccount3Repr;
    QLabel* m_rule;
    QLabel* m_outcome;
    std::vector<TRepresentationRule> m_rules;   // of the types, in the order of the list
    double m_remainder = 0;                     // what the split would take, in SEK
};
