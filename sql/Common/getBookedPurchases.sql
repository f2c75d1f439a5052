SELECT p.*,
       (SELECT SUM(c.Amount) FROM expense_AccountCodes c
        WHERE c.fkPurchaseRegistrationID = p.PurchaseRegistration_ID) AS KonteratAmount
FROM expense_PurchaseRegistrations p
WHERE p.fkInvoiceID = {fkInvoiceID}
  AND COALESCE(p.IsPrivate, 0) <= 0
ORDER BY p.PurchaseNumber, p.PurchaseRegistration_ID
