#include "SettingsFormUnit.h"

#include "AccountFieldsUnit.h"
#include "AdminDialogsUnit.h"
#include "ApplicationUnit.h"
#include "ChartImportUnit.h"
#include "ChartOfAccount_Class.h"
#include "ChildWindowsUnit.h"
#include "EditChartOfAccountFormUnit.h"
#include "EditRepresentationTypeFormUnit.h"
#include "EntryFieldsUnit.h"
#include "HelpUnit.h"
#include "NamedWidgetUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "ReportViewUnit.h"
#include "RepresentationType_Class.h"
#include "SettingsUnit.h"
#include "ValdronaGuiUtils.h"
#include "ValueConversionUnit.h"
#include "Vat_Class.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>
#include <tuple>

namespace {

constexpr int SettingsHelpContext = 201;
constexpr int VatCodeCount = 5;
constexpr int VatEditLength = 12;
constexpr int AccountEditLength = 6;
constexpr double NewVatCode5Rate = 15.556;
constexpr int OwnCodingItem = 0;   // AccountTypeComboBox: "Egen kontering", then "Kontoplan"
constexpr int ChartItem = 1;

const QString CostCentreSetting = QStringLiteral("INTERNAL_COSTCENTRE");
const QString CostUnitSetting = QStringLiteral("INTERNAL_COSTUNIT");
const QString ProjectSetting = QStringLiteral("INTERNAL_PROJECT");
const QString ShadedSetting = QStringLiteral("SHADED_PDF");
const QString RoundSetting = QStringLiteral("ROUNDAMOUNT_SUMVER");
const QString RoundingAccountSetting = QStringLiteral("ACCOUNTCODEDIFFACCOUNT");
const QString CreditAccountSetting = QStringLiteral("CREDITACCOUNT");
const QString IncomingVatSetting = QStringLiteral("INCOMINGVAT");
const QString CompanyNameSetting = QStringLiteral("COMPANYNAME");
const QString OrganizationNumberSetting = QStringLiteral("ORGANIZATIONNUMBER");

// The shortest decimal text of a number, with the decimal comma: "15,556", "300".
QLabel* FramedLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap glyph)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(parent->style()->standardIcon(glyph));
    return button;
}

} // namespace

TVatRateProblem CheckVatRates(const QStringList& fieldTexts)
{
    for (int i = 0; i < fieldTexts.size(); ++i) {
        const QString text = fieldTexts[i].trimmed();
        if (IsFloatText(text))
            continue;
        const QString shown = text.isEmpty() ? QStringLiteral("tom") : u'"' + text + u'"';
        return {i, QStringLiteral("Momssats %1 är inte ett tal (%2). Skriv momssatsen med siffror, till exempel "
                                  "25 eller 12,5, eller -1 för ingen automatisk moms.\r\nInga inställningar har sparats.")
                       .arg(i + 1)
                       .arg(shown)};
    }
    return {};
}

