// The registration screens must feel instant. Two figures on a generated company:
// opening the coding window on the own-coding page with 300 own-coding accounts
// (from the command to the filled grid), and leaving a purchase field (store the
// purchase and show "Rest") on a voucher of 50 purchases.
// Usage: bench_registration <installation folder> [rounds]
#include "AccountCodeFormUnit.h"
#include "ChildWindowsUnit.h"
#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "EntryFieldsUnit.h"
#include "ErrorUnit.h"
#include "InvoiceRegFormUnit.h"
#include "Person_Class.h"
#include "PurchaseRegistration_Class.h"
#include "ValueConversionUnit.h"
#include "VoucherSessionUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const int OwnAccounts = 300;
const int Purchases = 50;
const double OpenLimitMs = 150;
const double LeaveLimitMs = 20;

// Runs one statement on the shared connection. A failure throws EError carrying the SQL text,
// which main's catch prints.
void Exec(const QString& sql)
{
    QSqlQuery query(GetConnection());
    if (!query.exec(sql))
        throw EError(QStringLiteral("Bench data: ") + sql);
}

// 300 own-coding accounts, every sixth with a stored line on purchase 1 of
// voucher 9000, which holds 50 purchases of 100 SEK.
void Generate()
{
    // An explicit begin and commit put all 402 inserts in one transaction: 300 accounts, 1
    // invoice, 50 purchases, 50 code lines and 1 sequence row.
    Exec(QStringLiteral("begin"));
    for (int i = 0; i < OwnAccounts; ++i) {
        // Account i gets key 1000 + i, number 7000 + i, and a VAT key cycling 1 to 4; for example,
        // i = 5 gives key 1005, number 7005 and VAT key 2.
        Exec(QStringLiteral("insert into expense_ChartOfAccounts (ChartOfAccount_ID, AccountNumber, AccountName, SortOrder, fkVatID) "
                            "values (%1, %2, 'Konto %2', 'Konto %2', %3)").arg(1000 + i).arg(7000 + i).arg(1 + i % 4));
    }
    // Voucher 9000 totals 5000, which is 50 purchases of 100.
    Exec(QStringLiteral("insert into expense_Invoices (Invoice_ID, InvoiceNumber, InvoiceDate, DateOfPosting, TotalAmount, "
                        "fkPersonID, State, fkCreditAccount) values (9000, '9000', '2026-05-01', '2026-05-04', 5000, 1, 10, 4)"));
    for (int p = 1; p <= Purchases; ++p) {
        // Purchases get keys 9001 to 9050 and purchase numbers 1 to 50.
        Exec(QStringLiteral("insert into expense_PurchaseRegistrations (PurchaseRegistration_ID, fkInvoiceID, Amount, fkPersonID, "
                            "ExchangeRate, Comment, Currency, ForeignAmount, PurchaseNumber, IsPrivate) "
                            "values (%1, 9000, 100, 1, 1, 'Nota %2', 'SEK', 100, %2, 0)").arg(9000 + p).arg(p));
    }
    for (int i = 0; i < OwnAccounts; i += 6) {
        // The code lines go on purchase 9001 and point at the account key (1000 + i), not the
        // account number. With i = 0, 6, …, 294 this gives 50 lines, keyed 9000, 9006, and so on.
        Exec(QStringLiteral("insert into expense_AccountCodes (AccountCode_ID, Amount, ForeignAmount, fkAccountNumber, "
                            "fkPurchaseRegistrationID, Type, VatAmount, ExtraText) values (%1, 1, 1, %2, 9001, 2, 0.2, '')")
                 .arg(9000 + i).arg(1000 + i));
    }
    Exec(QStringLiteral("insert into AccountCodes_seq (id) values (9999)"));
    Exec(QStringLiteral("commit"));
}

