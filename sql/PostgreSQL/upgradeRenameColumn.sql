ALTER TABLE {TableName} RENAME COLUMN {OldName} TO {NewName}
