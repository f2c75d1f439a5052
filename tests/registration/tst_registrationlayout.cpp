// The registration windows as a bookkeeper sees them: every caption, key legend
// and button shows its whole text and lies inside its window, in each state of
// the invoice window and on each page of the coding window. With
// QVB_SCREENSHOT_DIR set, each state is also saved as a picture there.
#include "RegistrationDesk.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Each visible label and button of the window shows its whole text inside the window.
void CheckTexts(QWidget& window)
{
    int checked = 0;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty() && label->pixmap().isNull())
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        else
            continue;
        ++checked;
        // A wrapped label needs its height, any other text its width.
        if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap())
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(text));
        else
            QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(text));
        const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
        QVERIFY2(window.rect().contains(inWindow), qPrintable(text));
    }
    QVERIFY(checked >= 8);
}

} // namespace

class TestRegistrationLayout : public QObject {
    Q_OBJECT
private slots:
    void invoiceWindow();
    void codingWindowPages();
};

void TestRegistrationLayout::invoiceWindow()
{
    TRegistrationDesk desk;
    QVERIFY(QTest::qWaitForWindowExposed(desk.Form));
    CheckTexts(*desk.Form);
    SaveScreenshot(*desk.Form, QStringLiteral("invoice-idle"));

    desk.OpenVoucher(QStringLiteral("2601"));
    desk.GotoPurchase(3);
    CheckTexts(*desk.Form);
    SaveScreenshot(*desk.Form, QStringLiteral("invoice-voucher-open"));

    desk.Key(Qt::Key_F2);
    QTest::mouseClick(desk.Field<QToolButton>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    CheckTexts(*desk.Form);
    SaveScreenshot(*desk.Form, QStringLiteral("invoice-list"));

    desk.OpenVoucher(QStringLiteral("2602"));
    desk.GotoPurchase(1);
    CheckTexts(*desk.Form);
    SaveScreenshot(*desk.Form, QStringLiteral("invoice-exported"));
}

void TestRegistrationLayout::codingWindowPages()
{
    TRegistrationDesk desk;
    desk.OpenVoucher(QStringLiteral("2601"));
    desk.GotoPurchase(2);
    desk.Key(Qt::Key_F5);
    TAccountCodeForm* coding = desk.CodingForm();
    QVERIFY(coding);
    QVERIFY(QTest::qWaitForWindowExposed(coding));
    const QStringList pages = {"coding-representation", "coding-other", "coding-own"};
    for (int page = 0; page < pages.size(); ++page) {
        coding->ShowPage(page);
        CheckTexts(*coding);
        SaveScreenshot(*coding, pages[page]);
    }
}

QTEST_MAIN(TestRegistrationLayout)
#include "tst_registrationlayout.moc"