TSettingsForm::TSettingsForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Inställningar"));
    setWindowIcon(ProgramIcon());
    setFont(ProgramFont());

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    TabSheet1 = BuildGeneralPage();
    TabSheet2 = BuildRepresentationPage();
    TabSheet3 = BuildAccountsPage();
    TabSheet4 = BuildOtherPage();
    PageControl1->addTab(TabSheet1, QStringLiteral("Allmänna"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Representation"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Egen kontering"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Övrigt"));

    OkButton = Named(new QPushButton(QStringLiteral("&Spara"), this), "OkButton");
    CancelButton = Named(new QPushButton(QStringLiteral("&Avbryt"), this), "CancelButton");
    ApplyButton = Named(new QPushButton(QStringLiteral("Verkställ"), this), "ApplyButton");
    HelpButton = Named(new QPushButton(QStringLiteral("Hjälp"), this), "HelpButton");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {OkButton, CancelButton, ApplyButton, HelpButton})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkButtonClick(); }); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { ApplyButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(HelpButton, &QPushButton::clicked, this, [] { RunGuarded([] { ShowHelp(SettingsHelpContext); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        RunGuarded([this, page] {
            if (PageControl1->widget(page) == TabSheet2)
                TabSheet2Show();
            else if (PageControl1->widget(page) == TabSheet3)
                TabSheet3Show();
        });
    });

    SetHelpContext(*this, SettingsHelpContext);
    // Ctrl+Tab turns the pages: the work area would take it for its windows first.
    const auto pageKey = [this](const QKeySequence& key, int step) {
        auto* shortcut = new QShortcut(key, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            const int pages = PageControl1->count();
            PageControl1->setCurrentIndex((PageControl1->currentIndex() + step + pages) % pages);
        });
    };
    pageKey(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    pageKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    PageControl1->setCurrentWidget(TabSheet1);
    LoadFields();
    setFixedSize(QSize(392, 392).expandedTo(sizeHint()));
}

TSettingsForm::~TSettingsForm() = default;

QWidget* TSettingsForm::BuildGeneralPage()
{
    auto* page = Named(new QWidget, "TabSheet1");

    auto* internal = Named(new QGroupBox(QStringLiteral(" Internredovisning "), page), "GroupBox1");
    cbKostnadsstalle = Named(new QCheckBox(QStringLiteral("Kostnadställe"), internal), "cbKostnadsstalle");
    cbKostnadsbarare = Named(new QCheckBox(QStringLiteral("Kostnadsbärare"), internal), "cbKostnadsbarare");
    cbProjekt = Named(new QCheckBox(QStringLiteral("Projekt"), internal), "cbProjekt");
    cbSkuggaderader = Named(new QCheckBox(QStringLiteral("Skuggade rader på utskrifter"), internal), "cbSkuggaderader");
    cbAvrundabel = Named(new QCheckBox(QStringLiteral("Avrunda belopp i summerad verifikation"), internal), "cbAvrundabel");
    auto* internalLayout = new QGridLayout(internal);
    internalLayout->addWidget(cbKostnadsstalle, 0, 0);
    internalLayout->addWidget(cbKostnadsbarare, 0, 1);
    internalLayout->addWidget(cbProjekt, 0, 2);
    internalLayout->addWidget(cbSkuggaderader, 1, 0, 1, 3);
    internalLayout->addWidget(cbAvrundabel, 2, 0, 1, 3);

    auto* rates = Named(new QGroupBox(QStringLiteral(" Momssatser "), page), "GroupBox2");
    auto* ratesLayout = new QGridLayout(rates);
    for (int i = 0; i < VatCodeCount; ++i) {
        auto* edit = new TEntryField(rates, TKeyFilter::SignedAmountKeys);
        edit->setObjectName(QStringLiteral("VatEdit%1").arg(i + 1));
        edit->setMaxLength(VatEditLength);
        edit->setFixedWidth(60);
        edit->setAlignment(Qt::AlignRight);
        auto* caption = new QLabel(QStringLiteral("Momssats %1").arg(i + 1), rates);
        caption->setBuddy(edit);
        // Two columns: rates 1 to 3 on the left, 4 and 5 on the right.
        const int row = i % 3;
        const int column = (i / 3) * 4;
        ratesLayout->addWidget(caption, row, column);
        ratesLayout->addWidget(edit, row, column + 1);
        ratesLayout->addWidget(new QLabel(QStringLiteral("%"), rates), row, column + 2);
        VatEdits.append(edit);
    }
    ratesLayout->setColumnMinimumWidth(3, 12);
    ratesLayout->setColumnStretch(7, 1);

    auto* accounts = Named(new QGroupBox(QStringLiteral(" Konton "), page), "GroupBox3");
    auto* accountsLayout = new QGridLayout(accounts);
    const auto accountRow = [&](int row, const QString& caption, const char* editName, const char* labelName,
                                TEntryField*& edit, QLabel*& label) {
        edit = Named(new TEntryField(accounts, TKeyFilter::DigitKeys), editName);
        edit->setMaxLength(AccountEditLength);
        edit->setFixedWidth(60);
        label = FramedLabel(accounts, labelName);
        auto* text = new QLabel(caption, accounts);
        text->setBuddy(edit);
        accountsLayout->addWidget(text, row, 0);
        accountsLayout->addWidget(edit, row, 1);
        accountsLayout->addWidget(label, row, 2);
        connect(edit, &TEntryField::Exited, this,
                [this, edit, label] { RunGuarded([this, edit, label] { AccountEditExit(edit, label); }); });
    };
    accountRow(0, QStringLiteral("Öresavrundning"), "AccountEdit3", "AccountLabel3", AccountEdit3, AccountLabel3);
    accountRow(1, QStringLiteral("Kreditkonto"), "AccountEdit4", "AccountLabel4", AccountEdit4, AccountLabel4);
    accountRow(2, QStringLiteral("Ingående moms"), "AccountEdit5", "AccountLabel5", AccountEdit5, AccountLabel5);
    accountsLayout->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(internal);
    layout->addWidget(rates);
    layout->addWidget(accounts);
    layout->addStretch();
    return page;
}

QWidget* TSettingsForm::BuildRepresentationPage()
{
    auto* page = Named(new QWidget, "TabSheet2");
    auto* group = Named(new QGroupBox(QStringLiteral(" Representationstyper "), page), "GroupBox4");
    NewReprSpeedButton = SpeedButton(group, "NewReprSpeedButton", QStringLiteral("Ny representation"),
                                     QStyle::SP_FileIcon);
    EditReprSpeedButton = SpeedButton(group, "EditReprSpeedButton", QStringLiteral("Editera representation"),
                                      QStyle::SP_FileDialogDetailedView);
    DeleteReprSpeedButton = SpeedButton(group, "DeleteReprSpeedButton", QStringLiteral("Radera representation"),
                                        QStyle::SP_TrashIcon);
    ReprListView = Named(new QTreeWidget(group), "ReprListView");
    SetUpReportView(ReprListView, {QStringLiteral("Namn"), QStringLiteral("Moms"), QStringLiteral("Maxbelopp")},
                    {RestOfWidth, 45, 75});

    auto* tools = new QHBoxLayout;
    for (QToolButton* button : {NewReprSpeedButton, EditReprSpeedButton, DeleteReprSpeedButton})
        tools->addWidget(button);
    tools->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(tools);
    groupLayout->addWidget(ReprListView);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);

    connect(ReprListView, &QTreeWidget::itemSelectionChanged, this,
            [this] { RunGuarded([this] { ReprListViewSelect(); }); });
    connect(ReprListView, &QTreeWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { EditReprClick(); }); });
    connect(EditReprSpeedButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { EditReprClick(); }); });
    connect(NewReprSpeedButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { NewReprClick(); }); });
    connect(DeleteReprSpeedButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { DeleteReprClick(); }); });
    return page;
}

