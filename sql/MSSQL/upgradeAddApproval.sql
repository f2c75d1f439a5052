-- Upgrade to structure version 22: when a voucher was attested, and why it was returned.
ALTER TABLE expense_Invoices ADD AttestTime datetime2(0) NULL;
ALTER TABLE expense_Invoices ADD ReturnComment nvarchar(max) NULL;
