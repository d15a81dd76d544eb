/*
 * Writes and removes the machine-wide autostart value under the HKEY_LOCAL_MACHINE Run key, along
 * with the StartupApproved value that marks it enabled. setSystemAutostart converts the UTF-8 path
 * to wide, stores it quoted as REG_SZ, and then writes the approval value; removal deletes only
 * the Run value.
 */
#include "installhelper/MachineAutostart.h"

#include "base/ScopedHandles.h"
#include "base/string/EncodedStr.h"
#include "installhelper/HelperExitCodes.h"

#include <windows.h>

#include <string>

namespace {

constexpr wchar_t kValueName[] = L"Quibo";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kApprovalKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// The 32-bit little-endian value 2 and eight zero bytes: enabled. Windows
// sets bit 0 of the first byte when the user turns the entry off.
constexpr BYTE kApprovedValue[12] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Opens the Run key only to set values, and does not create it; a missing key makes both set and
// remove fail.
bool openRunKey(ScopedRegistryKey& key)
{
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, key.receive()) == ERROR_SUCCESS;
}

}

int setSystemAutostart(const char* programPath)
{
    if (programPath == nullptr || *programPath == '\0')
        return HelperBadRequest;
    const EncodedStr widePath(programPath);
    if (widePath.isEmpty())
        return HelperFailed;
    ScopedRegistryKey key;
    if (!openRunKey(key))
        return HelperFailed;
    // Quoting keeps a path with spaces as one program: C:\Program Files\x.exe is stored with a
    // double quote at each end.
    const std::wstring quoted = std::wstring(L"\"") + widePath.wideOrDefault(L"") + L"\"";
    // REG_SZ needs the terminating null in its size: a quoted text of 10 characters is stored as
    // 11 wide characters, 22 bytes.
    const DWORD bytes = static_cast<DWORD>((quoted.size() + 1) * sizeof(wchar_t));
    if (RegSetValueExW(key.get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(quoted.c_str()), bytes) !=
        ERROR_SUCCESS)
        return HelperFailed;
    // Its outcome does not change the result, because the Run value is already written.
    markStartupApproved();
    return HelperDone;
}

int removeSystemAutostart()
{
    ScopedRegistryKey key;
    if (!openRunKey(key))
        return HelperFailed;
    const LSTATUS deleted = RegDeleteValueW(key.get(), kValueName);
    // Deleting a value that is already absent counts as done, so removal can be repeated.
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND ? HelperDone : HelperFailed;
}

void markStartupApproved()
{
    ScopedRegistryKey key;
    // Unlike the Run key, the approval key is created when it is missing.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApprovalKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.receive(),
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key.get(), kValueName, 0, REG_BINARY, kApprovedValue, sizeof(kApprovedValue));
}
