/*
 * Builds the "Representation" page of the coding window: a type list, a number of persons, an
 * extra amount and three internal-account fields in a form, with two labels showing the chosen
 * type's rule and the split it would make. FillRepresentationTab loads the types and their rules
 * in list order, so that the combo box and m_rules share indices, then fills the fields from the
 * purchase. Every edit of type, persons or extra amount, and every coding change while the page is
 * visible, redraws the preview from the remainder held in m_remainder. Entry reads the fields back
 * as a TRepresentationEntry.
 */
#include "RepresentationPageUnit.h"

#include "CodingContextUnit.h"
#include "AccountCode_Class.h"
#include "ApplicationUnit.h"
#include "CodingRulesUnit.h"
#include "DimensionValueFieldUnit.h"
#include "EntryFieldsUnit.h"
#include "FieldLookUnit.h"
#include "InternalAccountValueUnit.h"
#include "PurchaseRegistration_Class.h"
#include "QueryUnit.h"
#include "RepresentationType_Class.h"
#include "ValueConversionUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Makes an entry field with its key filter and object name. moveOnCtrlG goes straight to the
// field, and only the three internal-account fields pass true.
TEntryField* NewEntry(QWidget* parent, const char* name, TKeyFilter filter, bool moveOnCtrlG = false)
{
    auto* field = new TEntryField(parent, filter);
    field->setObjectName(QString::fromLatin1(name));
    field->SetMoveOnCtrlG(moveOnCtrlG);
    return field;
}

} // namespace

