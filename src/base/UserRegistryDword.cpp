/*
 * Reads one DWORD value under HKEY_CURRENT_USER; the opened key is held in a ScopedRegistryKey.
 */
#include "base/UserRegistryDword.h"

#include "base/ScopedHandles.h"

bool readUserRegistryDword(const wchar_t* key, const wchar_t* name, DWORD* value)
{
    ScopedRegistryKey opened;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, opened.receive()) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD read = 0;
    DWORD size = sizeof(read);
    // value is written only after the type and size checks pass, so on false the caller's DWORD is
    // left untouched.
    if (RegQueryValueExW(opened.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(read))
        return false;
    *value = read;
    return true;
}
