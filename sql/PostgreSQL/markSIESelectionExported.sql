UPDATE expense_Invoices SET State = {State}, fkExportBatchID = {ExportBatch}
WHERE State >= {FromState} AND State < {State}
  AND ({FromDateOfPosting} IS NULL OR DateOfPosting >= {FromDateOfPosting})
  AND ({ToDateOfPosting} IS NULL OR DateOfPosting <= {ToDateOfPosting})
