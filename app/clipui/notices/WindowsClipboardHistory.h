#pragma once

// The Windows clipboard history switch of the signed-in user
// (HKEY_CURRENT_USER "Software\Microsoft\Clipboard", "EnableClipboardHistory").

// On: the value is a REG_DWORD other than 0.
bool isWindowsClipboardHistoryOn();
// Writes 0, creating the key; false when that fails.
bool turnOffWindowsClipboardHistory();
