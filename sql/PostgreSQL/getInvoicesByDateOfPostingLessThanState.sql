SELECT * FROM expense_Invoices
WHERE State >= {FromState} AND State < {State}
  AND ({FromDateOfPosting} IS NULL OR DateOfPosting >= {FromDateOfPosting})
  AND ({ToDateOfPosting} IS NULL OR DateOfPosting <= {ToDateOfPosting})
ORDER BY InvoiceDate, LENGTH(InvoiceNumber), InvoiceNumber, Invoice_ID