QWidget* TSettingsForm::BuildAccountsPage()
{
    auto* page = Named(new QWidget, "TabSheet3");
    auto* group = Named(new QGroupBox(QStringLiteral(" Konton "), page), "GroupBox5");
    AccountTypeComboBox = Named(new QComboBox(group), "AccountTypeComboBox");
    AccountTypeComboBox->addItems({QStringLiteral("Egen kontering"), QStringLiteral("Kontoplan")});
    NewCOASpeedButton = SpeedButton(group, "NewCOASpeedButton", QStringLiteral("Nytt konto"), QStyle::SP_FileIcon);
    EditCOASpeedButton = SpeedButton(group, "EditCOASpeedButton", QStringLiteral("Editera konto"),
                                     QStyle::SP_FileDialogDetailedView);
    DeleteCOASpeedButton = SpeedButton(group, "DeleteCOASpeedButton", QStringLiteral("Radera konto"),
                                       QStyle::SP_TrashIcon);
    COAListView = Named(new QTreeWidget(group), "COAListView");
    SetUpReportView(COAListView, {QStringLiteral("Konto"), QStringLiteral("Benämning"), QStringLiteral("Moms")},
                    {60, RestOfWidth, 45});
    // Setting up an imported chart means changing many accounts alike: Shift with
    // the arrows, Ctrl+A and Ctrl-clicks choose them.
    COAListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A long account name wraps within its column instead of losing its end.
    WrapLongTexts(COAListView);
    COAListView->installEventFilter(this);
    ImportCOAButton = Named(new QPushButton(QStringLiteral("Importera kontoplan..."), group), "ImportCOAButton");
    ImportCOAButton->setToolTip(QStringLiteral("Lägger till kontona i en SIE-fil från bokföringsprogrammet"));

    auto* tools = new QHBoxLayout;
    tools->addWidget(AccountTypeComboBox);
    for (QToolButton* button : {NewCOASpeedButton, EditCOASpeedButton, DeleteCOASpeedButton})
        tools->addWidget(button);
    tools->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(tools);
    groupLayout->addWidget(COAListView);
    groupLayout->addWidget(BuildSelectedAccountsBox(group));
    auto* importRow = new QHBoxLayout;
    importRow->addStretch();
    importRow->addWidget(ImportCOAButton);
    groupLayout->addLayout(importRow);
    // From the chosen rows Tab goes on to what changes them, then to the import.
    const QList<QWidget*> tabOrder = {COAListView, SelectedVatCombo, SetVatButton, SetOwnCodingButton,
                                      ClearOwnCodingButton, ImportCOAButton};
    for (int i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);

    connect(ImportCOAButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { ImportCOAClick(); }); });
    connect(AccountTypeComboBox, &QComboBox::activated, this, [this] {
        RunGuarded([this] {
            FillCOAList();
            COAListView->setFocus();
        });
    });
    connect(COAListView, &QTreeWidget::itemSelectionChanged, this, [this] { RunGuarded([this] { COAListViewSelect(); }); });
    connect(COAListView, &QTreeWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { EditCOAClick(); }); });
    connect(EditCOASpeedButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { EditCOAClick(); }); });
    connect(NewCOASpeedButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { NewCOAClick(); }); });
    connect(DeleteCOASpeedButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { DeleteCOAClick(); }); });
    return page;
}

