// Receipts of purchases without windows: what is stored and logged when one is
// attached, the table of files that are refused with nothing stored, the
// warning about a receipt already on another purchase, what an exported
// voucher allows, receipts going with their purchase, the pages as pictures,
// and writing receipts back out under their names.
#include "ClockUnit.h"
#include "CompanyQueries.h"
#include "ErrorUnit.h"
#include "InvoiceHistoryUnit.h"
#include "Invoice_Class.h"
#include "PurchaseRegistration_Class.h"
#include "ReceiptAttachUnit.h"
#include "ReceiptContentUnit.h"
#include "ReceiptSamples.h"
#include "Receipt_Class.h"
#include "ScriptedPrompt.h"
#include "TestCompany.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The demo company: voucher 2601 (registered) with purchases 1-3, 2602 (exported) with purchase 4.
constexpr int Purchase1 = 1;
constexpr int Purchase2 = 2;
constexpr int ExportedPurchase = 4;
// Admin is the user id passed to every attach. It comes back as CreatedBy and as the logged
// fkCreatedBy value of 1.
constexpr int Admin = 1;

// Counts the receipts of every purchase in the company, so a zero after a refusal shows that no
// row was written anywhere.
int ReceiptRows()
{
    return Count(QStringLiteral("select count(*) from expense_Receipts"));
}

// Counts change-log rows of any kind for the Receipts table. init empties the change log, so this
// starts at zero in each test.
int LoggedReceiptRows()
{
    return Count(QStringLiteral("select count(*) from expense_ChangeLog where TableName = 'Receipts'"));
}

// Lower-case hex text, the same form that TReceiptInfo::Sha256 and the logged ContentSHA256 column
// are compared against.
QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A valid JPEG padded after its end marker, which readers ignore, to exactly that size.
QByteArray JpegOfSize(qint64 size)
{
    // The size must be at least the sample's own length. Callers pass MaxReceiptBytes for the
    // accepted row and MaxReceiptBytes + 1 for the one refused by size.
    QByteArray bytes = SampleJpeg();
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

} // namespace

// Each slot gets a fresh copy of the demo company, a scripted prompt and a fixed clock from init.
// What AttachReceipt and the other calls show the user is read back through m_prompt.
class TestReceipts : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test slot, so receipt ids, sequences and prompt records start over each
    // time.
    void init();
    void cleanup();

    void attachStoresTheFileAsReceived_data();
    void attachStoresTheFileAsReceived();
    void attachIsLoggedWithoutTheBytes();
    void badFilesAreRefusedAndNothingStored_data();
    void badFilesAreRefusedAndNothingStored();
    void filesThatCannotBeReadAreRefused();
    void sameReceiptOnAnotherPurchaseOnlyAfterAWarning();
    void sameReceiptOnTheSamePurchaseIsNotAttachedTwice();
    void warningNamesTheOwnerOfAnotherPersonsVoucher();
    void exportedVoucherTakesAMissingReceiptButLosesNone_data();
    void exportedVoucherTakesAMissingReceiptButLosesNone();
    void receiptIsTakenOffAnOpenVoucher();
    void receiptsGoWithTheirPurchaseAndVoucher();
    void storedReceiptIsNeverChanged();
    void pagesAsPictures();
    void receiptsAreWrittenBackUnderTheirNames();
    void safeFileNames_data();
    void safeFileNames();
    void storedUnderItsNameWrittenUnderASafeOne();

private:
    std::unique_ptr<TTestCompany> m_company;
    std::unique_ptr<TScriptedPrompt> m_prompt;
    std::unique_ptr<TFixedClock> m_clock;
};

void TestReceipts::init()
{
    m_company = std::make_unique<TTestCompany>(TTestCompany::TSource::Demo);
    m_prompt = std::make_unique<TScriptedPrompt>();
    // Every stored Created time and logged DateCreated value is compared against this fixed
    // instant, so the clock must exist before any attach.
    m_clock = std::make_unique<TFixedClock>(QDateTime(QDate(2026, 5, 4), QTime(10, 15, 30)));
    // The demo company comes with logged changes of its own. Emptying the log lets the log counts
    // and the history in the tests see only what the test did.
    Exec(QStringLiteral("delete from expense_ChangeLog"));
}

