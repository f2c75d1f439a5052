// The account picker: the whole chart, from which the user picks one account
// with "Ok", a double click or not at all.
#include "SelectAccountFormUnit.h"

#include "DialogDriver.h"
#include "TestCompany.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class TestSelectAccountForm : public QObject {
    Q_OBJECT
private slots:
    void pickerReturnsTheChosenAccount();
    void pickerWithoutChoiceGivesZero();
};

void TestSelectAccountForm::pickerReturnsTheChosenAccount()
{
    const TTestCompany company;
    TSelectAccountForm picker;
    QVERIFY(!picker.OkButton->isEnabled());
    WhenShown(picker, [&] {
        QCOMPARE(picker.COAListView->topLevelItemCount(), 18);
        QCOMPARE(picker.focusWidget(), picker.COAListView);
        // The list's focus made the first row current without choosing it.
        QVERIFY(!picker.OkButton->isEnabled());
        QTest::keyClick(picker.COAListView, Qt::Key_Down);   // 1930
        QVERIFY(picker.OkButton->isEnabled());
        QTest::mouseClick(picker.OkButton, Qt::LeftButton);
    });
    QCOMPARE(picker.Execute(), 2);

    // A double click on a row acts as "Ok".
    WhenShown(picker, [&] {
        QTreeWidgetItem* item = picker.COAListView->findItems(QStringLiteral("5800"), Qt::MatchExactly).value(0);
        const QRect row = picker.COAListView->visualItemRect(item);
        QTest::mouseClick(picker.COAListView->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(picker.COAListView->viewport(), Qt::LeftButton, {}, row.center());
    });
    QCOMPARE(picker.Execute(), 9);
}

void TestSelectAccountForm::pickerWithoutChoiceGivesZero()
{
    const TTestCompany company;
    TSelectAccountForm picker;
    WhenShown(picker, [&] {
        QTest::keyClick(picker.COAListView, Qt::Key_Down);
        QTest::mouseClick(picker.CancelButton, Qt::LeftButton);
    });
    QCOMPARE(picker.Execute(), 0);
    // "Ok" stays enabled from the earlier use; with no row chosen it gives 0.
    WhenShown(picker, [&] {
        QVERIFY(picker.OkButton->isEnabled());
        QTest::mouseClick(picker.OkButton, Qt::LeftButton);
    });
    QCOMPARE(picker.Execute(), 0);
}

QTEST_MAIN(TestSelectAccountForm)
#include "tst_selectaccountform.moc"
