// Loading by key must stay a single prepared SELECT: no template read, no
// reconnect, no statement parsed twice. Saving many purchases in one transaction
// must stay cheap too.
// Usage: bench_loadbyid <installation folder> [calls]
#include "BenchSupport.h"
#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "PurchaseRegistration_Class.h"
#include "SQLCacheUnit.h"
#include "Valdrona_Class.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// This is a minimal entity over "Persons" keyed by Person_ID that reads only Username. Only
// loading is measured, so deleting is refused and no field values are added.
class TPersonRow : public TValdrona {
public:
    TPersonRow() : TValdrona(QStringLiteral("Persons"), QStringLiteral("Person_ID")) {}
    QString Username;
    bool CanDelete() override { return false; }
    void LoadFromQuery(TValdrona_ADOQuery& query) override
    {
        TValdrona::LoadFromQuery(query);
        Username = query.FieldAsText(QStringLiteral("Username"));
    }
    void AddFieldValues() override {}
    QString GetDisplayText() override { return Username; }
};

// Saves purchases on one invoice, all in one transaction; returns the milliseconds.
double SavePurchases(int count)
{
    // The invoice the purchases hang on is inserted straight through the driver, before the timer
    // starts.
    QSqlQuery invoice(GetConnection());
    invoice.exec(QStringLiteral("insert into expense_Invoices (InvoiceNumber, State, fkPersonID) values ('bench', 10, 1)"));
    const int invoiceId = invoice.lastInsertId().toInt();
    QElapsedTimer timer;
    timer.start();
    // One transaction spans every save, and the single Commit is inside the timed part.
    TTransaction transaction;
    for (int i = 0; i < count; ++i) {
        TPurchaseRegistration purchase;
        purchase.fkInvoiceID = invoiceId;
        purchase.Amount = 100 + i;
        purchase.fkPersonID = 1;
        purchase.Currency = QStringLiteral("SEK");
        purchase.Save();
    }
    transaction.Commit();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_loadbyid <installation folder> [calls]\n");
        return 2;
    }
    const QString dist = QString::fromLocal8Bit(argv[1]);
    const int calls = argc > 2 ? std::atoi(argv[2]) : 10000;
    // The demo database is copied into a temporary folder, so the runs write to the copy and not
    // to the installation's own file.
    QTemporaryDir dir;
    QFile::copy(dist + QStringLiteral("/DB/Demo.db"), dir.filePath(QStringLiteral("Demo.db")));
    SetProgramPath(dir.path() + u'/');
    // Statement templates are read from the installation's sql folder, through the ini file of the
    // temporary program path.
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("SQLFILEPATH"), dist + QStringLiteral("/sql"));
    try {
        Connect(dir.path(), QStringLiteral("Demo.db"), dtSQLite);
        // The key loaded is the smallest Person_ID, or 1 when the table is empty.
        const int person = [] {
            QSqlQuery first(GetConnection());
            first.exec(QStringLiteral("select min(Person_ID) from expense_Persons"));
            return first.next() ? first.value(0).toInt() : 1;
        }();

        // The read counter is sampled before the loop; the difference printed after the loop
        // should be 0 if no template file is read again.
        const int readsBefore = SQLFileReadCount();
        QElapsedTimer timer;
        timer.start();
        {
            // One row object is reused for every call, so only LoadById itself repeats.
            TPersonRow row;
            for (int i = 0; i < calls; ++i)
                row.LoadById(person);
        }
        const double entityMs = timer.nsecsElapsed() / 1e6;

        // The lower bound: the same SELECT through the driver alone.
        timer.restart();
        // Each call builds a new QSqlQuery and statement text, which gives the cost of the driver
        // alone.
        for (int i = 0; i < calls; ++i) {
            QSqlQuery raw(GetConnection());
            raw.exec(QStringLiteral("select * from expense_Persons where Person_ID = %1").arg(person));
            raw.next();
        }
        const double rawMs = timer.nsecsElapsed() / 1e6;

        // The limit scales with the call count at 200 ms per 10000 calls; for example, 5000 calls
        // allow 100 ms.
        const double loadLimitMs = 200.0 * calls / 10000;
        Verdict(QStringLiteral("LoadById x %1 (%2 us per call)").arg(calls).arg(entityMs * 1000 / calls, 0, 'f', 2),
                entityMs, loadLimitMs, " ms");
        std::printf("raw SELECT x %d: %.1f ms (%.2f us per call)\n", calls, rawMs, rawMs * 1000 / calls);
        std::printf("ratio LoadById / raw: %.2f\n", entityMs / rawMs);
        std::printf("template files read during the loop: %d\n", SQLFileReadCount() - readsBefore);

        // Saving runs after the loading figures, with 1000 purchases and a limit of 500 ms.
        const double saveMs = SavePurchases(1000);
        Verdict(QStringLiteral("1000 purchase saves in one transaction"), saveMs, 500, " ms");
        Disconnect();
    } catch (const EError& error) {
        // Any EError ends the run with exit code 1.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