void TestReceipts::cleanup()
{
    // Released in the reverse of init's order, before the next slot's init builds new ones.
    m_clock.reset();
    m_prompt.reset();
    m_company.reset();
}

// Each row gives the name the file arrives under, its bytes, the content type expected to be
// stored, and the page count the stored copy must render with.
void TestReceipts::attachStoresTheFileAsReceived_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<int>("pages");
    QTest::newRow("JPEG") << "kvitto.jpg" << SampleJpeg() << "image/jpeg" << 1;
    QTest::newRow("PNG") << "kvitto.png" << SamplePng() << "image/png" << 1;
    QTest::newRow("PNG with transparent parts") << "genomskinlig.png" << SamplePng({300, 300}, "Taxi", true)
                                                << "image/png" << 1;
    QTest::newRow("PDF of two pages") << "faktura.pdf" << SamplePdf(2) << "application/pdf" << 2;
    // The type comes from the bytes alone: a JPEG named .pdf is stored as image/jpeg with one
    // page.
    QTest::newRow("type by the bytes, not the name") << "kvitto.pdf" << SampleJpeg() << "image/jpeg" << 1;
    // Padded to exactly MaxReceiptBytes and still accepted. The row one byte larger in the refusal
    // table marks the other side of the limit.
    QTest::newRow("exactly at the limit") << "stor.jpg" << JpegOfSize(MaxReceiptBytes) << "image/jpeg" << 1;
}

void TestReceipts::attachStoresTheFileAsReceived()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, contentType);
    QFETCH(int, pages);
    // Made before the attach so that the single ReceiptsChanged emission is caught. Its first
    // argument is the purchase id.
    QSignalSpy changed(&ReceiptNotifier(), &TReceiptNotifier::ReceiptsChanged);

    QCOMPARE(AttachReceipt(Purchase1, {fileName, bytes}, Admin), TAttachResult::Attached);
    QCOMPARE(m_prompt->Texts(), QStringList());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), Purchase1);

    const std::vector<TReceiptInfo> receipts = ReceiptsOfPurchase(Purchase1);
    QCOMPARE(receipts.size(), size_t(1));
    const TReceiptInfo& stored = receipts.front();
    QCOMPARE(stored.FileName, fileName);
    QCOMPARE(stored.ContentType, contentType);
    // ByteSize counts the padding too, so for the limit row it equals MaxReceiptBytes exactly.
    QCOMPARE(stored.ByteSize, bytes.size());
    QCOMPARE(stored.Sha256, Sha256(bytes));
    QCOMPARE(stored.Created, QDateTime(QDate(2026, 5, 4), QTime(10, 15, 30)));
    QCOMPARE(stored.CreatedBy, Admin);
    // The content read back by id must equal the input byte for byte, with nothing re-encoded.
    QCOMPARE(ReceiptContent(stored.Id), bytes);

    // Built from what was read back and from the stored type, not from the test's input, so this
    // checks the stored copy is readable.
    const TReceiptDocument document(ReceiptContent(stored.Id), stored.ContentType);
    QVERIFY(document.IsReadable());
    QCOMPARE(document.PageCount(), pages);
}

// The insert is logged one column per row. Content is the only column missing from the expected
// list, so the receipt bytes are never copied into the log.
void TestReceipts::attachIsLoggedWithoutTheBytes()
{
    const QByteArray bytes = SampleJpeg();
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("kvitto.jpg"), bytes}, Admin), TAttachResult::Attached);
    TValdrona_ADOQuery query;
    // Sorting by ColumnName makes the order fixed, so a single list comparison is enough.
    query.OpenSQL(QStringLiteral("select ColumnName, NewValue from expense_ChangeLog where TableName = 'Receipts' "
                                 "and ChangeKind = 'I' order by ColumnName"));
    QStringList logged;
    for (; !query.Eof(); query.Next())
        logged << query.Field(0).toString() + QStringLiteral(": ") + query.Field(1).toString();
    // Receipt_ID is 1 because this is the first receipt in a fresh company.
    // fkPurchaseRegistrationID is Purchase1.
    QCOMPARE(logged, (QStringList{"ByteSize: " + QString::number(bytes.size()), "ContentSHA256: " + Sha256(bytes),
                                  "ContentType: image/jpeg", "DateCreated: 2026-05-04T10:15:30",
                                  "FileName: kvitto.jpg", "Receipt_ID: 1", "fkCreatedBy: 1",
                                  "fkPurchaseRegistrationID: 1"}));
}

