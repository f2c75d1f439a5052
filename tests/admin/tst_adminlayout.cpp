// The settings screen's pages and the three dialogs as a person sees them: no
// caption is cut off and no control sticks out of its window. With
// QVB_SCREENSHOT_DIR set, each is also saved as a picture there.
#include "AdminDialogsUnit.h"
#include "ChartOfAccount_Class.h"
#include "EditChartOfAccountFormUnit.h"
#include "EditRepresentationTypeFormUnit.h"
#include "Person_Class.h"
#include "RepresentationType_Class.h"
#include "SelectAccountFormUnit.h"
#include "SettingsFormUnit.h"
#include "TestCompany.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

void Save(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("QVB_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(widget.grab().save(folder + u'/' + name + QStringLiteral(".png")));
}

// Every visible caption shows its whole text, and every control lies inside the window.
void CheckControls(QWidget& window)
{
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
        QVERIFY2(window.rect().contains(inWindow), qPrintable(control->objectName()));
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        if (auto* button = qobject_cast<QAbstractButton*>(control); button && !button->text().isEmpty())
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        if (auto* group = qobject_cast<QGroupBox*>(control))
            QVERIFY2(group->width() >= group->minimumSizeHint().width(), qPrintable(group->title()));
    }
}

// The company's user, logged out also when a check fails, before the company goes.
struct TLoggedIn {
    TLoggedIn() { Login(QStringLiteral("admin"), QStringLiteral("admin")); }
    ~TLoggedIn() { Logout(); }
};

void Show(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

} // namespace

class TestAdminLayout : public QObject {
    Q_OBJECT
private slots:
    void settingsPages();
    void pickerAndEditors();
};

void TestAdminLayout::settingsPages()
{
    const TTestCompany company;
    const TLoggedIn user;
    TSettingsForm form;
    Show(form);
    const QStringList names = {"allmanna", "representation", "egen_kontering", "personer", "kort", "ovrigt"};
    for (int page = 0; page < form.PageControl1->count(); ++page) {
        form.PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        CheckControls(form);
        Save(form, QStringLiteral("settings_") + names[page]);
    }
}

void TestAdminLayout::pickerAndEditors()
{
    const TTestCompany company;
    TSelectAccountForm picker;
    Show(picker);
    CheckControls(picker);
    Save(picker, QStringLiteral("select_account"));

    TEditChartOfAccountForm accountEditor;
    TChartOfAccount account;
    account.LoadById(9);
    accountEditor.Prepare(account, false);
    Show(accountEditor);
    CheckControls(accountEditor);
    Save(accountEditor, QStringLiteral("edit_account"));

    TEditRepresentationTypeForm typeEditor;
    TRepresentationType type;
    type.LoadById(4);   // a meal by today's rule, with its VAT base
    typeEditor.Prepare(type);
    Show(typeEditor);
    CheckControls(typeEditor);
    Save(typeEditor, QStringLiteral("edit_representation"));
}

QTEST_MAIN(TestAdminLayout)
#include "tst_adminlayout.moc"