QWidget* TSettingsForm::BuildSelectedAccountsBox(QWidget* parent)
{
    auto* box = Named(new QGroupBox(QStringLiteral(" Markerade konton "), parent), "GroupBox7");
    SelectedVatCombo = Named(new QComboBox(box), "SelectedVatCombo");
    SetVatButton = Named(new QPushButton(QStringLiteral("Sätt &momssats"), box), "SetVatButton");
    SetOwnCodingButton = Named(new QPushButton(QStringLiteral("&Ja"), box), "SetOwnCodingButton");
    ClearOwnCodingButton = Named(new QPushButton(QStringLiteral("&Nej"), box), "ClearOwnCodingButton");
    SetOwnCodingButton->setToolTip(QStringLiteral("Gör de markerade kontona till konton för egen kontering"));
    ClearOwnCodingButton->setToolTip(QStringLiteral("Flyttar de markerade kontona till den vanliga kontoplanen"));
    auto* vatLabel = new QLabel(QStringLiteral("Momssats"), box);
    vatLabel->setBuddy(SelectedVatCombo);

    auto* layout = new QGridLayout(box);
    layout->addWidget(vatLabel, 0, 0);
    layout->addWidget(SelectedVatCombo, 0, 1);
    layout->addWidget(SetVatButton, 0, 2, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Egen kontering"), box), 1, 0);
    layout->addWidget(SetOwnCodingButton, 1, 2);
    layout->addWidget(ClearOwnCodingButton, 1, 3);
    layout->setColumnStretch(4, 1);
    for (QPushButton* button : {SetVatButton, SetOwnCodingButton, ClearOwnCodingButton})
        button->setEnabled(false);

    connect(SetVatButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { SetVatClick(); }); });
    connect(SetOwnCodingButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { SetOwnCodingClick(true); }); });
    connect(ClearOwnCodingButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { SetOwnCodingClick(false); }); });
    return box;
}

