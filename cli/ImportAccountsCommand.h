#pragma once

#include "CliCommandUnit.h"

// qvb-cli import-accounts: starts a company's chart of accounts from the SIE file
// of its bookkeeping program, as "Importera kontoplan..." in the settings does.
TCliCommand ImportAccountsCommand();