// Each message is both what ReceiptRefusal returns and the only error text the attach shows. The
// rows cover the empty case, size, unknown type, unreadable pictures and unusable PDFs.
void TestReceipts::badFilesAreRefusedAndNothingStored_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray png = SamplePng();
    QTest::newRow("empty file") << "tom.jpg" << QByteArray()
                                << "Filen ”tom.jpg” är tom. Kvittot sparades inte.";
    // The size rounds to the same tenth as the limit, so the message says 10,0 MB twice even
    // though the file is one byte larger.
    QTest::newRow("one byte over the limit") << "stor.jpg" << JpegOfSize(MaxReceiptBytes + 1)
                                             << "Filen ”stor.jpg” är 10,0 MB stor. Ett kvitto får vara högst 10,0 MB. "
                                                "Kvittot sparades inte.";
    QTest::newRow("text file") << "kvitto.txt" << QByteArray("Kvitto: Taxi 181,85 kr\n")
                               << "Filen ”kvitto.txt” är varken en bild (JPEG eller PNG) eller en PDF-fil. "
                                  "Kvittot sparades inte.";
    QTest::newRow("GIF picture") << "kvitto.gif" << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)
                                 << "Filen ”kvitto.gif” är varken en bild (JPEG eller PNG) eller en PDF-fil. "
                                    "Kvittot sparades inte.";
    // Starts like a JPEG, so it is treated as a picture and gets the damaged-picture message
    // rather than the wrong-type one.
    QTest::newRow("JPEG header, then nothing readable") << "trasig.jpg" << QByteArray("\xFF\xD8\xFF\xE0 trasig data", 16)
                                                        << "Bilden i filen ”trasig.jpg” går inte att läsa; den är "
                                                           "skadad eller ofullständig. Kvittot sparades inte.";
    // The first 40 bytes keep the PNG signature, so this row also gets the damaged-picture message
    // rather than the wrong-type one.
    QTest::newRow("PNG cut short") << "avklippt.png" << png.left(40)
                                   << "Bilden i filen ”avklippt.png” går inte att läsa; den är skadad eller "
                                      "ofullständig. Kvittot sparades inte.";
    QTest::newRow("PDF with a password") << "skyddad.pdf" << PasswordPdf()
                                         << "PDF-filen ”skyddad.pdf” är skyddad med lösenord och kan varken visas "
                                            "eller skrivas ut. Spara den utan lösenord och bifoga den igen. "
                                            "Kvittot sparades inte.";
    QTest::newRow("damaged PDF") << "trasig.pdf" << QByteArray("%PDF-1.4\n1 0 obj trasig\n")
                                 << "PDF-filen ”trasig.pdf” går inte att läsa; den är skadad eller ofullständig. "
                                    "Kvittot sparades inte.";
}

// A refusal must leave no trace: no receipt, no logged row, no sequence row and no ReceiptsChanged
// signal.
void TestReceipts::badFilesAreRefusedAndNothingStored()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QSignalSpy changed(&ReceiptNotifier(), &TReceiptNotifier::ReceiptsChanged);

    // ReceiptRefusal only judges the file, so the attach that follows is what shows the message
    // and is checked for side effects.
    QCOMPARE(ReceiptRefusal(fileName, bytes), message);
    QCOMPARE(AttachReceipt(Purchase1, {fileName, bytes}, Admin), TAttachResult::Refused);
    QCOMPARE(m_prompt->Texts(), QStringList{message});
    QCOMPARE(m_prompt->Asked().first().Kind, TMessageKind::Error);
    QCOMPARE(ReceiptRows(), 0);
    QCOMPARE(LoggedReceiptRows(), 0);
    // A zero here shows that no receipt id was even drawn before the refusal.
    QCOMPARE(Count(QStringLiteral("select count(*) from Receipts_seq")), 0);
    QCOMPARE(changed.count(), 0);
}

