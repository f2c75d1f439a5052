#pragma once

#include "CliCommandUnit.h"

// qvb-cli import-statement: a card statement (e-invoice or CSV) becomes vouchers
// with their purchases, as "Arkiv → Importera" does; the plan is printed first.
TCliCommand ImportStatementCommand();
