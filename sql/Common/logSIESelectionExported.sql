-- The marking of the export's selection, logged column by column from the
-- invoices as they stand before it: the state, and the batch where it changes.
INSERT INTO expense_ChangeLog (ChangeTime, fkPersonID, TableName, RowKey, ChangeKind, ColumnName, OldValue, NewValue)
SELECT {ChangeTime}, {ChangedBy}, 'Invoices', CAST(i.Invoice_ID AS VARCHAR(20)), 'U', k.ColumnName,
       CASE k.Position WHEN 1 THEN CAST(i.State AS VARCHAR(20)) ELSE CAST(i.fkExportBatchID AS VARCHAR(20)) END,
       CAST(CASE k.Position WHEN 1 THEN {State} ELSE {ExportBatch} END AS VARCHAR(20))
FROM expense_Invoices i
CROSS JOIN (SELECT 1 AS Position, 'State' AS ColumnName UNION ALL SELECT 2, 'fkExportBatchID') k
WHERE i.State >= {FromState} AND i.State < {State}
  AND ({FromDateOfPosting} IS NULL OR i.DateOfPosting >= {FromDateOfPosting})
  AND ({ToDateOfPosting} IS NULL OR i.DateOfPosting <= {ToDateOfPosting})
  AND (k.Position = 1 OR i.fkExportBatchID IS NULL OR i.fkExportBatchID <> {ExportBatch})
ORDER BY i.Invoice_ID, k.Position
