SELECT SUM(c.Amount) AS CodedAmount
FROM expense_AccountCodes c
INNER JOIN expense_PurchaseRegistrations p ON p.PurchaseRegistration_ID = c.fkPurchaseRegistrationID
WHERE p.fkInvoiceID = {fkInvoiceID}
  AND COALESCE(p.IsPrivate, 0) <= 0
