#pragma once

#include "CliCommandUnit.h"

// qvb-cli history: the change log of one voucher.
TCliCommand HistoryCommand();
