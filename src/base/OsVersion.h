#pragma once

#include <windows.h>

// The Windows version as RtlGetVersion reports it (GetVersionEx lies to
// programs without a compatibility manifest). Each given output receives its
// number, or 0 when the call is missing; 1 when it was available.
int getOsVersion(DWORD* major, DWORD* minor, DWORD* build);
