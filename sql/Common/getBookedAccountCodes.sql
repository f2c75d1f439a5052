SELECT c.*
FROM expense_AccountCodes c
JOIN expense_PurchaseRegistrations p ON p.PurchaseRegistration_ID = c.fkPurchaseRegistrationID
WHERE p.fkInvoiceID = {fkInvoiceID}
  AND COALESCE(p.IsPrivate, 0) <= 0
ORDER BY p.PurchaseNumber, p.PurchaseRegistration_ID, c.AccountCode_ID
