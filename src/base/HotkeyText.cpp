/*
 * Turns a virtual key and hotkey modifier bits into display text. The key's name comes from the
 * keyboard layout: the virtual key is mapped to its scan code and passed to GetKeyNameTextW. When
 * the layout has no name, the text falls back to the hexadecimal key code.
 */
#include "base/HotkeyText.h"

#include "base/Utf8FromWide.h"

#include <windows.h>

namespace {

// Keys that share their scan code with a key of the numeric pad; the
// extended bit picks the dedicated key's name ("Insert", not "Num 0").
bool isExtendedKey(unsigned virtualKey)
{
    switch (virtualKey) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_NUMLOCK:
        return true;
    default:
        return false;
    }
}

}

bool virtualKeyName(unsigned virtualKey, String& out)
{
    out = nullptr;
    // The low byte of the scan code goes into bits 16 to 23 of the request, where GetKeyNameTextW
    // reads it.
    const UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    LONG request = static_cast<LONG>((scanCode & 0xFF) << 16);
    if (isExtendedKey(virtualKey))
        request |= 1L << 24;
    wchar_t name[64] = {};
    // Failure leaves out empty. A name that converts but is empty also answers false.
    if (GetKeyNameTextW(request, name, 64) <= 0 || !utf8FromWide(name, out)) {
        out = nullptr;
        return false;
    }
    return !out.isEmpty();
}

void hotkeyToText(unsigned virtualKey, unsigned modifiers, String& out)
{
    out = nullptr;
    if (virtualKey == 0)
        return;
    // For modifiers 6 (Ctrl and Shift) with 'V' the text becomes "Ctrl+Shift+" followed by the
    // layout's name of V.
    if (modifiers & kHotkeyCtrl)
        out.cat("Ctrl+");
    if (modifiers & kHotkeyAlt)
        out.cat("Alt+");
    if (modifiers & kHotkeyShift)
        out.cat("Shift+");
    if (modifiers & kHotkeyWin)
        out.cat("Win+");

    String keyName;
    if (virtualKeyName(virtualKey, keyName))
        out.cat(keyName.getValue());
    else
        out.cat(StringPrintf("VK 0x%02X", virtualKey).getValue());
}