QWidget* TSettingsForm::BuildOtherPage()
{
    auto* page = Named(new QWidget, "TabSheet4");
    auto* group = Named(new QGroupBox(QStringLiteral(" Bolagsinställningar "), page), "GroupBox6");
    CompanyNameEdit = Named(new TEntryField(group), "CompanyNameEdit");
    OrganizationNumberEdit = Named(new TEntryField(group), "OrganizationNumberEdit");
    UserNameEdit_Firstname = Named(new TEntryField(group), "UserNameEdit_Firstname");
    UserNameEdit_Lastname = Named(new TEntryField(group), "UserNameEdit_Lastname");
    UserNameLabel = Named(new QLabel(QStringLiteral("Användarnamn"), group), "UserNameLabel");
    UserNameLabel->setBuddy(UserNameEdit_Firstname);
    auto* companyLabel = new QLabel(QStringLiteral("Bolagsnamn"), group);
    companyLabel->setBuddy(CompanyNameEdit);
    auto* numberLabel = new QLabel(QStringLiteral("Organisationsnr."), group);
    numberLabel->setBuddy(OrganizationNumberEdit);

    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(companyLabel, 0, 0);
    groupLayout->addWidget(CompanyNameEdit, 0, 1, 1, 2);
    groupLayout->addWidget(numberLabel, 1, 0);
    groupLayout->addWidget(OrganizationNumberEdit, 1, 1, 1, 2);
    groupLayout->addWidget(UserNameLabel, 2, 0);
    groupLayout->addWidget(UserNameEdit_Firstname, 2, 1);
    groupLayout->addWidget(UserNameEdit_Lastname, 2, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

void TSettingsForm::LoadFields()
{
    const bool onePerson = CountPersons() == 1 && IsLoggedIn();
    for (QWidget* name : {static_cast<QWidget*>(UserNameLabel), static_cast<QWidget*>(UserNameEdit_Firstname),
                          static_cast<QWidget*>(UserNameEdit_Lastname)})
        name->setVisible(onePerson);

    cbKostnadsstalle->setChecked(GetSettingBool(CostCentreSetting, false));
    cbKostnadsbarare->setChecked(GetSettingBool(CostUnitSetting, false));
    cbProjekt->setChecked(GetSettingBool(ProjectSetting, false));
    cbSkuggaderader->setChecked(GetSettingBool(ShadedSetting, false));
    cbAvrundabel->setChecked(GetSettingBool(RoundSetting, false));

    EnsureVatCode5();
    for (int i = 0; i < VatCodeCount; ++i) {
        TVat vat;
        vat.LoadById(i + 1);
        VatEdits[i]->setText(FloatToText(vat.VAT));
    }

    LoadAccountSetting(RoundingAccountSetting, AccountEdit3, AccountLabel3);
    LoadAccountSetting(CreditAccountSetting, AccountEdit4, AccountLabel4);
    LoadAccountSetting(IncomingVatSetting, AccountEdit5, AccountLabel5);

    CompanyNameEdit->setText(GetSetting(CompanyNameSetting, QString()));
    OrganizationNumberEdit->setText(GetSetting(OrganizationNumberSetting, QString()));
    if (onePerson) {
        UserNameEdit_Firstname->setText(GetLoginPerson().FirstName);
        UserNameEdit_Lastname->setText(GetLoginPerson().LastName);
    }
}

void TSettingsForm::EnsureVatCode5()
{
    TVat vat;
    if (vat.LoadById(VatCodeCount) > 0)
        return;
    // Inserted with the next key of the VAT table, which is 5 when codes 1 to 4 exist.
    vat.VAT = NewVatCode5Rate;
    vat.Save();
}

void TSettingsForm::AccountEditExit(TEntryField* edit, QLabel* label)
{
    if (CheckAccountEdit(edit, label))
        return;
    const int number = SelectAccount(false);
    edit->setText(number > 0 ? QString::number(number) : QString());
    if (CheckAccountEdit(edit, label))
        return;
    ShowWarning(AccountNotInChartMessage(edit->text()));
    edit->setFocus();
}

bool TSettingsForm::StoreFields()
{
    QStringList rates;
    for (const TEntryField* edit : VatEdits)
        rates.append(edit->text());
    // A bad rate stores nothing at all, rather than half of the screen.
    if (const TVatRateProblem problem = CheckVatRates(rates); problem.Field >= 0) {
        PageControl1->setCurrentWidget(TabSheet1);
        ShowError(problem.Message);
        VatEdits[problem.Field]->setFocus();
        VatEdits[problem.Field]->selectAll();
        return false;
    }

    const TBusyCursor busy;
    SetSettingBool(CostCentreSetting, cbKostnadsstalle->isChecked());
    SetSettingBool(CostUnitSetting, cbKostnadsbarare->isChecked());
    SetSettingBool(ProjectSetting, cbProjekt->isChecked());
    SetSettingBool(ShadedSetting, cbSkuggaderader->isChecked());
    SetSettingBool(RoundSetting, cbAvrundabel->isChecked());

    for (int i = 0; i < VatCodeCount; ++i) {
        // An update of the key: a code that does not exist is not created here.
        TVat vat;
        vat.SetId(i + 1);
        vat.VAT = TextToFloat(rates[i].trimmed());
        vat.Save();
    }

    SaveAccountSetting(RoundingAccountSetting, AccountEdit3);
    SaveAccountSetting(CreditAccountSetting, AccountEdit4);
    SaveAccountSetting(IncomingVatSetting, AccountEdit5);

    SetSetting(CompanyNameSetting, CompanyNameEdit->text().trimmed());
    SetSetting(OrganizationNumberSetting, OrganizationNumberEdit->text().trimmed());

    if (CountPersons() == 1 && IsLoggedIn()) {
        TPerson& user = GetLoginPerson();
        user.FirstName = UserNameEdit_Firstname->text().trimmed();
        user.LastName = UserNameEdit_Lastname->text().trimmed();
        user.Save();
        emit UserRenamed();
    }
    return true;
}

void TSettingsForm::OkButtonClick()
{
    OkButton->setFocus();
    if (StoreFields())
        CloseChildWindow(this);
}

void TSettingsForm::ApplyButtonClick()
{
    ApplyButton->setFocus();
    StoreFields();
}

void TSettingsForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_framed || !qobject_cast<QMdiSubWindow*>(parentWidget()))
        return;
    m_framed = true;
    // A fixed-size window with the close box only, centred in the main window.
    FixChildFrame(this, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

// ---- "Representation" -------------------------------------------------------

void TSettingsForm::TabSheet2Show()
{
    FillReprList();
}

void TSettingsForm::FillReprList()
{
    DeleteReprSpeedButton->setEnabled(false);
    ReprListView->clear();
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getRepresentationTypes.sql"));
    for (query.OpenTemplate(); !query.Eof(); query.Next()) {
        auto type = std::make_unique<TRepresentationType>();
        type->LoadFromQuery(query);
        const QStringList texts = {type->RepresentationTypeName, type->Vat().GetDisplayText(),
                                   FloatToText(type->DeductionAmount)};
        auto* item = new TObjectItem<TRepresentationType>(ReprListView, std::move(type), texts);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TSettingsForm::ReprListViewSelect()
{
    TRepresentationType* type = ObjectOfItem<TRepresentationType>(FocusedItem(ReprListView));
    DeleteReprSpeedButton->setEnabled(type && type->CanDelete());
}

void TSettingsForm::EditReprClick()
{
    TRepresentationType* type = ObjectOfItem<TRepresentationType>(FocusedItem(ReprListView));
    if (!type || !EditRepresentationTypeForm().Execute(*type))
        return;
    type->Save();
    FillReprList();
}

void TSettingsForm::NewReprClick()
{
    TRepresentationType type;
    if (!EditRepresentationTypeForm().Execute(type))
        return;
    type.Save();
    FillReprList();
}

void TSettingsForm::DeleteReprClick()
{
    TRepresentationType* type = ObjectOfItem<TRepresentationType>(FocusedItem(ReprListView));
    if (!type)
        return;
    if (!type->CanDelete()) {
        ShowInformation(QStringLiteral("Representationstypen används och kan inte raderas."));
        return;
    }
    if (Prompt().Message(TMessageKind::Confirmation,
                         QStringLiteral("Är du säker på att du vill radera representationstypen '")
                             + type->RepresentationTypeName + QStringLiteral("'?"),
                         TButtons::YesNo, TAnswer::No)
        != TAnswer::Yes)
        return;
    type->Delete();
    FillReprList();
}

// ---- "Egen kontering" -------------------------------------------------------

void TSettingsForm::TabSheet3Show()
{
    AccountTypeComboBox->setCurrentIndex(OwnCodingItem);
    FillVatComboBox(SelectedVatCombo, 0);
    FillCOAList();
}

void TSettingsForm::FillCOAList()
{
    DeleteCOASpeedButton->setEnabled(false);
    TValdrona_ADOQuery query;
    query.LoadTemplate(AccountTypeComboBox->currentIndex() == OwnCodingItem
                           ? QStringLiteral("getChartOfAccountsWithNoAccountGroupsRelation.sql")
                           : QStringLiteral("getChartOfAccounts.sql"));
    query.OpenTemplate();
    FillAccountListView(COAListView, query);
}

void TSettingsForm::SelectAccounts(const std::function<bool(const TChartOfAccount&)>& chosen)
{
    QTreeWidgetItem* first = nullptr;
    for (int row = 0; row < COAListView->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = COAListView->topLevelItem(row);
        if (!chosen(*AccountOfItem(item)))
            continue;
        if (!first) {
            first = item;
            // The first chosen row becomes the focused one, for Enter and the editor.
            COAListView->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
        item->setSelected(true);
    }
    if (first)
        COAListView->scrollToItem(first);
}

QList<int> TSettingsForm::SelectedAccountIds() const
{
    QList<int> ids;
    // In list order, whatever order the rows were chosen in.
    for (int row = 0; row < COAListView->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = COAListView->topLevelItem(row);
        if (item->isSelected())
            ids.append(AccountOfItem(item)->Id);
    }
    return ids;
}

void TSettingsForm::COAListViewSelect()
{
    TChartOfAccount* account = AccountOfItem(FocusedItem(COAListView));
    DeleteCOASpeedButton->setEnabled(account && account->CanDelete());
    const bool anyChosen = !COAListView->selectedItems().isEmpty();
    for (QPushButton* button : {SetVatButton, SetOwnCodingButton, ClearOwnCodingButton})
        button->setEnabled(anyChosen);
}

void TSettingsForm::ChangeChosenAccounts(const std::function<void(const QList<int>&)>& change)
{
    const QList<int> ids = SelectedAccountIds();
    if (ids.isEmpty())
        return;
    change(ids);
    // The same rows stay chosen for the next change, as far as the list still
    // shows them ("Egen kontering" loses those moved to the chart).
    FillCOAList();
    SelectAccounts([&ids](const TChartOfAccount& account) { return ids.contains(account.Id); });
    COAListView->setFocus();
}

void TSettingsForm::SetVatClick()
{
    const int vatId = VatIdOfPosition(SelectedVatCombo->currentIndex());
    ChangeChosenAccounts([vatId](const QList<int>& ids) { SetVatOfAccounts(ids, vatId); });
}

void TSettingsForm::SetOwnCodingClick(bool ownAccount)
{
    ChangeChosenAccounts([ownAccount](const QList<int>& ids) { SetOwnCodingOfAccounts(ids, ownAccount); });
}

void TSettingsForm::EditCOAClick()
{
    TChartOfAccount* account = AccountOfItem(FocusedItem(COAListView));
    if (!account || !EditChartOfAccountForm().Execute(*account, AccountTypeComboBox->currentIndex() == OwnCodingItem))
        return;
    account->Save();
    FillCOAList();
}

void TSettingsForm::NewCOAClick()
{
    TChartOfAccount account;
    if (!EditChartOfAccountForm().Execute(account, AccountTypeComboBox->currentIndex() == OwnCodingItem))
        return;
    account.Save();
    FillCOAList();
}

void TSettingsForm::DeleteCOAClick()
{
    TChartOfAccount* account = AccountOfItem(FocusedItem(COAListView));
    if (!account)
        return;
    if (!account->CanDelete()) {
        ShowInformation(QStringLiteral("Kontot används och kan inte raderas."));
        return;
    }
    if (Prompt().Message(TMessageKind::Confirmation,
                         QStringLiteral("Är du säker på att du vill radera kontot '") + account->GetDisplayText()
                             + QStringLiteral("'?"),
                         TButtons::YesNo, TAnswer::No)
        != TAnswer::Yes)
        return;
    account->Delete();
    FillCOAList();
}

void TSettingsForm::ImportCOAClick()
{
    const QString fileName = Prompt().OpenFileName(QStringLiteral("Importera kontoplan"), QString(),
                                                   QStringLiteral("SIE-filer (*.se *.si *.sie *.SE *.SI *.SIE);;Alla filer (*)"));
    if (fileName.isEmpty())
        return;
    const std::optional<QList<int>> added = ImportChartOfAccounts(fileName, TImportAnswers::Ask);
    if (!added)
        return;
    // Imported accounts belong to the ordinary chart: show it, with them chosen
    // for the changes that setting them up takes.
    AccountTypeComboBox->setCurrentIndex(ChartItem);
    FillCOAList();
    SelectAccounts([&added](const TChartOfAccount& account) { return added->contains(account.AccountNumber); });
    COAListView->setFocus();
    // The fields would store their old empty texts over what the import set.
    if (CompanyNameEdit->text().trimmed().isEmpty())
        CompanyNameEdit->setText(GetSetting(CompanyNameSetting, QString()));
    if (OrganizationNumberEdit->text().trimmed().isEmpty())
        OrganizationNumberEdit->setText(GetSetting(OrganizationNumberSetting, QString()));
    for (const auto& [setting, edit, label] : {std::tuple(RoundingAccountSetting, AccountEdit3, AccountLabel3),
                                               std::tuple(CreditAccountSetting, AccountEdit4, AccountLabel4),
                                               std::tuple(IncomingVatSetting, AccountEdit5, AccountLabel5)}) {
        if (edit->text().trimmed().isEmpty())
            LoadAccountSetting(setting, edit, label);
    }
}

bool TSettingsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == COAListView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { EditCOAClick(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
