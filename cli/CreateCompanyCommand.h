#pragma once

#include "CliCommandUnit.h"

// qvb-cli create-company: a new company from the template, in an SQLite file or
// in a new catalogue on a PostgreSQL server.
TCliCommand CreateCompanyCommand();
