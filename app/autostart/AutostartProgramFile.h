#pragma once

#include "base/string/String.h"

// The program file that the Run values name and beside which the install
// helper lies: the module of the application's instance. A test points it at
// a file of a scratch folder that holds a stand-in helper.
bool autostartProgramFile(String& out);

// Null goes back to the module's own path; an empty text stands for a module
// path that cannot be had.
void setAutostartProgramFile(const char* path);
