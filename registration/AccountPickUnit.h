#pragma once

// The account picker as the registration screens use it: the chosen account's
// key (ChartOfAccount_ID), or 0 when nothing was chosen.
int PickAccountKey();
