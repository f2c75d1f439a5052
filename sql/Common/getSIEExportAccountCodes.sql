SELECT c.AccountCode_ID, c.fkPurchaseRegistrationID, c.fkAccountNumber, c.Amount, c.VatAmount, c.ExtraText
FROM expense_AccountCodes c
JOIN expense_PurchaseRegistrations p ON p.PurchaseRegistration_ID = c.fkPurchaseRegistrationID
WHERE COALESCE(p.IsPrivate, 0) <= 0
  AND p.fkInvoiceID IN (SELECT Invoice_ID FROM expense_Invoices
                        WHERE State >= {FromState} AND State < {State}
                          AND ({FromDateOfPosting} IS NULL OR DateOfPosting >= {FromDateOfPosting})
                          AND ({ToDateOfPosting} IS NULL OR DateOfPosting <= {ToDateOfPosting}))
