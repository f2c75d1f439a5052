#pragma once

#include "CliCommandUnit.h"

// qvb-cli export-sie: the month-end SIE export of the export window, for scripts.
TCliCommand ExportSieCommand();
