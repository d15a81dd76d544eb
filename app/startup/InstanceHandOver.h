#pragma once

#include <windows.h>

// The main window of an instance of this program file with the same
// portable flag (class QUIBO_CLASS and this instance's main window title);
// null when none runs.
HWND findRunningInstance();

// This instance ends in favour of the running one: a found install request
// (parse result 1) is handed to it, with a message when that fails;
// otherwise it is asked to open its configuration (MSG_CONFIGURE).
void handOverToRunningInstance(HWND running, int requestResult, const char* identifier);
