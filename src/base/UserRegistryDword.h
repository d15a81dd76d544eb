#pragma once

#include <windows.h>

// A value under a key of HKEY_CURRENT_USER that must be a REG_DWORD: false
// when the key or value is missing or the value has another type or size,
// so that a setting written wrongly counts as absent.
bool readUserRegistryDword(const wchar_t* key, const wchar_t* name, DWORD* value);
