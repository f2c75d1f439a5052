-- Upgrade to structure version 22: when a voucher was attested, and why it was returned.
ALTER TABLE expense_Invoices ADD COLUMN AttestTime TEXT;
ALTER TABLE expense_Invoices ADD COLUMN ReturnComment TEXT;
