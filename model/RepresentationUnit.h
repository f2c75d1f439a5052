#pragma once

#include "AccountCode_Class.h"
#include "PurchaseRegistration_Class.h"
#include "RepresentationType_Class.h"

#include <QObject>
#include <memory>
#include <optional>

// The figures of one split, named as in the rule (R the remainder, E the extra
// amount, N the persons, P, B, S and r those of the type's rule):
// MaxVat = S × N with a flat VAT, else B × N × r/100; V the smaller of it and
// the VAT in R − E (0 abroad); D = P × N + V, at most R; ND = R − D. Then the
// lines as the split writes them, to the öre.
struct TRepresentationFigures {
    double MaxVat = 0;
    double VatInRemaining = 0;
    double DeductibleVat = 0;        // V
    double MaxDeductible = 0;        // P × N + V
    double DeductibleAmount = 0;     // D
    double NonDeductibleAmount = 0;  // ND
    double DeductibleLine = 0;       // always written
    double DeductibleLineVat = 0;
    double NonDeductibleLine = 0;    // written when above 0
};
TRepresentationFigures SplitFigures(const TRepresentationRule& rule, double remaining, double extraAmount,
                                    int numberOfPersons, bool local);

// Splits the uncoded part of one purchase into a deductible line with its
// reclaimable VAT and a non-deductible line (account codes of Type 1), by the
// number of persons and the rule of a representation type. Made for one run.
class TRepresentation : public QObject {
    Q_OBJECT
public:
    TRepresentation(QObject* owner, int representationTypeId, int purchaseId, double extraAmount,
                    int numberOfPersons);
    ~TRepresentation() override;

    // Internal-account values of the lines; trimmed, empty when not given.
    QString CostCentre;
    QString CostUnit;
    QString Project;

    // Raises "Fel: Inget öresavrundningskonto valt i inställningar." before any
    // change when the rounding account is not set.
    void Split();

    // The figures of the last run.
    double Remaining() const { return m_remaining; }
    TRepresentationFigures Figures();
    double MaxVat() { return Figures().MaxVat; }
    double VatInRemaining() { return Figures().VatInRemaining; }
    double DeductibleVat() { return Figures().DeductibleVat; }
    double MaxDeductible() { return Figures().MaxDeductible; }
    double DeductibleAmount() { return Figures().DeductibleAmount; }
    double NonDeductibleAmount() { return Figures().NonDeductibleAmount; }

    TPurchaseRegistration& Purchase();
    TRepresentationType& RepresentationType();

private:
    bool IsLocal();
    void WriteLine(double amount, double foreignAmount, int account, double vatAmount);
    void WriteInternalAccountValues(TAccountCode& code);

    const int m_representationTypeId;
    const int m_purchaseId;
    const double m_extraAmount;
    const int m_numberOfPersons;
    std::unique_ptr<TPurchaseRegistration> m_purchase;
    std::unique_ptr<TRepresentationType> m_representationType;
    double m_remaining = 0;
    std::optional<bool> m_local;
};
