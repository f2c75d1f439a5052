// Receipts in the registration windows, through their controls and keys: the
// coding window's pane (pictures fitted and zoomed, pages of a PDF, next and
// previous), attaching with F3 through the file dialog in both windows,
// pasting a picture with Ctrl+V, dropping files, the duplicate warning, bad
// files, taking a receipt off, and an exported voucher that takes a missing
// receipt. With QVB_SCREENSHOT_DIR set, the coding window with a receipt is
// saved as a picture there.
#include "RegistrationDesk.h"

#include "PurchaseRegistration_Class.h"
#include "ReceiptAttachUnit.h"
#include "ReceiptContentUnit.h"
#include "ReceiptPaneUnit.h"
#include "ReceiptSamples.h"
#include "Receipt_Class.h"

#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

namespace {

// The demo company's voucher 2601 holds purchases 1-3 (keys 1-3); 2602 is exported with purchase 4.
constexpr int Purchase1 = 1;
// Purchase2 is the second purchase of voucher 2601, the one OpenCoding(desk, 2) reaches, so
// receipts attached to it are the ones the coding window's pane should show.
constexpr int Purchase2 = 2;

// Collects the file names in the order ReceiptsOfPurchase gives them; the tests compare whole
// lists, so an extra, missing or reordered receipt fails the check, as with lunch.jpg before
// faktura.pdf.
QStringList ReceiptNames(int purchaseId)
{
    QStringList names;
    for (const TReceiptInfo& receipt : ReceiptsOfPurchase(purchaseId))
        names << receipt.FileName;
    return names;
}

// Waits until the pane shows the picture of its page.
bool PictureShown(TReceiptPane& pane)
{
    // Polls for up to 10000 ms and returns false on timeout, so a QVERIFY fails instead of
    // hanging. Requiring that the pane is not rendering keeps the picture left over from the
    // previous page or zoom from passing as the new one.
    return QTest::qWaitFor([&pane] { return !pane.IsRendering() && !pane.ShownPicture().isNull(); }, 10000);
}

// A drop of the data onto the widget, as a file manager makes it.
bool Drop(QWidget* target, QMimeData& data)
{
    // The point is in the target's own coordinates, its centre, so the drop lands inside the
    // widget whatever its size.
    const QPointF where(target->width() / 2.0, target->height() / 2.0);
    // A real drag sends the enter before the drop; if the target refuses the enter, the drop is
    // never sent and the helper reports false.
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Only tells whether the target accepted the drop; what was attached is checked by the caller.
    return drop.isAccepted();
}

} // namespace

// Each slot builds its own TRegistrationDesk, so only the temporary folder and the clipboard
// outlive a single slot.
class TestReceiptPane : public QObject {
    Q_OBJECT
private slots:
    void init();
    void paneShowsPagesFittedAndZoomed();
    void paneWithoutReceiptsSaysHowToAttach();
    void f3AttachesThroughTheFileDialog();
    void badFileInTheWindowIsRefused();
    void duplicateIsAttachedOnlyAfterTheWarning();
    void ctrlVPastesAPictureButLeavesTextToTheField();
    void filesDroppedOnTheWindowAreAttached();
    void receiptIsTakenOffAfterAsking();
    void invoiceWindowAttachesToThePurchaseOnScreen();
    void exportedVoucherTakesAMissingReceipt();
    void attachingElsewhereShowsInTheOpenPane();

private:
    // Opens the coding window of purchase n of voucher 2601.
    TAccountCodeForm* OpenCoding(TRegistrationDesk& desk, int purchase);
    // Created once for the test object and shared by every slot; each slot writes files under
    // names of its own, so none overwrites another's.
    QTemporaryDir m_folder;
};

void TestReceiptPane::init()
{
    // QtTest calls init before each slot. A picture left on the clipboard would be attached by the
    // next Ctrl+V, so clearing it keeps one slot's paste from leaking into another.
    QGuiApplication::clipboard()->clear();
}

// Returns nullptr when F5 opened no coding window or it never became exposed; callers QVERIFY the
// result before using it.
TAccountCodeForm* TestReceiptPane::OpenCoding(TRegistrationDesk& desk, int purchase)
{
    desk.OpenVoucher(QStringLiteral("2601"));
    desk.GotoPurchase(purchase);
    desk.Key(Qt::Key_F5);
    TAccountCodeForm* coding = desk.CodingForm();
    // Waiting until the window is exposed gives the pane its real size, which the fitted-picture
    // checks measure against.
    if (coding && !QTest::qWaitForWindowExposed(coding))
        return nullptr;
    return coding;
}

