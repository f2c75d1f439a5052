// Where an SIE export may write: never over the company's own files, nor over a
// file that holds anything but SIE.
#include "ConfigFileUnit.h"
#include "SIETargetUnit.h"
#include "TestCompany.h"
#include "TestFiles.h"

#include <QTest>

#include <memory>

class TestSIETarget : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusal_data();
    void refusal();

private:
    std::unique_ptr<TTestCompany> m_company;
};

// The company's folder is its program folder and its database folder; the
// template folder is left unset and so lies beside the program.
void TestSIETarget::init()
{
    m_company = std::make_unique<TTestCompany>(TTestCompany::TSource::Template);
    const QString folder = m_company->Folder();
    QVERIFY(QDir().mkpath(folder + QStringLiteral("x")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("arkiv")));
    QVERIFY(QFile::link(m_company->DatabasePath(), folder + QStringLiteral("arkiv/link.si")));
    QVERIFY(QFile::copy(m_company->DatabasePath(), folder + QStringLiteral("Annat bolag.db")));
    WriteFile(folder + QStringLiteral("Template/qvb.db"), "SQLite format 3");
    WriteFile(folder + QStringLiteral("anteckningar.txt"), "Kvitton mars\n");
    WriteFile(folder + QStringLiteral("förra.si"), "\r\n\r\n#FLAGGA 0\r\n#SIETYP 4\r\n");
    WriteFile(folder + QStringLiteral("tom.si"), "");
}

void TestSIETarget::cleanup()
{
    m_company.reset();
}

void TestSIETarget::refusal_data()
{
    QTest::addColumn<QString>("target");    // below the company's folder
    QTest::addColumn<QString>("refusal");   // a part of the message; empty when the file may be written
    const QString database = QStringLiteral("är det öppna företagets databas");
    QTest::newRow("open database") << "company.db" << database;
    QTest::newRow("open database by a detour") << "x/../company.db" << database;
    QTest::newRow("open database through a link") << "arkiv/link.si" << database;
    QTest::newRow("another database of the folder") << "Annat bolag.db" << "en av företagsdatabaserna i databasmappen";
    QTest::newRow("template company") << "Template/qvb.db" << "mallen som nya databaser skapas av";
    QTest::newRow("configuration file") << "qvb.ini" << "programmets inställningsfil";
    QTest::newRow("a text that is no SIE file") << "anteckningar.txt" << "finns redan och är ingen SIE-fil";
    QTest::newRow("a folder") << "arkiv" << "är en mapp";
    QTest::newRow("an earlier SIE file") << "förra.si" << "";
    QTest::newRow("an empty file") << "tom.si" << "";
    QTest::newRow("a new file") << "ny.si" << "";
}

void TestSIETarget::refusal()
{
    QFETCH(QString, target);
    QFETCH(QString, refusal);
    const QString fileName = m_company->Folder() + target;
    const QString message = SIETargetRefusal(fileName);
    if (refusal.isEmpty()) {
        QCOMPARE(message, QString());
        return;
    }
    QVERIFY2(message.contains(refusal), qPrintable(message));
    // The bookkeeper sees which file was meant and what to do instead.
    QVERIFY2(message.contains(QDir::toNativeSeparators(QDir::cleanPath(fileName))), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Välj ett annat filnamn")) || message.contains(QStringLiteral("Ange namnet")),
             qPrintable(message));
}

QTEST_GUILESS_MAIN(TestSIETarget)
#include "tst_sietarget.moc"