// ReadReceiptFile returns an empty optional, with one prompt each, for a missing path, a folder
// and a file over the limit. For a good file it returns the base name and the bytes.
void TestReceipts::filesThatCannotBeReadAreRefused()
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("saknas.jpg"));
    QVERIFY(!ReadReceiptFile(missing));
    QVERIFY(!ReadReceiptFile(folder.path()));
    // A file over the limit is refused by its size, without being read.
    const QString large = folder.filePath(QStringLiteral("film.jpg"));
    {
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize makes a file three times the limit without writing any data. Its message below
        // reports 30,0 MB, so it was judged by size alone.
        QVERIFY(file.resize(3 * MaxReceiptBytes));
    }
    QVERIFY(!ReadReceiptFile(large));
    const QString good = folder.filePath(QStringLiteral("kvitto.png"));
    QVERIFY(WriteSample(good, SamplePng()));
    const std::optional<TReceiptSource> read = ReadReceiptFile(good);
    QVERIFY(read);
    QCOMPARE(read->FileName, QStringLiteral("kvitto.png"));
    QCOMPARE(read->Content, SamplePng());

    // Read before AttachReceiptFiles, so only the three ReadReceiptFile refusals are counted.
    const QStringList texts = m_prompt->Texts();
    QCOMPARE(texts.size(), 3);
    // The missing file is named by its whole path, which lies inside the temporary folder. Only
    // the start and end of the text are fixed.
    QVERIFY2(texts[0].startsWith(QStringLiteral("Filen ”")) && texts[0].endsWith(QStringLiteral("saknas.jpg” finns inte. Kvittot sparades inte.")), qPrintable(texts[0]));
    QVERIFY2(texts[1].endsWith(QStringLiteral("” är en mapp, inte en fil. Kvittot sparades inte.")), qPrintable(texts[1]));
    QCOMPARE(texts[2], QStringLiteral("Filen ”film.jpg” är 30,0 MB stor. Ett kvitto får vara högst 10,0 MB. Kvittot sparades inte."));
    // The three paths are read one by one. The missing and oversized ones are skipped, so only
    // kvitto.png is attached and the count returned is 1.
    QCOMPARE(AttachReceiptFiles(Purchase1, {missing, large, good}, Admin), 1);
    QCOMPARE(ReceiptRows(), 1);
}

