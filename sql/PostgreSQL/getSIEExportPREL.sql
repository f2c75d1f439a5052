SELECT r.Data, r.fkAccountCode_ID, r.fkInternalAccount_ID
FROM expense_PREL r
JOIN expense_AccountCodes c ON c.AccountCode_ID = r.fkAccountCode_ID
JOIN expense_PurchaseRegistrations p ON p.PurchaseRegistration_ID = c.fkPurchaseRegistrationID
WHERE COALESCE(p.IsPrivate, 0) <= 0
  AND p.fkInvoiceID IN (SELECT Invoice_ID FROM expense_Invoices
                        WHERE State >= {FromState} AND State < {State}
                          AND ({FromDateOfPosting} IS NULL OR DateOfPosting >= {FromDateOfPosting})
                          AND ({ToDateOfPosting} IS NULL OR DateOfPosting <= {ToDateOfPosting}))
