#pragma once

#include "CliCommandUnit.h"

// qvb-cli attach: attaches receipt files to a purchase of a voucher.
TCliCommand AttachCommand();
// qvb-cli receipts: writes a voucher's receipts into a folder under their original names.
TCliCommand ReceiptsCommand();
