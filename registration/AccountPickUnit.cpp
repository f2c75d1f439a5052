/*
 * Passes the account picker's result on unchanged.
 */
#include "AccountPickUnit.h"

#include "PromptUnit.h"

int PickAccountKey()
{
    return Prompt().PickAccount();
}