// A duplicate is found by content, not by name. On another purchase it needs a Yes to a warning
// that defaults to No. No gives Declined and stores nothing, Yes attaches.
void TestReceipts::sameReceiptOnAnotherPurchaseOnlyAfterAWarning()
{
    const QByteArray bytes = SampleJpeg(QSize(600, 900), QStringLiteral("Taxi"));
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("taxi.jpg"), bytes}, Admin), TAttachResult::Attached);
    // Clears what the prompt recorded for the first attach, so Asked() below holds only the
    // duplicate warning.
    m_prompt->Reset();

    m_prompt->Answer(TAnswer::No);
    QCOMPARE(AttachReceipt(Purchase2, {QStringLiteral("taxi-kopia.jpg"), bytes}, Admin), TAttachResult::Declined);
    QCOMPARE(m_prompt->Asked().size(), 1);
    const TScriptedPrompt::TAsked warning = m_prompt->Asked().first();
    QCOMPARE(warning.Kind, TMessageKind::Warning);
    QCOMPARE(warning.Buttons, TButtons::YesNo);
    QCOMPARE(warning.Default, std::optional<TAnswer>(TAnswer::No));
    // The warning names each voucher and purchase that already holds the bytes, then asks about
    // the target purchase. Lines are separated by \r\n.
    QCOMPARE(warning.Text, QStringLiteral("Samma kvitto som ”taxi-kopia.jpg” finns redan på verifikation 2601, nota 1.\r\n"
                                          "Ett kvitto hör till ett enda köp; samma kvitto bifogat två gånger är ett "
                                          "vanligt fel.\r\n\r\nVill du ändå bifoga det till verifikation 2601, nota 2?"));
    QCOMPARE(ReceiptsOfPurchase(Purchase2).size(), size_t(0));

    // Answered yes, it is attached; the next copy names both purchases.
    m_prompt->Answer(TAnswer::Yes);
    QCOMPARE(AttachReceipt(Purchase2, {QStringLiteral("taxi-kopia.jpg"), bytes}, Admin), TAttachResult::Attached);
    QCOMPARE(ReceiptsOfPurchase(Purchase2).size(), size_t(1));
    m_prompt->Reset();
    m_prompt->Answer(TAnswer::No);
    // Purchase 4 gets the same bytes again. After the Yes above, two purchases hold them, and the
    // text joins both with "och".
    QCOMPARE(AttachReceipt(ExportedPurchase, {QStringLiteral("taxi.jpg"), bytes}, Admin), TAttachResult::Declined);
    QVERIFY2(m_prompt->Texts().first().startsWith(
                 QStringLiteral("Samma kvitto som ”taxi.jpg” finns redan på verifikation 2601, nota 1 och "
                                "verifikation 2601, nota 2.")),
             qPrintable(m_prompt->Texts().first()));
    // Still two rows with this hash, so the declined third attempt stored nothing.
    QCOMPARE(ReceiptsWithSha256(Sha256(bytes)).size(), size_t(2));
}

// The same content on the same purchase is not a question: it is refused with an Information
// message that names the copy already there, and the row count stays 1.
void TestReceipts::sameReceiptOnTheSamePurchaseIsNotAttachedTwice()
{
    const QByteArray bytes = SamplePdf(1);
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("faktura.pdf"), bytes}, Admin), TAttachResult::Attached);
    m_prompt->Reset();
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("faktura igen.pdf"), bytes}, Admin), TAttachResult::Refused);
    QCOMPARE(m_prompt->Texts(), QStringList{"Kvittot ”faktura igen.pdf” finns redan på den här notan (som "
                                            "”faktura.pdf”). Det bifogas inte igen."});
    QCOMPARE(m_prompt->Asked().first().Kind, TMessageKind::Information);
    QCOMPARE(ReceiptRows(), 1);
}

// Voucher 1 is handed to a new person, who attaches the receipt. Admin's warning then adds the
// voucher owner's name in parentheses, which the Admin-owned case above does not.
void TestReceipts::warningNamesTheOwnerOfAnotherPersonsVoucher()
{
    Exec(QStringLiteral("insert into expense_Persons (Person_ID, FirstName, LastName, Username, State) "
                        "values (2, 'Bertil', 'Berg', 'bertil', 1)"));
    Exec(QStringLiteral("update expense_Invoices set fkPersonID = 2 where Invoice_ID = 1"));
    const QByteArray bytes = SamplePng();
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("lunch.png"), bytes}, 2), TAttachResult::Attached);
    m_prompt->Answer(TAnswer::No);
    QCOMPARE(AttachReceipt(ExportedPurchase, {QStringLiteral("lunch.png"), bytes}, Admin), TAttachResult::Declined);
    QVERIFY2(m_prompt->Texts().first().startsWith(
                 QStringLiteral("Samma kvitto som ”lunch.png” finns redan på verifikation 2601, nota 1 (Bertil Berg).")),
             qPrintable(m_prompt->Texts().first()));
}

// State is the voucher state set directly in the database. The rows are the exported, attested and
// finished states. Only the exported text also rules out replacing a receipt.
void TestReceipts::exportedVoucherTakesAMissingReceiptButLosesNone_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("exported") << 50
                              << "Verifikationen 2601 är exporterad. Ett kvitto som saknas kan läggas till, men inget "
                                 "kvitto tas bort eller byts ut.";
    QTest::newRow("attested") << 30
                              << "Verifikationen 2601 är markerad som klar eller attesterad och kan inte ändras. Ett "
                                 "kvitto som saknas kan läggas till, men inget kvitto tas bort.";
    QTest::newRow("finished") << 20
                              << "Verifikationen 2601 är markerad som klar eller attesterad och kan inte ändras. Ett "
                                 "kvitto som saknas kan läggas till, men inget kvitto tas bort.";
}

