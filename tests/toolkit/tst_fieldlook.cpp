// The look of the screens' fields and command buttons: inactive fields in the
// inactive grey, the internal-account fields following the company's switches,
// and a column of command buttons with their key legends.
#include "FieldLookUnit.h"

#include "EntryFieldsUnit.h"
#include "SettingsUnit.h"
#include "TestCompany.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWidget>

namespace {

// The exact colour an inactive field's background must have; it is compared exactly, channel for
// channel.
const QColor InactiveGrey(212, 208, 200);

// The Base role is the colour a field paints its background with.
QColor BaseColour(const QWidget& field)
{
    return field.palette().color(QPalette::Base);
}

// The style's standard Base colour is the reference that an active field must return to.
QColor WindowColour(const QWidget& field)
{
    return field.style()->standardPalette().color(QPalette::Base);
}

} // namespace

class TestFieldLook : public QObject {
    Q_OBJECT
private slots:
    void inactiveFieldTurnsBackToTheWindowColour();
    void internalAccountFieldsFollowTheSwitches_data();
    void internalAccountFieldsFollowTheSwitches();
    void buttonColumnPutsTheLegendBeforeItsButton();
};

void TestFieldLook::inactiveFieldTurnsBackToTheWindowColour()
{
    QWidget field;
    // Painting the field inactive must give it the grey, and painting it active again must undo
    // that.
    PaintFieldInactive(&field, true);
    QCOMPARE(BaseColour(field), InactiveGrey);
    PaintFieldInactive(&field, false);
    QCOMPARE(BaseColour(field), WindowColour(field));
}

void TestFieldLook::internalAccountFieldsFollowTheSwitches_data()
{
    QTest::addColumn<bool>("costCentre");
    QTest::addColumn<bool>("costUnit");
    QTest::addColumn<bool>("project");
    QTest::newRow("none in use") << false << false << false;
    QTest::newRow("cost centre only") << true << false << false;
    QTest::newRow("cost unit only") << false << true << false;
    QTest::newRow("project only") << false << false << true;
    QTest::newRow("all in use") << true << true << true;
}

void TestFieldLook::internalAccountFieldsFollowTheSwitches()
{
    QFETCH(bool, costCentre);
    QFETCH(bool, costUnit);
    QFETCH(bool, project);
    // The test company must be in place while the three switches are written and while the fields
    // read them.
    const TTestCompany company;
    SetSettingBool(QStringLiteral("INTERNAL_COSTCENTRE"), costCentre);
    SetSettingBool(QStringLiteral("INTERNAL_COSTUNIT"), costUnit);
    SetSettingBool(QStringLiteral("INTERNAL_PROJECT"), project);
    // The order matches the argument order of EnableInternalAccountFields: cost centre, cost unit,
    // project.
    const bool inUse[] = {costCentre, costUnit, project};
    TEntryField fields[3];
    // Each field starts in the opposite state, so that both ways are set.
    for (int i = 0; i < 3; ++i) {
        fields[i].setEnabled(!inUse[i]);
        PaintFieldInactive(&fields[i], inUse[i]);
    }
    // Each field must end up both enabled and painted to match its own switch, whatever the other
    // two switches say.
    EnableInternalAccountFields(&fields[0], &fields[1], &fields[2]);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(fields[i].isEnabled(), inUse[i]);
        QCOMPARE(BaseColour(fields[i]), inUse[i] ? WindowColour(fields[i]) : InactiveGrey);
    }
}

void TestFieldLook::buttonColumnPutsTheLegendBeforeItsButton()
{
    QWidget panel;
    // 90 is the minimum width each button in the column must get.
    TButtonColumn column(&panel, 90);
    QPushButton* save = column.Add(QStringLiteral("F1:"), "SaveButton", QStringLiteral("&Spara"));
    column.AddGap(8);
    QPushButton* help = column.Add(QString(), "HelpButton", QStringLiteral("Hjälp"));
    column.AddStretch();

    QGridLayout* grid = column.Grid();
    // Each row puts the legend in column 0 and the button in column 1, so the first Add fills row
    // 0.
    QCOMPARE(grid->itemAtPosition(0, 1)->widget(), save);
    QCOMPARE(save->objectName(), QStringLiteral("SaveButton"));
    QCOMPARE(save->text(), QStringLiteral("&Spara"));
    // The button must not be auto-default, and must be at least the column's given width.
    QVERIFY(!save->autoDefault());
    QVERIFY(save->minimumWidth() >= 90);
    const auto* legend = qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget());
    QVERIFY(legend);
    QCOMPARE(legend->text(), QStringLiteral("F1:"));
    // The legend shows the given text in a bold font.
    QVERIFY(legend->font().bold());

    // AddGap takes row 1 as an empty row with a minimum height of 8. The second button lands on
    // row 2, with no legend because its legend text is empty. AddStretch gives row 3 a stretch
    // factor of 1.
    QCOMPARE(grid->rowMinimumHeight(1), 8);
    QCOMPARE(grid->itemAtPosition(2, 1)->widget(), help);
    QVERIFY(!grid->itemAtPosition(2, 0));
    QCOMPARE(grid->rowStretch(3), 1);
}

QTEST_MAIN(TestFieldLook)
#include "tst_fieldlook.moc"
