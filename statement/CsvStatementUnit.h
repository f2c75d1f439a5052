#pragma once

#include "StatementFileUnit.h"

#include <QStringList>
#include <map>
#include <vector>

// Reading a card statement in CSV: how the file is laid out is detected (the
// delimiter ";", "," or tab, a decimal comma or point, UTF-8 or Windows-1252,
// and whether the first row names the columns); which column holds what is the
// user's, once per layout, as a named profile kept in the company's settings.

struct TCsvTable {
    QString Encoding;              // "UTF-8" or "Windows-1252"
    QChar Delimiter;
    bool DecimalComma = false;
    bool HasHeader = false;
    QStringList Columns;           // the header's names, or "Kolumn 1", "Kolumn 2" ... without one
    std::vector<QStringList> Rows; // the data rows, blank ones left out
    std::vector<int> RowLines;     // the file line each row starts on
};

// Raises EStatementError for a file of no rows, or one that no delimiter splits into columns.
TCsvTable ReadCsvTable(const QByteArray& bytes);
// "semikolon", "komma", "tabb".
QString DelimiterName(QChar delimiter);

// What a column of the statement holds. Date, text and amount are required.
enum class TCsvField { Date, Text, Amount, ForeignAmount, Currency, Card, Holder };
inline constexpr TCsvField CsvFields[] = {TCsvField::Date,     TCsvField::Text, TCsvField::Amount,
                                          TCsvField::ForeignAmount, TCsvField::Currency, TCsvField::Card,
                                          TCsvField::Holder};
bool IsRequiredCsvField(TCsvField field);
// "datum", "belopp i SEK" ...: how a message names the field.
QString CsvFieldName(TCsvField field);

// A named column mapping; columns are named as TCsvTable::Columns names them.
struct TCsvProfile {
    QString Name;
    std::map<TCsvField, QString> Columns;
    bool NegativePurchases = false;   // the file shows purchases as negative amounts, refunds as positive

    QString Column(TCsvField field) const;
};

// The company's profiles, by name.
std::vector<TCsvProfile> CsvProfiles();
// Stores the profile under its name, replacing one of the same name.
void SaveCsvProfile(const TCsvProfile& profile);
// Every column the profile names is one of the table's.
bool CsvProfileFits(const TCsvProfile& profile, const TCsvTable& table);
// The first of the company's profiles that fits the table; none when none does.
std::optional<TCsvProfile> FittingCsvProfile(const TCsvTable& table);
// The profile of that name; none when the company has none.
std::optional<TCsvProfile> FindCsvProfile(const QString& name);
// A first proposal for a new layout, from the header's names (Datum, Belopp ...).
TCsvProfile ProposeCsvProfile(const TCsvTable& table);

// The statement's lines through the profile. Raises EStatementError, naming the
// row, for a required column the profile does not name, a column the file
// lacks, a row of another width, and dates and amounts that cannot be read.
TStatement ReadCsvStatement(const TCsvTable& table, const TCsvProfile& profile);
// A date as statements write it: 2026-04-05, 20260405, 2026/04/05, 05.04.2026,
// 5/4/2026 (day first), with a time after it or not. Invalid when it is none.
QDate ParseStatementDate(const QString& text);
