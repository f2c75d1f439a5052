-- UPDLOCK: inside the export's transaction the selected invoices stay locked
-- against other writers until they are marked; elsewhere it ends with the statement.
SELECT * FROM expense_Invoices WITH (UPDLOCK, ROWLOCK)
WHERE State < {State}
  AND ({FromDateOfPosting} IS NULL OR DateOfPosting >= {FromDateOfPosting})
  AND ({ToDateOfPosting} IS NULL OR DateOfPosting <= {ToDateOfPosting})
ORDER BY InvoiceDate, LEN(InvoiceNumber), InvoiceNumber, Invoice_ID
