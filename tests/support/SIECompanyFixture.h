#pragma once

#include "TestCompany.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A company built row by row for the voucher and export tests: a copy of the
// template database (one person, "Ekonomi Admin") with exactly the accounts,
// internal accounts and invoices a test adds. Rows are written with plain SQL,
// so the fixture does not depend on the code under test.
class TSIECompany {
public:
    // (internal-account key, value) pairs of one account code.
    using TObjectValues = QList<QPair<int, QString>>;

    explicit TSIECompany(quint8 databaseType = TTestCompany::DefaultType());

    TTestCompany& Company() { return m_company; }

    int AddAccount(int number, const QString& name);
    // The internal account of that name, added when the company has none.
    int AddInternalAccount(const QString& name);
    int AddCard(int cardType);
    int AddPerson(const QString& firstName, const QString& lastName, const QString& username,
                  const QString& password, int state = 1);
    // Dates as "yyyy-mm-dd"; state 10 = registered, 50 = exported.
    int AddInvoice(const QString& number, const QString& invoiceDate, const QString& dateOfPosting, double total,
                   int creditAccount, int card = 0, int state = 10, int person = 1);
    int AddPurchase(int invoice, double amount, bool isPrivate = false);
    int AddCode(int purchase, int account, double amount, double vat, const QString& text = {},
                const TObjectValues& objects = {});
    // A receipt of the purchase, its type by the file name's ending (.pdf, .png, else JPEG).
    int AddReceipt(int purchase, const QString& fileName, const QByteArray& content);
    // An invoice of one purchase coded whole to the account, with 20 % VAT.
    int AddCodedInvoice(int account, const QString& number, const QString& dateOfPosting, double total,
                        int state = 10);

    int InvoiceState(int invoice) const;
    QList<int> InvoiceStates() const;   // in key order

    // The accounts the usual settings point at.
    int Credit = 0;        // 2890
    int IncomingVat = 0;   // 2640
    int Rounding = 0;      // 3740

private:
    // Inserts a row under the next free key, which it returns.
    int Insert(const QString& table, const QString& key, const QString& columns, const QString& values);

    TTestCompany m_company;
    int m_purchaseNumber = 0;
};
