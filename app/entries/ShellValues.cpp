/*
 * Built once on first call; every call returns the same object.
 */
#include "entries/ShellValues.h"

ShellValues& shellValues()
{
    static ShellValues values;
    return values;
}
