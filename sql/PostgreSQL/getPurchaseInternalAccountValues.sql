SELECT r.fkAccountCode_ID, r.fkInternalAccount_ID, r.Data
FROM expense_PREL r
JOIN expense_AccountCodes c ON c.AccountCode_ID = r.fkAccountCode_ID
WHERE c.fkPurchaseRegistrationID = {fkPurchaseRegistrationID}
