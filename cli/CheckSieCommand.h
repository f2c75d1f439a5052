#pragma once

#include "CliCommandUnit.h"

// qvb-cli check-sie: the check every export gets, run on any SIE file.
TCliCommand CheckSieCommand();
