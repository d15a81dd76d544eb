/*
 * Returns the single ShellValues object, built on first call.
 */
#include "entries/classes/ShellValues.h"

ShellValues& shellValues()
{
    static ShellValues values;
    return values;
}
