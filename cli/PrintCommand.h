#pragma once

#include "CliCommandUnit.h"

// qvb-cli print: the voucher reports of one invoice, or of every invoice of a
// period, written into one PDF file; no printer needed.
TCliCommand PrintCommand();
