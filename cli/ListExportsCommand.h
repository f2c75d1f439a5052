#pragma once

#include "CliCommandUnit.h"

// qvb-cli list-exports: the company's export batches, one line each.
TCliCommand ListExportsCommand();
