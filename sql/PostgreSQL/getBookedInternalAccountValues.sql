SELECT r.fkAccountCode_ID, r.fkInternalAccount_ID, r.Data
FROM expense_PREL r
JOIN expense_AccountCodes c ON c.AccountCode_ID = r.fkAccountCode_ID
JOIN expense_PurchaseRegistrations p ON p.PurchaseRegistration_ID = c.fkPurchaseRegistrationID
WHERE p.fkInvoiceID = {fkInvoiceID}
  AND COALESCE(p.IsPrivate, 0) <= 0
