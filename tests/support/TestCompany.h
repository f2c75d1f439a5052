#pragma once

#include "DatabaseEngineUnit.h"
#include "ServerCompanyUnit.h"

#include <QString>
#include <QTemporaryDir>

// A company of the test's own in a fresh temp folder, with a qvb.ini that finds
// the installation's templates: on SQLite a copy of a generated database, on
// PostgreSQL a catalogue of its own on the test server (QVB_PG_HOST, QVB_PG_PORT,
// QVB_PG_USER, QVB_PG_PASSWORD), made from the same scripts and dropped at the
// end. The program path points at the folder while the object lives.
class TTestCompany {
public:
    enum class TSource { Demo, Template };

    explicit TTestCompany(TSource source = TSource::Demo, bool connect = true, quint8 databaseType = DefaultType());
    ~TTestCompany();
    TTestCompany(const TTestCompany&) = delete;
    TTestCompany& operator=(const TTestCompany&) = delete;

    QString Folder() const;          // with a trailing separator
    QString FileName() const;        // "company.db", or the description "company.pg"
    QString DatabasePath() const;
    quint8 DatabaseType() const { return m_databaseType; }
    void Connect() const;
    void Disconnect() const;         // also drops the template cache

    static QString DistDir();        // the installation folder of the build
    static QString SourceDir();      // the source tree
    static QString SourcePath(TSource source);
    // Why a company of the type cannot be made here (no test server named), or
    // the empty text when it can.
    static QString Unavailable(quint8 databaseType);
    // The test server named by the environment.
    static TServerCompany TestServer();
    // The type a company is made of when the test names none: SQLite, or the
    // engine of the row a test program that runs once per engine is at.
    static quint8 DefaultType();
    static void SetDefaultType(quint8 databaseType);

private:
    void CreateOnServer(TSource source);

    QTemporaryDir m_dir;
    quint8 m_databaseType;
    TServerCompany m_server;
};

// Skips the rest of a test whose company type cannot be made here.
#define QVB_SKIP_UNLESS_AVAILABLE(databaseType)                                             \
    do {                                                                                   \
        if (const QString why = TTestCompany::Unavailable(databaseType); !why.isEmpty())    \
            QSKIP(qPrintable(why));                                                        \
    } while (false)

// A test program that runs once per engine: its initTestCase_data() calls
// AddEngineRows(), its init() QVB_USE_ROW_ENGINE() and its cleanup()
// TTestCompany::SetDefaultType(dtSQLite).
void AddEngineRows();
#define QVB_USE_ROW_ENGINE()                                \
    do {                                                    \
        QFETCH_GLOBAL(int, databaseType);                   \
        QVB_SKIP_UNLESS_AVAILABLE(quint8(databaseType));    \
        TTestCompany::SetDefaultType(quint8(databaseType)); \
    } while (false)