// Wall-clock and CPU time of this thread: on a machine shared with other work
// the CPU time shows what the program itself spends.
class TStopwatch {
public:
    // Both clocks start when the stopwatch is constructed.
    TStopwatch() { m_wall.start(); m_cpu = CpuMs(); }
    double WallMs() const { return m_wall.nsecsElapsed() / 1e6; }
    double CpuMsElapsed() const { return CpuMs() - m_cpu; }

private:
    // CLOCK_THREAD_CPUTIME_ID counts only the calling thread, so work done on other threads is
    // left out of the CPU figure.
    static double CpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

struct TSamples {
    std::vector<double> Wall;
    std::vector<double> Cpu;
    void Add(const TStopwatch& watch)
    {
        Wall.push_back(watch.WallMs());
        Cpu.push_back(watch.CpuMsElapsed());
    }
};

// Sorts a copy and takes the upper middle value; for example, 20 samples give index 10, the 11th
// smallest.
double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The verdict uses the wall-clock median, and "ok" requires a value strictly below the limit.
void Print(const char* what, const TSamples& samples, double limit)
{
    const double wall = Median(samples.Wall);
    std::printf("%-46s wall median %7.2f ms  max %7.2f ms  cpu median %6.2f ms  limit %4.0f ms  %.2f of limit  %s\n",
                what, wall, *std::max_element(samples.Wall.begin(), samples.Wall.end()), Median(samples.Cpu), limit,
                wall / limit, wall < limit ? "ok" : "over");
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_registration <installation folder> [rounds]\n");
        return 2;
    }
    const QString dist = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    QTemporaryDir dir;
    QFile::copy(dist + QStringLiteral("/DB/Demo.db"), dir.filePath(QStringLiteral("Demo.db")));
    // The copy is made owner-writable, whatever permissions the installed file carried.
    QFile::setPermissions(dir.filePath(QStringLiteral("Demo.db")), QFile::ReadOwner | QFile::WriteOwner);
    SetProgramPath(dir.path() + u'/');
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("SQLFILEPATH"), dist + QStringLiteral("/sql"));
    try {
        Connect(dir.path(), QStringLiteral("Demo.db"), dtSQLite);
        Generate();
        Login(QStringLiteral("admin"), QStringLiteral("admin"));

        TChildWindowArea area;
        area.resize(1100, 760);
        area.show();
        QApplication::setActiveWindow(&area);
        TInvoiceRegForm* form = OpenInvoiceRegForm(area, {});
        // Typing the voucher number and moving the focus through the fields plays a user tabbing
        // through the form. The check below confirms that purchase 1, key 9001, is open.
        form->findChild<QLineEdit*>(QStringLiteral("InvoiceNr"))->setText(QStringLiteral("9000"));
        form->findChild<QLineEdit*>(QStringLiteral("DateOfPosting"))->setFocus();
        auto* purchaseNumber = form->findChild<QLineEdit*>(QStringLiteral("PurchaseNumber"));
        purchaseNumber->setFocus();
        purchaseNumber->setFocus();
        purchaseNumber->setText(QStringLiteral("1"));
        auto* amount = form->findChild<QLineEdit*>(QStringLiteral("PurchaseAmount"));
        auto* text = form->findChild<TTextEntryField*>(QStringLiteral("PurchaseText"));
        amount->setFocus();
        if (form->Session().Purchase().GetId() != 9001)
            throw EError(QStringLiteral("Purchase 1 of voucher 9000 did not open"));

        TSamples opening;
        int rows = 0;
        // Each round times only OpenCodingPage and then closes the window. The deferred deletes
        // are flushed so that the next FindChild meets a new window, and the focus is put back on
        // the amount.
        for (int round = 0; round < rounds; ++round) {
            const TStopwatch watch;
            form->OpenCodingPage(TAccountCodeForm::pgOwnCoding);
            opening.Add(watch);
            auto* coding = static_cast<TAccountCodeForm*>(area.FindChild(QStringLiteral("AccountCodeForm")));
            rows = coding->findChild<QTableWidget*>(QStringLiteral("StringGrid1"))->rowCount();
            coding->Button5Click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            amount->setFocus();
        }
        // The grid is expected to hold 307 rows: 300 own-coding accounts plus 7.
        if (rows != OwnAccounts + 7)
            throw EError(QStringLiteral("The grid has %1 rows").arg(rows));

        TSamples leaving;
        // Even rounds put "100" in the amount and move to the text field; odd rounds put "Nota n"
        // in the text field and move back. Only the focus change, meaning the handling of the
        // field left, is timed.
        for (int round = 0; round < rounds * 5; ++round) {
            QWidget* from = round % 2 ? static_cast<QWidget*>(text) : amount;
            QWidget* to = round % 2 ? static_cast<QWidget*>(amount) : text;
            from->setProperty("text", round % 2 ? QStringLiteral("Nota %1").arg(round) : QStringLiteral("100"));
            const TStopwatch watch;
            to->setFocus();
            leaving.Add(watch);
        }
        std::printf("bench_registration: %d own-coding accounts (%d rows), %d purchases, %d rounds\n", OwnAccounts, rows,
                    Purchases, rounds);
        Print("coding window open on the own-coding page", opening, OpenLimitMs);
        Print("leaving a purchase field (store, Rest)", leaving, LeaveLimitMs);
        // The two parts of a leave: the store is one UPDATE and its commit, which
        // waits for the disk; "Rest" is one SELECT.
        TSamples stores;
        TSamples rests;
        // Storing and "Rest" are called directly and timed separately, for as many rounds as the
        // leaves.
        for (int round = 0; round < rounds * 5; ++round) {
            const TStopwatch storeWatch;
            form->Session().SavePurchase();
            stores.Add(storeWatch);
            const TStopwatch restWatch;
            form->Session().Rest();
            rests.Add(restWatch);
        }
        Print("  of which the purchase's UPDATE and commit", stores, LeaveLimitMs);
        Print("  of which \"Rest\" (one SELECT)", rests, LeaveLimitMs);
        // Logs out before returning.
        Logout();
    } catch (const EError& error) {
        std::fprintf(stderr, "bench_registration: %s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
