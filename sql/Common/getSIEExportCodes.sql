-- The booked purchases of the export's selection with their account codes, one
-- row per code, a purchase without codes on a row of its own, in voucher order.
SELECT p.fkInvoiceID, p.PurchaseRegistration_ID, p.Amount AS PurchaseAmount,
       c.AccountCode_ID, c.fkAccountNumber, c.Amount, c.VatAmount, c.ExtraText
FROM expense_PurchaseRegistrations p
LEFT JOIN expense_AccountCodes c ON c.fkPurchaseRegistrationID = p.PurchaseRegistration_ID
WHERE COALESCE(p.IsPrivate, 0) <= 0
  AND p.fkInvoiceID IN (SELECT Invoice_ID FROM expense_Invoices
                        WHERE State >= {FromState} AND State < {State}
                          AND ({FromDateOfPosting} IS NULL OR DateOfPosting >= {FromDateOfPosting})
                          AND ({ToDateOfPosting} IS NULL OR DateOfPosting <= {ToDateOfPosting}))
ORDER BY p.fkInvoiceID, p.PurchaseNumber, p.PurchaseRegistration_ID, c.AccountCode_ID
