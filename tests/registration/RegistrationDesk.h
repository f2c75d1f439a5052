#pragma once

// The registration screens as the program shows them, on a test company of
// their own: the demo company (or one made from the template), its one person
// logged in, a fixed day, the child window area with the invoice window open,
// and a scripted prompt.
#include "AccountCodeFormUnit.h"
#include "ChildWindowsUnit.h"
#include "ClockUnit.h"
#include "InvoiceRegFormUnit.h"
#include "KnownPassword.h"
#include "CompanyQueries.h"
#include "Person_Class.h"
#include "QueryUnit.h"
#include "ScriptedPrompt.h"
#include "SettingsUnit.h"
#include "TestCompany.h"
#include "ValueConversionUnit.h"
#include "VoucherSessionUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <functional>

class TRegistrationDesk {
public:
    // setUp runs once the person is logged in and before the invoice window
    // opens, as a new company is set up before its first voucher.
    explicit TRegistrationDesk(TTestCompany::TSource source = TTestCompany::TSource::Demo,
                               const std::function<void(TRegistrationDesk&)>& setUp = {})
        : Company(source)
    {
        GiveAdministratorKnownPassword();
        if (Login(QStringLiteral("admin"), KnownAdministratorPassword) <= 0)
            qFatal("The company's person cannot log in");
        if (setUp)
            setUp(*this);
        Area.resize(1100, 760);
        Area.show();
        QApplication::setActiveWindow(&Area);
        if (!QTest::qWaitForWindowActive(&Area))
            qFatal("The test window did not become active");
        Form = OpenInvoiceRegForm(Area, [this](int invoiceId) { Previewed << invoiceId; });
    }
    // Whatever a test did, the windows left no row behind whose owner is gone.
    ~TRegistrationDesk()
    {
        Settle();
        const QStringList orphans = OrphanRows();
        if (!orphans.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("Rows without their owner: ") + orphans.join(QStringLiteral(", "))),
                         __FILE__, __LINE__);
        Logout();
    }

    // Purchases without their invoice, codes without their purchase, and
    // internal-account values without their code or invoice.
    static QStringList OrphanRows()
    {
        const QList<QPair<QString, QString>> checks = {
            {QStringLiteral("purchase"),
             QStringLiteral("select count(*) from expense_PurchaseRegistrations p where not exists "
                            "(select 1 from expense_Invoices i where i.Invoice_ID = p.fkInvoiceID)")},
            {QStringLiteral("account code"),
             QStringLiteral("select count(*) from expense_AccountCodes c where not exists "
                            "(select 1 from expense_PurchaseRegistrations p where p.PurchaseRegistration_ID = "
                            "c.fkPurchaseRegistrationID)")},
            {QStringLiteral("code's internal-account value"),
             QStringLiteral("select count(*) from expense_PREL v where not exists "
                            "(select 1 from expense_AccountCodes c where c.AccountCode_ID = v.fkAccountCode_ID)")},
            {QStringLiteral("voucher's internal-account value"),
             QStringLiteral("select count(*) from expense_InvoiceInternalAccountRelation v where not exists "
                            "(select 1 from expense_Invoices i where i.Invoice_ID = v.fkInvoiceID)")}};
        QStringList orphans;
        for (const auto& [what, sql] : checks) {
            if (const int count = Count(sql); count > 0)
                orphans << QStringLiteral("%1 × %2").arg(count).arg(what);
        }
        return orphans;
    }

    TTestCompany Company;
    TScriptedPrompt Prompt;
    TFixedClock Clock{QDate(2026, 5, 4)};
    TChildWindowArea Area;
    TInvoiceRegForm* Form = nullptr;
    // The invoices whose detailed voucher the windows previewed.
    QList<int> Previewed;

    template <typename T = QLineEdit>
    T* Field(const QString& name) const
    {
        T* field = Area.findChild<T*>(name);
        if (!field)
            qFatal("No control %s", qPrintable(name));
        return field;
    }

    // The text a field holds, whether a line or the wrapping purchase text.
    QString TextOf(const QString& name) const { return Field<QWidget>(name)->property("text").toString(); }
    bool IsReadOnly(const QString& name) const { return Field<QWidget>(name)->property("readOnly").toBool(); }

    // The open coding window, or nullptr.
    TAccountCodeForm* CodingForm() const
    {
        return static_cast<TAccountCodeForm*>(Area.FindChild(QStringLiteral("AccountCodeForm")));
    }

    static QWidget* Focused() { return QApplication::focusWidget(); }
    static QString FocusedName() { return Focused() ? Focused()->objectName() : QString(); }

    // Types into the focused control, key by key; letters beyond ASCII as their text.
    static void Type(const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(Focused(), c.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Press, Focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, Focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    // Types into the focused control and presses Enter.
    static void Enter(const QString& text = {})
    {
        Type(text);
        QTest::keyClick(Focused(), Qt::Key_Return);
    }
    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Focused(), Qt::Key(key), modifiers);
    }
    // Frees released windows.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Opens (or starts) the voucher through "Ver.nr." and moves on into the header.
    void OpenVoucher(const QString& number)
    {
        Field(QStringLiteral("InvoiceNr"))->setFocus();
        Field(QStringLiteral("InvoiceNr"))->clear();
        Enter(number);
    }

    // A stored voucher with the header filled through the fields: number, the
    // invoice date, the credit account of the settings, the total and cost centre.
    void StartVoucher(const QString& number, const QString& total, const QString& costCentre = QStringLiteral("100"))
    {
        OpenVoucher(number);
        Enter();                       // Bokf.datum: today
        Enter(QStringLiteral("260430"));
        Enter();                       // Kreditkonto from the settings
        Enter(total);
        // Enter passes "Kostn.st" when the company keeps no cost centre.
        if (!Field(QStringLiteral("InternalAccount"))->isReadOnly())
            Enter(costCentre);         // on to the purchase number, which proposes the next purchase
    }

    // Opens purchase n of the open voucher through "Notanr".
    void GotoPurchase(int number)
    {
        QLineEdit* field = Field(QStringLiteral("PurchaseNumber"));
        field->setFocus();   // an empty field proposes the next number and moves on
        field->setFocus();
        field->clear();
        Enter(QString::number(number));
    }

    // In "Belopp" of a new purchase: the amount and text, leaving the cursor in "Utl. belopp".
    void RegisterPurchase(const QString& amount, const QString& text)
    {
        Enter(amount);
        Enter(text);
    }
};

// With QVB_SCREENSHOT_DIR set, saves the window as the user sees it, in its
// frame, as that folder's name.png.
inline void SaveScreenshot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("QVB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QWidget* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget()) ? window.parentWidget() : &window;
    QVERIFY(frame->grab().save(folder + u'/' + name + QStringLiteral(".png")));
}

// Rows of a query as lines of tab-separated texts (numbers as the database holds them).
inline QStringList Rows(const QString& sql)
{
    TValdrona_ADOQuery query;
    query.OpenSQL(sql);
    QStringList rows;
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList cells;
        for (int i = 0; i < query.FieldCount(); ++i)
            cells << query.Field(i).toString();
        rows << cells.join(u'\t');
    }
    return rows;
}
