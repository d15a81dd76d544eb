#pragma once

#include <windows.h>

// Quibo starts at logon through a Run value named "Quibo" under the current
// user's root (for this user) or the machine's root (for every user). The
// mode is never kept in the settings: every question reads the registry at
// that moment, so what the user changed in Windows' own start-up list is
// what the program shows.

enum class AutostartMode : int
{
    Off = 0,
    ForMe = 1,
    ForEveryone = 2,
};

inline constexpr wchar_t kAutostartValueName[] = L"Quibo";
inline constexpr wchar_t kAutostartRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// Windows sets bit 0 of the first byte of this value when the user turns the
// entry off in its start-up list.
inline constexpr wchar_t kAutostartApprovalKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// The 32-bit little-endian value 2 and eight zero bytes: enabled.
inline constexpr BYTE kAutostartApprovedValue[12] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The Run value exists under root and the user has not turned it off: an
// approval value that is missing, empty, of another length than 12 bytes or
// unreadable counts as approved, like a missing approval key.
bool isAutostartEntryActive(HKEY root);

// ForEveryone when the machine's entry is active, else ForMe when the user's
// is, else Off.
AutostartMode queryAutostartMode();

// Writes the user's Run value (the program file in double quotes) when the
// Run key opens, then the approval value whether or not it did; the approval
// write's Windows result.
LSTATUS setUserAutostart();
// Deletes the user's Run value; its approval value stays.
LSTATUS removeUserAutostart();