// In each of these states a missing receipt can still be added without any prompt. Every delete is
// refused with the row's text, shown once per attempt, and both receipts remain.
void TestReceipts::exportedVoucherTakesAMissingReceiptButLosesNone()
{
    QFETCH(int, state);
    QFETCH(QString, refusal);
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("först.jpg"), SampleJpeg()}, Admin), TAttachResult::Attached);
    // Set after the first attach so that an older receipt exists whose deletion can be tried.
    Exec(QStringLiteral("update expense_Invoices set State = %1 where Invoice_ID = 1").arg(state));

    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("saknat.png"), SamplePng()}, Admin), TAttachResult::Attached);
    const std::vector<TReceiptInfo> receipts = ReceiptsOfPurchase(Purchase1);
    QCOMPARE(receipts.size(), size_t(2));
    QCOMPARE(m_prompt->Texts(), QStringList());

    for (const TReceiptInfo& receipt : receipts) {
        QCOMPARE(ReceiptDeleteRefusal(receipt.Id), refusal);
        // DeleteReceipt returns false when refused. The texts below show that it shows the same
        // refusal text ReceiptDeleteRefusal gives.
        QVERIFY(!DeleteReceipt(receipt.Id));
    }
    QCOMPARE(m_prompt->Texts(), (QStringList{refusal, refusal}));
    QCOMPARE(ReceiptRows(), 2);
}

// On an open voucher the refusal is empty and the delete goes through. It emits one
// ReceiptsChanged, logs the old FileName and does not log Content.
void TestReceipts::receiptIsTakenOffAnOpenVoucher()
{
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("fel.jpg"), SampleJpeg()}, Admin), TAttachResult::Attached);
    const int id = ReceiptsOfPurchase(Purchase1).front().Id;
    QCOMPARE(ReceiptDeleteRefusal(id), QString());
    QSignalSpy changed(&ReceiptNotifier(), &TReceiptNotifier::ReceiptsChanged);
    QVERIFY(DeleteReceipt(id));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ReceiptRows(), 0);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ChangeLog where TableName = 'Receipts' and "
                                  "ChangeKind = 'D' and ColumnName = 'Content'")),
             0);
    QCOMPARE(Scalar(QStringLiteral("select OldValue from expense_ChangeLog where TableName = 'Receipts' and "
                                   "ChangeKind = 'D' and ColumnName = 'FileName'"))
                 .toString(),
             QStringLiteral("fel.jpg"));
    // Asked again after the row is gone, the refusal reports the receipt as already removed by
    // someone else, not as allowed.
    QCOMPARE(ReceiptDeleteRefusal(id), QStringLiteral("Kvittot finns inte längre, någon annan har tagit bort det."));

    // The voucher's history tells when the receipt came and went.
    QStringList history;
    for (const TLoggedChange& change : InvoiceHistory(1)) {
        if (change.Table == QLatin1String("Receipts") && change.Column == QLatin1String("FileName"))
            history << change.Kind + u' ' + change.OldValue + QStringLiteral(" -> ") + change.NewValue;
    }
    QCOMPARE(history, (QStringList{"I  -> fel.jpg", "D fel.jpg -> "}));
}

