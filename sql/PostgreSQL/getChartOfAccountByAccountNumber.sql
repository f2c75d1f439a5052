SELECT * FROM expense_ChartOfAccounts
WHERE AccountNumber = CASE WHEN CAST({AccountNumber} AS TEXT) ~ '^\s*[-+]?[0-9]+\s*$'
                            AND length(trim(CAST({AccountNumber} AS TEXT))) < 19
                           THEN CAST(CAST({AccountNumber} AS TEXT) AS BIGINT) END
ORDER BY ChartOfAccount_ID
