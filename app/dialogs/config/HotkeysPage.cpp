/*
 * Edits the hotkey bindings and the paste-item settings in the working copy. Each entry of
 * kSlotControls ties a hotkey edit control to a slot in the hotkey_key and hotkey_mod arrays.
 * Filling packs each pair into the control's WM_SETHOTKEY value, and any change to a control reads
 * every control back. The paste-item settings are a master check box, four modifier boxes combined
 * into one mask, and a keypad box. Messages go through pageMessage, with no step for showing
 * applied values.
 */
#include "base/DebugOutput.h"
#include "clipui/ConfigDialogSeam.h"
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigPageIds.h"
#include "dialogs/config/PageControls.h"
#include "hotkeys/HotkeyControlValue.h"

namespace {

// The program's bindings the page edits: each control's slot N keeps
// "hotkeyN_key" and "hotkeyN_mod".
struct HotkeySlotControl
{
    int id;
    int slot;
};

// Slots 4 and 5 are absent, so this page neither shows nor writes those array entries.
constexpr HotkeySlotControl kSlotControls[] = {
    {IDC_HOTKEY_PRIMARY_MENU, 1},   {IDC_HOTKEY_SECONDARY_MENU, 2},  {IDC_HOTKEY_SEARCH, 3},
    {IDC_HOTKEY_PASTE_LAST_POP, 6}, {IDC_HOTKEY_PASTE_SECOND, 7},    {IDC_HOTKEY_MANAGE, 8},
    {IDC_HOTKEY_REVERSED_PASTE, 9}, {IDC_HOTKEY_PLAINTEXT_MENU, 10}, {IDC_HOTKEY_CLEAR_HISTORY, 11},
    {IDC_HOTKEY_CLEAR_BITMAPS, 12},
};

struct PasteItemModifierBox
{
    int id;
    int modifier;
};

// hotkeynums_mod holds the OR of the ticked boxes' modifiers. For example, Ctrl and Alt ticked
// gives MOD_CONTROL | MOD_ALT.
constexpr PasteItemModifierBox kPasteItemModifiers[] = {
    {IDC_PASTE_ITEMS_CTRL, MOD_CONTROL},
    {IDC_PASTE_ITEMS_SHIFT, MOD_SHIFT},
    {IDC_PASTE_ITEMS_WIN, MOD_WIN},
    {IDC_PASTE_ITEMS_ALT, MOD_ALT},
};

void enablePasteItemControls(HWND page, bool enabled)
{
    // Besides the four modifier boxes, the keypad box and two labels also follow the master box.
    enableItems(page,
                {IDC_PASTE_ITEMS_CTRL, IDC_PASTE_ITEMS_SHIFT, IDC_PASTE_ITEMS_KEYPAD, IDC_PASTE_ITEMS_ALT,
                 IDC_PASTE_ITEMS_WIN, IDC_PASTE_ITEMS_KEYS_TEXT, IDC_PASTE_ITEMS_ORDER_TEXT},
                enabled);
}

void fillHotkeysPage(HWND page)
{
    const MainSettings& s = workingSettings();
    for (const HotkeySlotControl& control : kSlotControls) {
        HWND edit = GetDlgItem(page, control.id);
        // Each edit is set up as a hotkey control before it is given its value.
        attachHotkeyEditControl(edit);
        const unsigned value = packHotkeyControlValue(static_cast<unsigned>(s.hotkey_key[control.slot]),
                                                      static_cast<unsigned>(s.hotkey_mod[control.slot]));
        SendMessageW(edit, WM_SETHOTKEY, value, 0);
    }
    for (const PasteItemModifierBox& box : kPasteItemModifiers)
        tick(page, box.id, (s.hotkeynums_mod & box.modifier) != 0);
    tick(page, IDC_PASTE_ITEMS_KEYPAD, s.hotkeynums_pad != 0);
    tick(page, IDC_PASTE_ITEMS, s.usehotkeynums != 0);
    enablePasteItemControls(page, s.usehotkeynums != 0);
}

bool isHotkeyControl(HWND page, HWND window)
{
    // GetFocus may return null, which matches no control.
    if (window == nullptr)
        return false;
    for (const HotkeySlotControl& control : kSlotControls) {
        if (GetDlgItem(page, control.id) == window)
            return true;
    }
    return false;
}

void readHotkeyControls(HWND page)
{
    MainSettings& s = workingSettings();
    // Every slot is read back, not just the one that reported, so the working copy matches all
    // controls whichever one sent the change.
    for (const HotkeySlotControl& control : kSlotControls) {
        unsigned key = 0;
        unsigned modifiers = 0;
        unpackHotkeyControlValue(static_cast<unsigned>(SendDlgItemMessageW(page, control.id, WM_GETHOTKEY, 0, 0)), &key,
                                 &modifiers);
        s.hotkey_key[control.slot] = static_cast<int>(key);
        s.hotkey_mod[control.slot] = static_cast<int>(modifiers);
    }
}

bool isModifierBox(int id)
{
    for (const PasteItemModifierBox& box : kPasteItemModifiers) {
        if (box.id == id)
            return true;
    }
    return false;
}

// True when the command changed the working copy.
bool onHotkeysCommand(HWND page, int id, int code, HWND from)
{
    HWND focus = GetFocus();
    // Trace output only; it changes nothing.
    DebugString("focus = %08X, hk1 = %08X, ctrl = %d, IDC_HOTKEY1 = %d\n",
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(focus)),
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(GetDlgItem(page, IDC_HOTKEY_PRIMARY_MENU))), id,
                IDC_HOTKEY_PRIMARY_MENU);
    // A hotkey control captures Alt with a letter; should the mnemonic of
    // another control still get through, that control must not act on it.
    if (isHotkeyControl(page, focus) && !isHotkeyControl(page, from))
        return false;
    MainSettings& s = workingSettings();
    // from is the window that sent the WM_COMMAND, so only the hotkey edits take this branch.
    if (isHotkeyControl(page, from)) {
        if (code != EN_CHANGE)
            return false;
        // The control changes its text with every change of its value, so a
        // capture, a clear and a "Set hotkey" result all arrive here.
        readHotkeyControls(page);
        return true;
    }
    // The remaining controls are check boxes, and only clicks count.
    if (code != BN_CLICKED)
        return false;
    if (id == IDC_PASTE_ITEMS) {
        s.usehotkeynums = isTicked(page, id) ? 1 : 0;
        enablePasteItemControls(page, s.usehotkeynums != 0);
        return true;
    }
    if (isModifierBox(id)) {
        int modifiers = 0;
        // The mask is rebuilt from all four boxes rather than flipping one bit, so it always
        // matches what is ticked.
        for (const PasteItemModifierBox& box : kPasteItemModifiers)
            modifiers |= isTicked(page, box.id) ? box.modifier : 0;
        s.hotkeynums_mod = modifiers;
        return true;
    }
    if (id == IDC_PASTE_ITEMS_KEYPAD) {
        s.hotkeynums_pad = isTicked(page, id) ? 1 : 0;
        return true;
    }
    return false;
}

}

INT_PTR CALLBACK hotkeysPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static constexpr PageBehaviour kBehaviour = {fillHotkeysPage, onHotkeysCommand, nullptr};
    return pageMessage(kBehaviour, page, message, wParam, lParam);
}
