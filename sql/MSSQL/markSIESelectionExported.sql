-- The invoices of the export's selection, read with range locks in the same
-- transaction, so no other invoice can have entered the period meanwhile.
UPDATE expense_Invoices SET State = {State}, fkExportBatchID = {ExportBatch}
WHERE State >= {FromState} AND State < {State}
  AND ({FromDateOfPosting} IS NULL OR DateOfPosting >= {FromDateOfPosting})
  AND ({ToDateOfPosting} IS NULL OR DateOfPosting <= {ToDateOfPosting})