// Deleting purchase 1 takes its two receipts with it and logs both deletions. Purchase 2's receipt
// goes when voucher 1, which holds purchase 2 as well, is deleted.
void TestReceipts::receiptsGoWithTheirPurchaseAndVoucher()
{
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("a.jpg"), SampleJpeg({300, 400}, "A")}, Admin),
             TAttachResult::Attached);
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("b.pdf"), SamplePdf(1, "B")}, Admin), TAttachResult::Attached);
    QCOMPARE(AttachReceipt(Purchase2, {QStringLiteral("c.png"), SamplePng({300, 400}, "C")}, Admin),
             TAttachResult::Attached);

    TPurchaseRegistration purchase;
    purchase.LoadById(Purchase1);
    purchase.Delete();
    QCOMPARE(ReceiptRows(), 1);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ChangeLog where TableName = 'Receipts' and "
                                  "ChangeKind = 'D' and ColumnName = 'FileName'")),
             2);

    TInvoice invoice;
    invoice.LoadById(1);
    invoice.Delete();
    QCOMPARE(ReceiptRows(), 0);
}

void TestReceipts::storedReceiptIsNeverChanged()
{
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("a.jpg"), SampleJpeg()}, Admin), TAttachResult::Attached);
    TReceipt receipt;
    // LoadById returns a positive value when the row exists. The full content is loaded along with
    // the other fields.
    QVERIFY(receipt.LoadById(ReceiptsOfPurchase(Purchase1).front().Id) > 0);
    QCOMPARE(receipt.Content, SampleJpeg());
    receipt.FileName = QStringLiteral("annat.jpg");
    // A loaded receipt cannot be saved again once changed. Save throws EError, and the stored name
    // below is still a.jpg.
    QVERIFY_THROWS_EXCEPTION(EError, receipt.Save());
    TReceipt invalid;
    invalid.fkPurchaseRegistrationID = Purchase1;
    invalid.Content = QByteArray("inget kvitto");
    // A new receipt whose bytes are no picture or PDF is refused by Save too, not only by
    // AttachReceipt.
    QVERIFY_THROWS_EXCEPTION(EError, invalid.Save());
    QCOMPARE(ReceiptsOfPurchase(Purchase1).front().FileName, QStringLiteral("a.jpg"));
}

void TestReceipts::pagesAsPictures()
{
    const TReceiptDocument jpeg(SampleJpeg({600, 900}), JpegReceiptType);
    // A JPEG's page size is its size in pixels.
    QCOMPARE(jpeg.PageSize(0), QSizeF(600, 900));
    // A JPEG is decoded at a fraction that still covers the bound, never above its size.
    const QImage half = jpeg.RenderPage(0, {200, 300});
    // For 600 by 900 into 200 by 300, a third would fit exactly. The check only asks that the
    // bound is covered and the picture is not enlarged.
    QVERIFY2(half.width() >= 200 && half.height() >= 300 && half.width() <= 600, qPrintable(QString::number(half.width())));
    // A bound larger than the picture gives its natural size, with no upscaling.
    QCOMPARE(jpeg.RenderPage(0, {2000, 3000}).size(), QSize(600, 900));
    // A picture has only page 0, so any other index renders a null image.
    QVERIFY(jpeg.RenderPage(1, {200, 300}).isNull());

    const TReceiptDocument png(SamplePng({400, 600}, "Genom", true), PngReceiptType);
    const QImage flat = png.RenderPage(0, {400, 600});
    // The PNG is flattened, so the rendered image has no alpha channel even though the sample was
    // made with transparent parts.
    QVERIFY(!flat.hasAlphaChannel());
    QCOMPARE(flat.pixelColor(0, 300), QColor(Qt::white));   // transparent parts come out as paper

    const TReceiptDocument pdf(SamplePdf(3), PdfReceiptType);
    QCOMPARE(pdf.PageCount(), 3);
    QCOMPARE(pdf.PageSize(2).toSize(), QSize(595, 842));
    const QImage third = pdf.RenderPage(2, {300, 300});
    // A page is scaled to fit the bound while keeping its shape: 595 by 842 into 300 by 300 gives
    // 212 by 300, since 595 / 842 × 300 rounds to 212.
    QCOMPARE(third.size(), QSizeF(595, 842).scaled(300, 300, Qt::KeepAspectRatio).toSize());
    QCOMPARE(third.pixelColor(1, 1), QColor(Qt::white));

    // A PDF with a password counts as unreadable: no pages, and every render comes out null.
    const TReceiptDocument locked(PasswordPdf(), PdfReceiptType);
    QVERIFY(!locked.IsReadable());
    QCOMPARE(locked.PageCount(), 0);
    QVERIFY(locked.RenderPage(0, {100, 100}).isNull());
}

