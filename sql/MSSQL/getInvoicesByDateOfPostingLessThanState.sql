-- UPDLOCK and HOLDLOCK: inside the export's transaction the selected invoices
-- stay locked against other writers until they are marked, and no new invoice
-- can enter the period; elsewhere the locks end with the statement.
SELECT * FROM expense_Invoices WITH (UPDLOCK, HOLDLOCK, ROWLOCK)
WHERE State >= {FromState} AND State < {State}
  AND ({FromDateOfPosting} IS NULL OR DateOfPosting >= {FromDateOfPosting})
  AND ({ToDateOfPosting} IS NULL OR DateOfPosting <= {ToDateOfPosting})
ORDER BY InvoiceDate, LEN(InvoiceNumber), InvoiceNumber, Invoice_ID
