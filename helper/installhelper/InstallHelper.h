#pragma once

#include <windows.h>

// The install helper's run: the one action its command line names, answered
// by its exit code (installhelper/HelperExitCodes.h). It opens no window and
// runs no message loop; only failed plug-in changes show one message box.

// The helper's application GUID, the owner of its framework services.
inline constexpr GUID kInstallHelperApplicationGuid = {
    0x65DD87AD, 0xE774, 0x4213, {0xA3, 0x20, 0xA7, 0xD4, 0x8C, 0x9C, 0x18, 0x4F}};

// commandLine is the whole process command line (GetCommandLineW).
int runInstallHelper(HINSTANCE instance, const wchar_t* commandLine);