// Receipts are written in purchase order, not attach order. Purchase 2's kvitto.jpg was attached
// first but comes last and gets " (2)". Folder parts of a stored name are dropped.
void TestReceipts::receiptsAreWrittenBackUnderTheirNames()
{
    const QByteArray first = SampleJpeg({300, 400}, "Ett");
    const QByteArray second = SampleJpeg({300, 400}, "Två");
    const QByteArray pdf = SamplePdf(2);
    QCOMPARE(AttachReceipt(Purchase2, {QStringLiteral("kvitto.jpg"), second}, Admin), TAttachResult::Attached);
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("kvitto.jpg"), first}, Admin), TAttachResult::Attached);
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("hotell/faktura.pdf"), pdf}, Admin), TAttachResult::Attached);
    QTemporaryDir folder;
    // The target folder does not exist yet, so WriteReceiptsToFolder has to create both levels.
    const QString target = folder.filePath(QStringLiteral("ut/2601"));

    const QStringList written = WriteReceiptsToFolder(1, target);
    QCOMPARE(written, (QStringList{target + "/kvitto.jpg", target + "/faktura.pdf", target + "/kvitto (2).jpg"}));
    QCOMPARE(ReadFile(written[0]), first);
    QCOMPARE(ReadFile(written[1]), pdf);
    QCOMPARE(ReadFile(written[2]), second);
    // Again: the same files are found and nothing more is written.
    QCOMPARE(WriteReceiptsToFolder(1, target), written);
    QCOMPARE(QDir(target).entryList(QDir::Files).size(), 3);
    // Voucher 2 has no receipts, so nothing is written and the list is empty.
    QCOMPARE(WriteReceiptsToFolder(2, target), QStringList());
}

// Folders are dropped up to the last slash or backslash, characters a file name cannot hold become
// underscores, and leading dots are removed. A name with nothing left becomes "kvitto".
void TestReceipts::safeFileNames_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("onDisk");
    QTest::newRow("plain") << "kvitto.jpg" << "kvitto.jpg";
    QTest::newRow("folders dropped") << "C:\\Bilder\\taxi.png" << "taxi.png";
    QTest::newRow("characters no file name holds") << "a:b*c?.pdf" << "a_b_c_.pdf";
    QTest::newRow("no hidden file") << "..kvitto.jpg" << "kvitto.jpg";
    QTest::newRow("nothing left") << "/" << "kvitto";
}

void TestReceipts::safeFileNames()
{
    QFETCH(QString, stored);
    QFETCH(QString, onDisk);
    QCOMPARE(SafeReceiptFileName(stored), onDisk);
}

// On attach only the folder part is dropped: "C:\Kvitton\Taxi: 12/3?.png" is stored as "3?.png".
// The characters ':' and '?' are kept until writing, where they become '_'.
void TestReceipts::storedUnderItsNameWrittenUnderASafeOne()
{
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("C:\\Kvitton\\Taxi: 12/3?.png"), SamplePng()}, Admin),
             TAttachResult::Attached);
    QCOMPARE(ReceiptsOfPurchase(Purchase1).front().FileName, QStringLiteral("3?.png"));
    // A name without folders is stored exactly as given, colon and ampersand included. Only the
    // colon is replaced when it is written out.
    QCOMPARE(AttachReceipt(Purchase1, {QStringLiteral("Lunch: Gott & Billigt.jpg"), SampleJpeg()}, Admin),
             TAttachResult::Attached);
    QCOMPARE(ReceiptsOfPurchase(Purchase1).back().FileName, QStringLiteral("Lunch: Gott & Billigt.jpg"));
    QTemporaryDir folder;
    QCOMPARE(WriteReceiptsToFolder(1, folder.path()),
             (QStringList{folder.filePath("3_.png"), folder.filePath("Lunch_ Gott & Billigt.jpg")}));
}

QTEST_MAIN(TestReceipts)
#include "tst_receipts.moc"
