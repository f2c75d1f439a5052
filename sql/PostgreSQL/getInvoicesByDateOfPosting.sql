SELECT * FROM expense_Invoices
WHERE ({FromDateOfPosting} IS NULL OR DateOfPosting >= {FromDateOfPosting})
  AND ({ToDateOfPosting} IS NULL OR DateOfPosting <= {ToDateOfPosting})
ORDER BY DateOfPosting, LENGTH(InvoiceNumber), InvoiceNumber, Invoice_ID
