SELECT Receipt_ID, fkPurchaseRegistrationID, FileName, ContentType, ByteSize, ContentSHA256,
       DateCreated, fkCreatedBy
FROM expense_Receipts
WHERE fkPurchaseRegistrationID = {fkPurchaseRegistrationID}
ORDER BY Receipt_ID
