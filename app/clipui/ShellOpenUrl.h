#pragma once

#include <windows.h>

// Opens a URL or a file with the shell's default verb (or the verb given),
// from the current folder, shown normally (a browser started hidden would
// never be seen), through the shell launcher. True when the shell started
// it. Given process, the process the shell started for it is kept there
// (null when there is none), for the caller to wait on and close.
bool shellOpenUrl(HWND owner, const char* text, const char* verb = nullptr, HANDLE* process = nullptr);