void TestReceiptPane::paneShowsPagesFittedAndZoomed()
{
    TRegistrationDesk desk;
    // Both receipts are attached before the window opens, so the pane starts on the first one: a
    // 900×1400 JPEG, then a two-page PDF.
    QCOMPARE(AttachReceipt(Purchase2, {QStringLiteral("middag.jpg"), SampleJpeg(QSize(900, 1400), QStringLiteral("Middag"))}, 1),
             TAttachResult::Attached);
    QCOMPARE(AttachReceipt(Purchase2, {QStringLiteral("hotell.pdf"), SamplePdf(2, QStringLiteral("Hotell"))}, 1),
             TAttachResult::Attached);
    TAccountCodeForm* coding = OpenCoding(desk, 2);
    QVERIFY(coding);
    TReceiptPane& pane = *coding->Receipts();
    QVERIFY(PictureShown(pane));
    // The caption names the position, the file and its size as ByteSizeText renders the stored
    // byte count.
    QCOMPARE(pane.PositionText(), QStringLiteral("Kvitto 1 av 2 – middag.jpg (%1)").arg(ByteSizeText(ReceiptsOfPurchase(Purchase2)[0].ByteSize)));
    QCOMPARE(pane.findChild<QLabel*>(QStringLiteral("ReceiptCaption"))->text(), pane.PositionText());
    // Fitted: the whole page in the pane, its proportions kept.
    const QSize room = pane.findChild<QScrollArea*>()->contentsRect().size();
    const QSize fitted = pane.ShownPicture().deviceIndependentSize().toSize();
    QVERIFY2(fitted.width() <= room.width() && fitted.height() <= room.height(), qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(fitted.width()).arg(fitted.height()).arg(room.width()).arg(room.height())));
    // Fitted means touching the room on at least one side, within 6 pixels, not merely fitting
    // inside it.
    QVERIFY(fitted.height() >= room.height() - 6 || fitted.width() >= room.width() - 6);
    // The shown ratio must stay within 0.02 of 900/1400 ≈ 0.643, so the picture was scaled, not
    // stretched.
    QVERIFY(std::abs(double(fitted.width()) / fitted.height() - 900.0 / 1400) < 0.02);
    // Writes a picture only when QVB_SCREENSHOT_DIR is set.
    SaveScreenshot(*coding, QStringLiteral("coding-receipt"));

    // Zoomed in with Ctrl++, out with Ctrl+-, back to the pane with Ctrl+0.
    desk.Key(Qt::Key_Plus, Qt::ControlModifier);
    // Each Ctrl++ steps the zoom by 0.5: 1.0 → 1.5 → 2.0, and Ctrl+- steps back to 1.5.
    QCOMPARE(pane.Zoom(), 1.5);
    QVERIFY(PictureShown(pane));
    // Read after PictureShown, so this is the new rendering: at 1.5 it must be wider than 1.4
    // times the fitted width.
    QVERIFY(pane.ShownPicture().deviceIndependentSize().width() > fitted.width() * 1.4);
    desk.Key(Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(pane.Zoom(), 2.0);
    desk.Key(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(pane.Zoom(), 1.5);
    desk.Key(Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(pane.Zoom(), 1.0);
    QVERIFY(PictureShown(pane));
    // Ctrl+0 returns to exactly the fitted size, not just zoom 1.0.
    QCOMPARE(pane.ShownPicture().deviceIndependentSize().toSize(), fitted);

    // Next and previous go through the PDF's pages.
    desk.Key(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(pane.ReceiptIndex(), 1);
    QCOMPARE(pane.PageIndex(), 0);
    QVERIFY(pane.PositionText().endsWith(QStringLiteral(", sida 1 av 2")));
    QVERIFY(PictureShown(pane));
    desk.Key(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(pane.PageIndex(), 1);
    QVERIFY(pane.PositionText().startsWith(QStringLiteral("Kvitto 2 av 2 – hotell.pdf")));
    // On the last page of the last receipt Next is disabled, and a further Ctrl+PageDown keeps
    // page 2.
    QVERIFY(!pane.findChild<QToolButton*>(QStringLiteral("ReceiptNext"))->isEnabled());
    desk.Key(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(pane.PageIndex(), 1);
    QVERIFY(PictureShown(pane));
    SaveScreenshot(*coding, QStringLiteral("coding-receipt-pdf"));
    // Two steps back: PDF page 1, then the JPEG, where Previous is disabled.
    desk.Key(Qt::Key_PageUp, Qt::ControlModifier);
    desk.Key(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(pane.ReceiptIndex(), 0);
    QVERIFY(!pane.findChild<QToolButton*>(QStringLiteral("ReceiptPrevious"))->isEnabled());
    // The keys left the coding untouched and the window open.
    QCOMPARE(desk.CodingForm(), coding);
    QVERIFY(coding->Button5Click());
}

void TestReceiptPane::paneWithoutReceiptsSaysHowToAttach()
{
    TRegistrationDesk desk;
    TAccountCodeForm* coding = OpenCoding(desk, 2);
    QVERIFY(coding);
    TReceiptPane& pane = *coding->Receipts();
    // With no receipts the pane shows "Inga kvitton", a hint naming F3 in the picture area, Remove
    // disabled and Attach still enabled.
    QCOMPARE(pane.ReceiptCount(), 0);
    QCOMPARE(pane.PositionText(), QStringLiteral("Inga kvitton"));
    QVERIFY(pane.findChild<QLabel*>(QStringLiteral("ReceiptPicture"))->text().contains(QStringLiteral("F3 bifogar")));
    QVERIFY(!pane.findChild<QPushButton*>(QStringLiteral("RemoveReceipt"))->isEnabled());
    QVERIFY(pane.findChild<QPushButton*>(QStringLiteral("AttachReceipt"))->isEnabled());
    SaveScreenshot(*coding, QStringLiteral("coding-no-receipt"));
}

void TestReceiptPane::f3AttachesThroughTheFileDialog()
{
    TRegistrationDesk desk;
    TAccountCodeForm* coding = OpenCoding(desk, 2);
    QVERIFY(coding);
    const QString path = m_folder.filePath(QStringLiteral("parkering.png"));
    QVERIFY(WriteSample(path, SamplePng(QSize(500, 700), QStringLiteral("Parkering"))));
    // Queues the file the dialog returns. The second F3 below has no file queued, so the dialog
    // counts as cancelled and must attach nothing and ask nothing.
    desk.Prompt.AnswerFileName(path);
    desk.Key(Qt::Key_F3);
    QCOMPARE(ReceiptNames(Purchase2), QStringList{"parkering.png"});
    TReceiptPane& pane = *coding->Receipts();
    QCOMPARE(pane.ReceiptCount(), 1);
    QVERIFY(PictureShown(pane));
    // Cancelled, the dialog attaches nothing.
    desk.Key(Qt::Key_F3);
    QCOMPARE(ReceiptNames(Purchase2).size(), 1);
    QCOMPARE(desk.Prompt.Texts(), QStringList());
}

void TestReceiptPane::badFileInTheWindowIsRefused()
{
    TRegistrationDesk desk;
    TAccountCodeForm* coding = OpenCoding(desk, 2);
    QVERIFY(coding);
    const QString path = m_folder.filePath(QStringLiteral("skyddad.pdf"));
    // A password-protected PDF is refused with a message; nothing is stored and the pane stays
    // empty.
    QVERIFY(WriteSample(path, PasswordPdf()));
    desk.Prompt.AnswerFileName(path);
    desk.Key(Qt::Key_F3);
    QCOMPARE(desk.Prompt.Texts(), QStringList{"PDF-filen ”skyddad.pdf” är skyddad med lösenord och kan varken visas eller "
                                              "skrivas ut. Spara den utan lösenord och bifoga den igen. Kvittot sparades inte."});
    QCOMPARE(ReceiptNames(Purchase2), QStringList());
    QCOMPARE(coding->Receipts()->ReceiptCount(), 0);
}

void TestReceiptPane::duplicateIsAttachedOnlyAfterTheWarning()
{
    TRegistrationDesk desk;
    const QString path = m_folder.filePath(QStringLiteral("taxi.jpg"));
    QVERIFY(WriteSample(path, SampleJpeg(QSize(400, 600), QStringLiteral("Taxi"))));
    // The same file goes on purchase 1 first, so attaching it to purchase 2 is a duplicate; the
    // warning names voucher 2601, nota 1.
    QCOMPARE(AttachReceiptFiles(Purchase1, {path}, 1), 1);
    TAccountCodeForm* coding = OpenCoding(desk, 2);
    QVERIFY(coding);

    // The dialog's file and the answer are queued before F3; with No the warning is shown once and
    // nothing is attached.
    desk.Prompt.AnswerFileName(path);
    desk.Prompt.Answer(TAnswer::No);
    desk.Key(Qt::Key_F3);
    QCOMPARE(desk.Prompt.Asked().size(), 1);
    QCOMPARE(desk.Prompt.Asked().first().Kind, TMessageKind::Warning);
    QVERIFY2(desk.Prompt.Texts().first().startsWith(QStringLiteral("Samma kvitto som ”taxi.jpg” finns redan på verifikation 2601, nota 1.")),
             qPrintable(desk.Prompt.Texts().first()));
    QCOMPARE(ReceiptNames(Purchase2), QStringList());

    desk.Prompt.AnswerFileName(path);
    // With Yes the duplicate is attached despite the warning.
    desk.Prompt.Answer(TAnswer::Yes);
    desk.Key(Qt::Key_F3);
    QCOMPARE(ReceiptNames(Purchase2), QStringList{"taxi.jpg"});
}

void TestReceiptPane::ctrlVPastesAPictureButLeavesTextToTheField()
{
    TRegistrationDesk desk;
    TAccountCodeForm* coding = OpenCoding(desk, 2);
    QVERIFY(coding);
    // A text on the clipboard goes into the field as ever.
    QGuiApplication::clipboard()->setText(QStringLiteral("Taxi"));
    // With text on the clipboard, Ctrl+V in the Text field pastes the text and attaches no
    // receipt.
    coding->ShowPage(TAccountCodeForm::pgOtherCoding);
    auto* text = coding->findChild<QLineEdit*>(QStringLiteral("Text"));
    QVERIFY(text);
    text->setFocus();
    desk.Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text->text(), QStringLiteral("Taxi"));
    QCOMPARE(ReceiptNames(Purchase2), QStringList());
    text->clear();

    // A picture is attached, named by the moment.
    QImage picture(320, 480, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QGuiApplication::clipboard()->setImage(picture);
    desk.Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ReceiptNames(Purchase2), QStringList{"Urklipp 2026-05-04 000000.png"});
    QCOMPARE(text->text(), QString());
    QCOMPARE(ReceiptsOfPurchase(Purchase2).front().ContentType, QStringLiteral("image/png"));
    QVERIFY(PictureShown(*coding->Receipts()));
}

void TestReceiptPane::filesDroppedOnTheWindowAreAttached()
{
    TRegistrationDesk desk;
    TAccountCodeForm* coding = OpenCoding(desk, 2);
    QVERIFY(coding);
    const QString jpeg = m_folder.filePath(QStringLiteral("lunch.jpg"));
    const QString pdf = m_folder.filePath(QStringLiteral("faktura.pdf"));
    QVERIFY(WriteSample(jpeg, SampleJpeg()));
    QVERIFY(WriteSample(pdf, SamplePdf()));
    // Like a file manager's drag, the data carries both URLs and the paths as text; the files must
    // be taken from the URLs, in drop order, and the text must not reach the field.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(jpeg), QUrl::fromLocalFile(pdf)});
    data.setText(jpeg + u'\n' + pdf);

    // Dropped on a field of the coding page, the files are receipts, not text.
    coding->ShowPage(TAccountCodeForm::pgOtherCoding);
    // After ShowPage the focused widget is expected to be a line edit; qobject_cast gives null
    // otherwise and the QVERIFY fails.
    QLineEdit* account = qobject_cast<QLineEdit*>(desk.Focused());
    QVERIFY(account);
    QVERIFY(Drop(account, data));
    QCOMPARE(ReceiptNames(Purchase2), (QStringList{"lunch.jpg", "faktura.pdf"}));
    QCOMPARE(account->text(), QString());
    QCOMPARE(coding->Receipts()->ReceiptCount(), 2);

    // Dropped on the invoice window, they go to its purchase on screen.
    QMimeData another;
    const QString png = m_folder.filePath(QStringLiteral("buss.png"));
    QVERIFY(WriteSample(png, SamplePng()));
    another.setUrls({QUrl::fromLocalFile(png)});
    // The coding window is closed and Settle lets that finish before the invoice window's purchase
    // 3 takes the drop.
    QVERIFY(coding->Button5Click());
    desk.Settle();
    desk.GotoPurchase(3);
    QVERIFY(Drop(desk.Field<QWidget>(QStringLiteral("PurchaseText")), another));
    QCOMPARE(ReceiptNames(3), QStringList{"buss.png"});
    // The invoice window's label lists each receipt as its number and file name.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("ReceiptsLabel"))->text(), QStringLiteral("1: buss.png"));
}

void TestReceiptPane::receiptIsTakenOffAfterAsking()
{
    TRegistrationDesk desk;
    // Ctrl+Delete asks with No as the default; No keeps the receipt, Yes removes it and the pane
    // returns to "Inga kvitton".
    QCOMPARE(AttachReceipt(Purchase2, {QStringLiteral("fel.jpg"), SampleJpeg()}, 1), TAttachResult::Attached);
    TAccountCodeForm* coding = OpenCoding(desk, 2);
    QVERIFY(coding);
    desk.Prompt.Answer(TAnswer::No);
    desk.Key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(desk.Prompt.Texts(), QStringList{"Vill du ta bort kvittot fel.jpg från notan?"});
    QCOMPARE(desk.Prompt.Asked().first().Default, std::optional<TAnswer>(TAnswer::No));
    QCOMPARE(ReceiptNames(Purchase2), QStringList{"fel.jpg"});
    desk.Prompt.Answer(TAnswer::Yes);
    desk.Key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(ReceiptNames(Purchase2), QStringList());
    QCOMPARE(coding->Receipts()->ReceiptCount(), 0);
    QCOMPARE(coding->Receipts()->PositionText(), QStringLiteral("Inga kvitton"));
}

void TestReceiptPane::invoiceWindowAttachesToThePurchaseOnScreen()
{
    TRegistrationDesk desk;
    // No purchase on screen: nothing to attach to.
    QVERIFY(!desk.Field<QPushButton>(QStringLiteral("AttachReceipt"))->isEnabled());
    desk.OpenVoucher(QStringLiteral("2601"));
    desk.GotoPurchase(1);
    QLabel* label = desk.Field<QLabel>(QStringLiteral("ReceiptsLabel"));
    QCOMPARE(label->text(), QStringLiteral("Inga"));
    const QString path = m_folder.filePath(QStringLiteral("kvitto.jpg"));
    QVERIFY(WriteSample(path, SampleJpeg()));
    desk.Prompt.AnswerFileName(path);
    desk.Key(Qt::Key_F3);
    QCOMPARE(ReceiptNames(Purchase1), QStringList{"kvitto.jpg"});
    QCOMPARE(label->text(), QStringLiteral("1: kvitto.jpg"));

    // A purchase being registered is stored first, then takes the receipt.
    desk.GotoPurchase(4);
    desk.RegisterPurchase(QStringLiteral("99,50"), QStringLiteral("Parkering"));
    QImage picture(200, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QGuiApplication::clipboard()->setImage(picture);
    desk.Key(Qt::Key_V, Qt::ControlModifier);
    const int stored = desk.Form->Session().Purchase().GetId();
    QVERIFY(stored > 0);
    QCOMPARE(ReceiptNames(stored), QStringList{"Urklipp 2026-05-04 000000.png"});
    QCOMPARE(label->text(), QStringLiteral("1: Urklipp 2026-05-04 000000.png"));

}

void TestReceiptPane::exportedVoucherTakesAMissingReceipt()
{
    TRegistrationDesk desk;
    // Voucher 2602 is exported, and its first purchase has key 4; Attach stays enabled and F3
    // attaches without any prompt.
    desk.OpenVoucher(QStringLiteral("2602"));
    desk.GotoPurchase(1);
    QVERIFY(desk.Field<QPushButton>(QStringLiteral("AttachReceipt"))->isEnabled());
    const QString path = m_folder.filePath(QStringLiteral("saknat.pdf"));
    QVERIFY(WriteSample(path, SamplePdf()));
    desk.Prompt.AnswerFileName(path);
    desk.Key(Qt::Key_F3);
    QCOMPARE(ReceiptNames(4), QStringList{"saknat.pdf"});
    QCOMPARE(desk.Prompt.Texts(), QStringList());
    // The test then requires State 50 on invoice row 2.
    QCOMPARE(Scalar(QStringLiteral("select State from expense_Invoices where Invoice_ID = 2")).toInt(), 50);
}

void TestReceiptPane::attachingElsewhereShowsInTheOpenPane()
{
    TRegistrationDesk desk;
    TAccountCodeForm* coding = OpenCoding(desk, 2);
    QVERIFY(coding);
    // Attached directly, not through the window, while the coding window is open; the pane must
    // pick it up and show it.
    QCOMPARE(AttachReceipt(Purchase2, {QStringLiteral("från skript.png"), SamplePng()}, 1), TAttachResult::Attached);
    QCOMPARE(coding->Receipts()->ReceiptCount(), 1);
    QVERIFY(PictureShown(*coding->Receipts()));
    // Another purchase's receipt does not show here.
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("annan.png"), SamplePng(QSize(300, 300), "Annan")}, 1),
             TAttachResult::Attached);
    // A receipt on another purchase leaves this pane's count at one.
    QCOMPARE(coding->Receipts()->ReceiptCount(), 1);
}

// QTEST_MAIN builds the application and runs each private slot, with init before each; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestReceiptPane)
#include "tst_receiptpane.moc"
