SELECT r.Receipt_ID, r.fkPurchaseRegistrationID, r.FileName, r.ContentType, r.ByteSize, r.ContentSHA256,
       r.DateCreated, r.fkCreatedBy, p.PurchaseNumber, i.Invoice_ID, i.InvoiceNumber, i.fkPersonID
FROM expense_Receipts r
INNER JOIN expense_PurchaseRegistrations p ON p.PurchaseRegistration_ID = r.fkPurchaseRegistrationID
INNER JOIN expense_Invoices i ON i.Invoice_ID = p.fkInvoiceID
WHERE p.fkInvoiceID = {fkInvoiceID}
ORDER BY p.PurchaseNumber, p.PurchaseRegistration_ID, r.Receipt_ID
