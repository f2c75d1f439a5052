SELECT p.PurchaseRegistration_ID, p.fkInvoiceID, p.Amount,
       (SELECT SUM(c.Amount) FROM expense_AccountCodes c
        WHERE c.fkPurchaseRegistrationID = p.PurchaseRegistration_ID) AS KonteratAmount,
       (SELECT SUM(q.Amount) FROM expense_PurchaseRegistrations q
        WHERE q.fkInvoiceID = p.fkInvoiceID AND COALESCE(q.IsPrivate, 0) <= 0) AS TotInkAmount
FROM expense_PurchaseRegistrations p
WHERE COALESCE(p.IsPrivate, 0) <= 0
  AND p.fkInvoiceID IN (SELECT Invoice_ID FROM expense_Invoices
                        WHERE State >= {FromState} AND State < {State}
                          AND ({FromDateOfPosting} IS NULL OR DateOfPosting >= {FromDateOfPosting})
                          AND ({ToDateOfPosting} IS NULL OR DateOfPosting <= {ToDateOfPosting}))
ORDER BY p.fkInvoiceID, p.PurchaseNumber, p.PurchaseRegistration_ID
