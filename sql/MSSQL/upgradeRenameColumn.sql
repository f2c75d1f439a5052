EXEC sp_rename @objname = '{TableName}.{OldName}', @newname = '{NewName}', @objtype = 'COLUMN'
