#pragma once

#include <windows.h>

// Opens a URL or a file with the shell's default verb, from the current
// folder. True when the shell started it.
bool shellOpenUrl(HWND owner, const char* text);
