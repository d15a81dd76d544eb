/*
 * Reads and switches off the signed-in user's Windows clipboard history setting in the registry.
 */
#include "clipui/notices/WindowsClipboardHistory.h"

#include "base/ScopedHandles.h"
#include "base/UserRegistryDword.h"

#include <windows.h>

namespace {

constexpr const wchar_t* kClipboardKey = L"Software\\Microsoft\\Clipboard";
constexpr const wchar_t* kHistoryValue = L"EnableClipboardHistory";

}

bool isWindowsClipboardHistoryOn()
{
    DWORD value = 0;
    // A missing key, a missing value or a failed read all count as off.
    return readUserRegistryDword(kClipboardKey, kHistoryValue, &value) && value != 0;
}

bool turnOffWindowsClipboardHistory()
{
    ScopedRegistryKey key;
    // Creates the key when it is absent and opens it for writing only; ScopedRegistryKey releases
    // the handle.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kClipboardKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.receive(),
                        nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD off = 0;
    return RegSetValueExW(key.get(), kHistoryValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof(off)) ==
           ERROR_SUCCESS;
}