TRepresentationPage::TRepresentationPage(TCodingContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_representationType(new QComboBox(this)),
      m_numberOfPersons(NewEntry(this, "NumberOfPersons", TKeyFilter::DigitKeys)),
      m_extraAmount(NewEntry(this, "ExtraAmount", TKeyFilter::SignedAmountKeys)),
      m_internalAccount1Repr(NewEntry(this, "InternalAccount1Repr", TKeyFilter::AnyKey, true)),
      m_internalAccount2Repr(NewEntry(this, "InternalAccount2Repr", TKeyFilter::AnyKey, true)),
      m_internalAccount3Repr(NewEntry(this, "InternalAccount3Repr", TKeyFilter::AnyKey, true)),
      m_rule(new QLabel(this)), m_outcome(new QLabel(this))
{
    setObjectName(QStringLiteral("TabSheet1"));
    m_representationType->setObjectName(QStringLiteral("RepresentationType"));
    // The page filters the box's own key presses so that eventFilter can turn Return or Enter into
    // a move to the number of persons.
    m_representationType->installEventFilter(this);
    // Nobody plans a dinner for more than 9999 guests; the limit keeps the count an integer.
    m_numberOfPersons->setMaxLength(4);

    m_representationType->setMinimumWidth(260);
    m_numberOfPersons->setFixedWidth(60);
    m_extraAmount->setFixedWidth(100);
    // Each internal-account field is limited by TakeOnlyWritableDimensionValues to the dimension
    // values it may take.
    for (TEntryField* field : {m_internalAccount1Repr, m_internalAccount2Repr, m_internalAccount3Repr}) {
        field->setFixedWidth(120);
        TakeOnlyWritableDimensionValues(field);
    }
    auto* layout = new QFormLayout(this);
    // FieldsStayAtSizeHint keeps the fixed widths set above instead of stretching the fields
    // across the page.
    layout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    layout->setContentsMargins(8, 8, 8, 8);
    m_rule->setObjectName(QStringLiteral("RepresentationRule"));
    m_outcome->setObjectName(QStringLiteral("RepresentationOutcome"));
    // What the page tells, in the normal weight, apart from what is typed.
    for (QLabel* told : {m_rule, m_outcome}) {
        QFont normal = told->font();
        normal.setBold(false);
        told->setFont(normal);
    }
    layout->addRow(QStringLiteral("Representationstyp"), m_representationType);
    layout->addRow(QStringLiteral("Regel"), m_rule);
    layout->addRow(QStringLiteral("Antal Personer"), m_numberOfPersons);
    layout->addRow(QStringLiteral("Extra"), m_extraAmount);
    layout->addRow(QStringLiteral("Uppdelning"), m_outcome);
    layout->addRow(QStringLiteral("Kostn.st"), m_internalAccount1Repr);
    layout->addRow(QStringLiteral("Kostn.bärare"), m_internalAccount2Repr);
    layout->addRow(QStringLiteral("Projekt nr"), m_internalAccount3Repr);
    // The tab chain runs in the form's order from type to project and skips the two labels, which
    // take no input.
    setTabOrder(m_representationType, m_numberOfPersons);
    setTabOrder(m_numberOfPersons, m_extraAmount);
    setTabOrder(m_extraAmount, m_internalAccount1Repr);
    setTabOrder(m_internalAccount1Repr, m_internalAccount2Repr);
    setTabOrder(m_internalAccount2Repr, m_internalAccount3Repr);

    // An empty extra amount reads 0,00 once left.
    connect(m_extraAmount, &TEntryField::Exited, this,
            [this] { m_extraAmount->setText(FormatAmountEdit(m_extraAmount->text())); });
    // The figures follow every change, so the VAT is known before the window closes.
    connect(m_representationType, &QComboBox::currentIndexChanged, this, [this] { ShowSplitPreview(); });
    connect(m_numberOfPersons, &QLineEdit::textChanged, this, [this] { ShowSplitPreview(); });
    connect(m_extraAmount, &QLineEdit::textChanged, this, [this] { ShowSplitPreview(); });
    // Coding changes refresh the remainder only while the page is visible; a hidden page catches
    // up in showEvent.
    connect(&m_context, &TCodingContext::CodingChanged, this, [this] {
        if (isVisible())
            RunGuarded([this] { RefreshRemainder(); });
    });
}

TRepresentationPage::~TRepresentationPage() = default;

bool TRepresentationPage::eventFilter(QObject* watched, QEvent* event)
{
    // Return or Enter in the type box is swallowed (true) and focus goes to the number of persons;
    // every other key, and every other watched object, goes on to QWidget's handling.
    if (watched == m_representationType && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_numberOfPersons->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TRepresentationPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The remainder is read when the page is shown: the other pages may have
    // coded more since, and a hidden page need not follow them.
    RunGuarded([this] { RefreshRemainder(); });
}

void TRepresentationPage::FillRepresentationTab()
{
    TPurchaseRegistration& purchase = m_context.Purchase();
    // The box and m_rules are emptied together and then filled row by row from the same query, so
    // row i of the box has its rule at m_rules[i], which ShowSplitPreview relies on.
    m_representationType->clear();
    m_rules.clear();
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getRepresentationTypes.sql"));
    query.OpenTemplate();
    for (query.First(); !query.Eof(); query.Next()) {
        TRepresentationType type;
        type.LoadFromQuery(query);
        // The rule is pushed before the item is added: adding the first item changes the current
        // index and runs ShowSplitPreview, which must already find that rule in m_rules.
        m_rules.push_back(type.Rule());
        m_representationType->addItem(type.RepresentationTypeName, type.GetId());
    }
    // A stored type not in the list falls back to the first row; with no types at all the box
    // stays at index -1.
    const int chosen = m_representationType->findData(purchase.fkRepresentationTypeID);
    m_representationType->setCurrentIndex(chosen >= 0 ? chosen : 0);

    EnableInternalAccountFields(m_internalAccount1Repr, m_internalAccount2Repr, m_internalAccount3Repr);
    // With no stored type (id 0 or below) the persons field is left empty, so the preview shows no
    // split.
    m_numberOfPersons->setText(purchase.fkRepresentationTypeID <= 0 ? QString() : QString::number(purchase.NumberOfPersons));
    m_extraAmount->setText(FormatAmountText(purchase.ExtraAmount));
    ShowInternalAccounts();
    // The default cost centre is used only when the stored coding gave none and
    // ReadInternalAccountUse says cost centres are in use.
    if (m_internalAccount1Repr->text().isEmpty() && ReadInternalAccountUse().CostCentre)
        m_internalAccount1Repr->setText(m_context.DefaultCostCentre());
}

void TRepresentationPage::RefreshRemainder()
{
    // The remainder is what SplitFigures divides; it is read from the context here only, on show
    // and on coding changes.
    m_remainder = m_context.RepresentationRemainder();
    ShowSplitPreview();
}

void TRepresentationPage::ShowSplitPreview()
{
    const int index = m_representationType->currentIndex();
    // Index -1 (after clear, or with no types) or any index past m_rules empties both labels
    // instead of reading outside the vector.
    if (index < 0 || index >= int(m_rules.size())) {
        m_rule->clear();
        m_outcome->clear();
        return;
    }
    const TRepresentationRule& rule = m_rules[size_t(index)];
    m_rule->setText(RepresentationRuleText(rule));
    // When NumberOfPersonsOf yields no count, the rule still shows but the outcome line says there
    // is no split.
    const std::optional<int> persons = NumberOfPersonsOf(m_numberOfPersons->text());
    if (!persons) {
        m_outcome->setText(QStringLiteral("Ingen uppdelning utan antal personer"));
        return;
    }
    const QString extraText = m_extraAmount->text();
    // Extra text that IsFloatText rejects counts as 0 in the preview, so a half-typed amount still
    // shows a split.
    const double extra = IsFloatText(extraText) ? TextToFloat(extraText) : 0;
    m_outcome->setText(
        RepresentationOutcomeText(SplitFigures(rule, m_remainder, extra, *persons, m_context.IsDomestic())));
}

void TRepresentationPage::ShowInternalAccounts()
{
    TPurchaseRegistration& purchase = m_context.Purchase();
    TRepresentationType type;
    // The account code is searched by the type's deduction account; when the type does not load
    // (id 0 or below) the placeholder is 0.
    type.LoadById(purchase.fkRepresentationTypeID);
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getAccountCodesByAccountNumber.sql"));
    query.SetPlaceholder(QStringLiteral("{fkPurchaseRegistrationID}"), m_context.PurchaseId());
    query.SetPlaceholder(QStringLiteral("{fkAccountNumber}"), type.GetId() > 0 ? type.fkDeductionAccountNumber : 0);
    query.OpenTemplate();
    TAccountCode code;
    if (!query.IsEmpty()) {
        query.First();
        code.LoadFromQuery(query);
    }
    // Without a row the code keeps its default id; only an id above 0 counts as stored, and
    // otherwise all three fields are emptied.
    const bool stored = code.GetId() > 0;
    m_internalAccount1Repr->setText(stored ? code.InternalAccountValue(InternalAccountId(1)) : QString());
    m_internalAccount2Repr->setText(stored ? code.InternalAccountValue(InternalAccountId(2)) : QString());
    m_internalAccount3Repr->setText(stored ? code.InternalAccountValue(InternalAccountId(3)) : QString());
}

TRepresentationEntry TRepresentationPage::Entry() const
{
    TRepresentationEntry entry;
    entry.NumberOfPersons = NumberOfPersonsOf(m_numberOfPersons->text());
    // With no row chosen the type id is 0, the value TRepresentationEntry uses for no type chosen.
    entry.RepresentationTypeId = m_representationType->currentIndex() >= 0 ? m_representationType->currentData().toInt() : 0;
    entry.ExtraAmount = TextToFloat(m_extraAmount->text());
    // Surrounding spaces are dropped from the three internal-account values before they are handed
    // back.
    entry.CostCentre = m_internalAccount1Repr->text().trimmed();
    entry.CostUnit = m_internalAccount2Repr->text().trimmed();
    entry.Project = m_internalAccount3Repr->text().trimmed();
    return entry;
}
