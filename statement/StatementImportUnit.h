#pragma once

#include "CsvStatementUnit.h"
#include "StatementFileUnit.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// Importing a card statement: its lines become vouchers with their purchases,
// one voucher per card, for the card's holder. The import is planned first and
// shown, each line beside the purchases already registered on its card that it
// may be, then stored whole in one transaction with a record of the file.

// A card of the company as an import finds it.
struct TImportCard {
    int CardId = 0;          // 0: no card of the company
    QString Name;
    QString Digits;          // the last four digits of its number
    int PersonId = 0;        // its holder
    QString Holder;          // the holder's name
    bool Private = false;

    // "Företagskort Mastercard •••• 4321 (Anna Berg)".
    QString Caption() const;
};

// The company's cards, in the order of their keys.
std::vector<TImportCard> ImportCards();

// A purchase registered on the card that a line of the statement may be.
struct TRegisteredPurchase {
    int PurchaseId = 0;
    QString InvoiceNumber;
    int PurchaseNumber = 0;
    QDate Date;              // its purchase date, or its voucher's invoice date when it has none
    TOre Amount = 0;
    QString Text;

    // "nota 2 på ver. 2601 (2026-04-05, 372,00 Taxi Landvetter)".
    QString Caption() const;
};

// Two purchases may be one when their amounts are equal and their dates at most
// this many days apart.
constexpr int MatchDays = 3;

struct TImportPurchase {
    TStatementLine Line;
    QString Currency;          // as stored: the company's currency, an ISO code, or UTL abroad when the file names none
    TOre ForeignAmount = 0;    // as stored: the amount itself for a purchase at home
    double ExchangeRate = 1;   // SEK per unit of the foreign currency
    std::vector<TRegisteredPurchase> Matches;
    bool Included = true;      // a line with matches is left out until the user ticks it

    bool IsForeign() const { return ExchangeRate != 1 || ForeignAmount != Line.Amount; }
};

struct TImportVoucher {
    QString FileCard;        // how the file names the card ("•••• 9876", a holder's name), or empty
    TImportCard Card;        // Card.CardId 0: none of the company's cards is known to be it
    QString Number;
    QDate InvoiceDate;
    QDate DateOfPosting;
    std::vector<TImportPurchase> Purchases;

    TOre Total() const;      // of the included purchases
    int IncludedCount() const;
};

class TStatementImport {
public:
    // Plans the import of the statement read from the file whose bytes have
    // that SHA-256. Raises EStatementError when it cannot be imported at all:
    // the file was imported before, the invoice is in another currency than
    // the company's, or the settings name no credit account.
    TStatementImport(const QString& fileName, const QString& sha256, TStatement statement);

    const TStatement& Statement() const { return m_statement; }
    const std::vector<TImportVoucher>& Vouchers() const { return m_vouchers; }
    const std::vector<TImportCard>& Cards() const { return m_cards; }
    QString FileName() const { return m_fileName; }
    // "E-faktura 2026-0412", "Kreditnota K-77", "Kortutdrag (CSV)".
    QString DocumentName() const;

    // A line with matches is stored only when ticked.
    void SetIncluded(size_t voucher, size_t purchase, bool included);
    // The card the voucher's purchases were made with, for a voucher whose card
    // is not known; its lines are compared with the purchases of that card.
    void ChooseCard(size_t voucher, int cardId);
    // Another voucher number than the one proposed.
    void SetNumber(size_t voucher, const QString& number);

    // Why the import cannot be stored as it stands (a voucher without a card,
    // a voucher number that is taken, nothing left to store); empty when it can.
    QString Refusal() const;
    // Stores the vouchers with their included purchases and the record of the
    // file, in one transaction. Raises EStatementError when refused, or when the
    // file or a voucher number was taken by someone else meanwhile. The key of
    // the file's record.
    int Import(int personId);

    // The plan as text: a line for the file, one per voucher, one per purchase.
    QStringList PreviewLines() const;
    // "2 verifikationer med 7 köp har importerats: 2604, 2605."
    QString ImportedText() const;

private:
    void PlanVouchers();
    TImportCard CardOfLine(const TStatementLine& line) const;
    TImportPurchase PurchaseOf(const TStatementLine& line) const;
    void MatchPurchases(TImportVoucher& voucher) const;
    QString KindCode() const;

    QString m_fileName;
    QString m_sha256;
    TStatement m_statement;
    QString m_localCurrency;
    int m_creditAccountId = 0;
    QString m_creditAccountNumber;
    std::vector<TImportCard> m_cards;
    std::vector<TImportVoucher> m_vouchers;
    QStringList m_droppedLines;   // lines of no amount, told and left out
};

// The voucher numbers proposed for `count` new vouchers: the highest numeric
// voucher number of the company + 1 and on; from 1 in a company without one.
QStringList NextFreeVoucherNumbers(int count);

// Reads a statement file as the import takes it: an e-invoice when it is XML,
// else a CSV statement read through the profile of that name, or (without a
// name) the first of the company's profiles that fits its columns. Raises
// EStatementError, also when no profile fits.
TStatement ReadStatementFile(const QByteArray& bytes, const QString& profileName);
