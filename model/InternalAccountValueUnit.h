#pragma once

#include <QString>

// Where the internal-account values of one kind of owner live: one row per
// owner and dimension, holding the value text in [Data].
struct TInternalAccountRelation {
    QString Table;             // prefixed
    QString OwnerColumn;       // the account code's or invoice's key
    QString DimensionColumn;   // InternalAccount_ID
    QString ValueTemplate;     // the row of owner and dimension, value first
    QString ExistsTemplate;    // the same row; only its existence is used
    QString OwnerPlaceholder;
    QString DimensionPlaceholder;
};

// The internal account of the cost centre (1), cost unit (2) or project (3)
// field, as the settings name it; 0 when none is set.
int InternalAccountId(int slot);
// Whether the company uses the internal account of the cost centre (1), cost
// unit (2) or project (3) field: switched on, with its internal account set;
// false for any other slot.
bool InternalAccountInUse(int slot);

const TInternalAccountRelation& AccountCodeInternalAccounts();   // PREL
const TInternalAccountRelation& InvoiceInternalAccounts();       // InvoiceInternalAccountRelation

// The value of the owner's dimension; empty when there is no row or no dimension (key 0).
QString ReadInternalAccountValue(const TInternalAccountRelation& relation, int ownerId, int internalAccountId);
// Updates the row or inserts one; empty text deletes the row, so that a
// cleared field stays cleared. A value for no dimension (key 0) is refused.
void WriteInternalAccountValue(const TInternalAccountRelation& relation, int ownerId, int internalAccountId,
                               const QString& value);
// Deletes every row of the owner.
void DeleteInternalAccountValues(const TInternalAccountRelation& relation, int ownerId);
