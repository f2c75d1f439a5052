-- Content of a new company database (Template/qvb.db), run after the structure.
-- Plain INSERT statements, so the script serves a SQL Server catalogue too; it is
-- UTF-8, and ASCII but for the names of the dimensions and the representation
-- types, which SQL Server stores through its Swedish collation.
-- Every key inserted here is recorded in its _seq table, so that the program's
-- next key follows on from it.

-- VAT codes 1 to 4; the settings screen adds code 5 itself.
INSERT INTO expense_Vat (Vat_ID, VAT) VALUES (1, 25);
INSERT INTO expense_Vat (Vat_ID, VAT) VALUES (2, 12);
INSERT INTO expense_Vat (Vat_ID, VAT) VALUES (3, 6);
INSERT INTO expense_Vat (Vat_ID, VAT) VALUES (4, 0);
INSERT INTO Vat_seq (id) VALUES (1);
INSERT INTO Vat_seq (id) VALUES (2);
INSERT INTO Vat_seq (id) VALUES (3);
INSERT INTO Vat_seq (id) VALUES (4);

INSERT INTO expense_Settings (SettingName, SettingValue, SettingType) VALUES ('DB_VERSION', '23', 1);
INSERT INTO expense_Settings (SettingName, SettingValue, SettingType) VALUES ('LOCALCURRENCY', 'SEK', 1);

-- The three dimensions a coding line may carry, and the settings that name
-- them, so that a cost centre switched on in the settings reaches the books.
INSERT INTO expense_InternalAccounts (InternalAccount_ID, InternalAccountName) VALUES (1, 'Kostnadsställe');
INSERT INTO expense_InternalAccounts (InternalAccount_ID, InternalAccountName) VALUES (2, 'Projekt');
INSERT INTO expense_InternalAccounts (InternalAccount_ID, InternalAccountName) VALUES (3, 'Kostnadsbärare');
INSERT INTO expense_Settings (SettingName, SettingValue, SettingType) VALUES ('INTERNALACCOUNTID1', '1', 1);
INSERT INTO expense_Settings (SettingName, SettingValue, SettingType) VALUES ('INTERNALACCOUNTID2', '3', 1);
INSERT INTO expense_Settings (SettingName, SettingValue, SettingType) VALUES ('INTERNALACCOUNTID3', '2', 1);

-- A new company needs one who may log in and open the settings, where the other
-- persons are added. The administrator has no password (NULL): every copy of
-- this file would otherwise share a known one. The first login asks for it.
INSERT INTO expense_Persons (Person_ID, FirstName, LastName, EmailAddress, Username, Password,
  EmployeeNumber, State, EnableEmail)
VALUES (1, 'Ekonomi', 'Admin', '', 'admin', NULL, '', 1, 0);
INSERT INTO Persons_seq (id) VALUES (1);

-- The representation types of today's rules, all editable: a meal deducts
-- nothing and reclaims the VAT on at most 300 kronor per person excluding VAT,
-- or a flat 46 kronor per person on a bill of mixed VAT rates; other
-- entertainment deducts 180 kronor per person and reclaims the VAT on them.
-- The chart comes from the company's bookkeeping program, so the types name no
-- accounts until its import links them to 6071 and 6072.
INSERT INTO expense_RepresentationTypes (RepresentationType_ID, RepresentationTypeName, RepresentationTypeShortName,
  fkVatID, DeductionAmount, fkDeductionAccountNumber, fkNonDeductionAccountNumber, VatBasePerPerson, FlatVatPerPerson)
VALUES (1, 'Måltid', 'Måltid', 1, 0, 0, 0, 300, NULL);
INSERT INTO expense_RepresentationTypes (RepresentationType_ID, RepresentationTypeName, RepresentationTypeShortName,
  fkVatID, DeductionAmount, fkDeductionAccountNumber, fkNonDeductionAccountNumber, VatBasePerPerson, FlatVatPerPerson)
VALUES (2, 'Måltid, blandade momssatser', 'Blandmoms', 1, 0, 0, 0, NULL, 46);
INSERT INTO expense_RepresentationTypes (RepresentationType_ID, RepresentationTypeName, RepresentationTypeShortName,
  fkVatID, DeductionAmount, fkDeductionAccountNumber, fkNonDeductionAccountNumber, VatBasePerPerson, FlatVatPerPerson)
VALUES (3, 'Övrig representation', 'Övrig', 1, 180, 0, 0, 180, NULL);
INSERT INTO RepresentationTypes_seq (id) VALUES (1);
INSERT INTO RepresentationTypes_seq (id) VALUES (2);
INSERT INTO RepresentationTypes_seq (id) VALUES (3);
