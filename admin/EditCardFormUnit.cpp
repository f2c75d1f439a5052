/*
 * Edits one TCard in a modal dialog. Execute fills the fields from the card, runs the dialog and
 * drops the card pointer afterwards. SaveButtonClick, wired through LayOutEditor, checks the
 * fields and writes them into the card and accepts only when all of them pass. The number field
 * holds four digits, and only those are stored.
 */
#include "EditCardFormUnit.h"

#include "ApplicationUnit.h"
#include "EditorLayoutUnit.h"
#include "CardsPageUnit.h"
#include "Card_Class.h"
#include "EntryFieldsUnit.h"
#include "NamedWidgetUnit.h"
#include "PersonsPageUnit.h"
#include "PromptUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {
constexpr int CardNameLength = 50;
constexpr int DigitsKept = 4;
// The fkCardTypeID stored for a company card; the private value is PrivateCardType.
constexpr int CompanyCardType = 1;
} // namespace

TEditCardForm::TEditCardForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditCardForm"));
    setWindowTitle(QStringLiteral("Kort"));
    setFont(ProgramFont());
    m_name = Named(new TEntryField(this), "CardNameEdit");
    m_name->setMaxLength(CardNameLength);
    m_lastDigits = Named(new TEntryField(this, TKeyFilter::DigitKeys), "LastDigitsEdit");
    m_lastDigits->setFixedWidth(50);
    // Someone who types or pastes the whole number keeps its last four digits,
    // which are the ones the field asks for.
    connect(m_lastDigits, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires only for user edits, so the setText below does not re-enter this
        // handler.
        if (text.size() > DigitsKept)
            m_lastDigits->setText(LastFourDigits(text));
    });
    m_holder = Named(new QComboBox(this), "HolderCombo");
    m_company = Named(new QRadioButton(QStringLiteral("Företagskort"), this), "CompanyCardRadio");
    m_private = Named(new QRadioButton(QStringLiteral("Privatkort"), this), "PrivateCardRadio");

    auto* fields = new QGridLayout;
    AddEditorRow(fields, 0, QStringLiteral("Namn"), m_name);
    AddEditorRow(fields, 1, QStringLiteral("Kortnummer, fyra sista siffrorna"), m_lastDigits);
    AddEditorRow(fields, 2, QStringLiteral("Innehavare"), m_holder);
    m_name->setMinimumWidth(200);
    m_holder->setMinimumWidth(200);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_company);
    kinds->addWidget(m_private);
    kinds->addStretch();
    fields->addLayout(kinds, 3, 1);
    LayOutEditor(*this, fields, [this] { SaveButtonClick(); });
}

bool TEditCardForm::Execute(TCard& card)
{
    m_card = &card;
    m_name->setText(card.CardName);
    m_lastDigits->setText(LastFourDigits(card.CardNumber));
    m_holder->clear();
    // The holder list is rebuilt on each run, so persons added since the last use appear.
    for (const TPersonName& person : PersonNames())
        m_holder->addItem(person.Name, person.Id);
    // findData gives -1 for a holder who is not in the list, and qMax turns that into the first
    // person.
    m_holder->setCurrentIndex(qMax(0, m_holder->findData(card.fkPersonID)));
    (card.IsPrivate() ? m_private : m_company)->setChecked(true);
    m_name->setFocus();
    const bool saved = exec() == QDialog::Accepted;
    // Cleared so that a save click with no card being edited returns at once.
    m_card = nullptr;
    return saved;
}

void TEditCardForm::SaveButtonClick()
{
    if (!m_card)
        return;
    const QString name = m_name->text().trimmed();
    const QString digits = m_lastDigits->text().trimmed();
    // The checks run in field order and stop at the first failure, so one warning is shown at a
    // time.
    QWidget* wrong = nullptr;
    if (name.isEmpty()) {
        ShowWarning(QStringLiteral("Skriv kortets namn."));
        wrong = m_name;
    } else if (digits.size() != DigitsKept) {
        ShowWarning(QStringLiteral("Skriv kortnummrets fyra sista siffror. Hela kortnummret sparas inte."));
        wrong = m_lastDigits;
    } else if (m_holder->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Välj kortets innehavare."));
        wrong = m_holder;
    }
    if (wrong) {
        // The dialog stays open with the field to correct.
        wrong->setFocus();
        return;
    }
    m_card->CardName = name;
    // Only the four digits are stored.
    m_card->CardNumber = digits;
    m_card->fkPersonID = m_holder->currentData().toInt();
    m_card->fkCardTypeID = m_private->isChecked() ? PrivateCardType : CompanyCardType;
    accept();
}
