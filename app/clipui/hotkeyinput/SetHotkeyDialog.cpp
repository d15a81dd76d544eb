/*
 * Runs the "Set hotkey" dialog: a hotkey input control for the key and one check box for each of
 * Win, Ctrl, Shift and Alt. WM_INITDIALOG stores the request in DWLP_USER, and every helper reads
 * it back from there. The boxes are the source of the modifiers: each change of the field or a box
 * rewrites the field's value from the field's key and the ticked boxes. OK stays enabled only
 * while the pick is valid, and accepting copies the key and the ticked modifiers into the request.
 */
#include "clipui/hotkeyinput/SetHotkeyDialog.h"

#include "base/string/EncodedStr.h"
#include "base/string/String.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/DialogIds.h"
#include "clipui/DialogLook.h"
#include "clipui/hotkeyinput/HotkeyInputControl.h"
#include "hotkeys/HotkeyControlValue.h"

namespace {

struct ModifierBox
{
    int id;
    unsigned modifier;
};

constexpr ModifierBox kModifierBoxes[] = {
    {IDC_SET_HOTKEY_WIN, MOD_WIN},
    {IDC_SET_HOTKEY_CTRL, MOD_CONTROL},
    {IDC_SET_HOTKEY_SHIFT, MOD_SHIFT},
    {IDC_SET_HOTKEY_ALT, MOD_ALT},
};

// Valid only after initSetHotkeyDialog has stored the request pointer.
const HotkeyPickRequest& pickRequest(HWND dialog)
{
    return *reinterpret_cast<const HotkeyPickRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

HWND keyField(HWND dialog)
{
    return GetDlgItem(dialog, IDC_SET_HOTKEY_KEY);
}

unsigned tickedModifiers(HWND dialog)
{
    unsigned modifiers = 0;
    for (const ModifierBox& box : kModifierBoxes) {
        if (IsDlgButtonChecked(dialog, box.id) == BST_CHECKED)
            modifiers |= box.modifier;
    }
    return modifiers;
}

void tickModifiers(HWND dialog, unsigned modifiers)
{
    for (const ModifierBox& box : kModifierBoxes)
        CheckDlgButton(dialog, box.id, (modifiers & box.modifier) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void readKeyField(HWND dialog, unsigned* key, unsigned* modifiers)
{
    // Either output may be null, as fieldKey and onKeyFieldNotification pass.
    unpackHotkeyControlValue(static_cast<unsigned>(SendMessageW(keyField(dialog), WM_GETHOTKEY, 0, 0)), key,
                             modifiers);
}

unsigned fieldKey(HWND dialog)
{
    unsigned key = 0;
    readKeyField(dialog, &key, nullptr);
    return key;
}

bool isPickValid(HWND dialog)
{
    // Valid with a key, or with no key and no ticked box when the request allows empty. Example:
    // Ctrl ticked and no key keeps OK disabled.
    return fieldKey(dialog) != 0 || (tickedModifiers(dialog) == 0 && pickRequest(dialog).allowEmpty != 0);
}

void updateOkButton(HWND dialog)
{
    EnableWindow(GetDlgItem(dialog, IDOK), isPickValid(dialog) ? TRUE : FALSE);
}

// The boxes decide the modifiers, so that a key pressed alone gets those
// Windows would not let through with it.
void rebuildFieldValue(HWND dialog)
{
    // WM_SETHOTKEY raises no HKN_CHANGED, so this rewrite does not re-enter
    // onKeyFieldNotification.
    SendMessageW(keyField(dialog), WM_SETHOTKEY, packHotkeyControlValue(fieldKey(dialog), tickedModifiers(dialog)), 0);
}

void initSetHotkeyDialog(HWND dialog, HotkeyPickRequest& request)
{
    // Must come first, because updateOkButton and the other helpers read the request from
    // DWLP_USER.
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&request));
    setWindowIcons(dialog);
    tickModifiers(dialog, request.modifiers);
    HWND field = keyField(dialog);
    installHotkeyInputControl(field, false);
    // With notify on, HKN_* codes arrive as WM_COMMAND from IDC_SET_HOTKEY_KEY and reach
    // onKeyFieldNotification.
    setHotkeyInputNotify(field, true);
    SendMessageW(field, WM_SETHOTKEY, packHotkeyControlValue(request.key, request.modifiers), 0);
    if (request.name != nullptr && *request.name != '\0') {
        const EncodedStr title(StringFromPieces("Quibo - Set hotkey for ", request.name).getValue());
        SetWindowTextW(dialog, title.wideOrDefault(L""));
    }
    updateOkButton(dialog);
    SetFocus(field);
}

void onKeyFieldNotification(HWND dialog, WORD code)
{
    if (code == HKN_CHANGED) {
        unsigned modifiers = 0;
        readKeyField(dialog, nullptr, &modifiers);
        // A key pressed alone reports no modifiers and leaves the boxes as they are, so the
        // rebuild gives it the ticked ones. Example: with Win ticked, V pressed alone becomes
        // Win+V.
        if (modifiers != 0)
            tickModifiers(dialog, modifiers);
        rebuildFieldValue(dialog);
        updateOkButton(dialog);
    } else if (code == HKN_CLEARED) {
        tickModifiers(dialog, 0);
        updateOkButton(dialog);
    }
}

void acceptPick(HWND dialog)
{
    if (!isPickValid(dialog))
        return;
    auto* request = reinterpret_cast<HotkeyPickRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    request->key = fieldKey(dialog);
    request->modifiers = tickedModifiers(dialog);
    EndDialog(dialog, IDOK);
}

bool isModifierBox(int id)
{
    for (const ModifierBox& box : kModifierBoxes) {
        if (box.id == id)
            return true;
    }
    return false;
}

INT_PTR CALLBACK setHotkeyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        initSetHotkeyDialog(dialog, *reinterpret_cast<HotkeyPickRequest*>(lParam));
        // FALSE because the focus has already been put on the key field.
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDC_SET_HOTKEY_KEY) {
            onKeyFieldNotification(dialog, HIWORD(wParam));
        } else if (isModifierBox(id) && HIWORD(wParam) == BN_CLICKED) {
            rebuildFieldValue(dialog);
            updateOkButton(dialog);
            SetFocus(keyField(dialog));
        } else if (id == IDOK) {
            acceptPick(dialog);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}

INT_PTR runSetHotkeyDialog(HWND owner, HotkeyPickRequest& request)
{
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SET_HOTKEY), owner,
                                           setHotkeyDialogProc, reinterpret_cast<LPARAM>(&request));
    // Every other result, including -1 when the dialog cannot be created, is reported as IDCANCEL.
    return result == IDOK ? IDOK : IDCANCEL;
}

void pickHotkeyForControl(HWND dialog, HWND control)
{
    HotkeyPickRequest request;
    unpackHotkeyControlValue(static_cast<unsigned>(SendMessageW(control, WM_GETHOTKEY, 0, 0)), &request.key,
                             &request.modifiers);
    // Kept so that an unchanged result does not rewrite the control.
    const unsigned key = request.key;
    const unsigned modifiers = request.modifiers;
    request.allowEmpty = 1;
    const INT_PTR result = runSetHotkeyDialog(dialog, request);
    // The control may have been destroyed while the modal dialog ran.
    if (!IsWindow(control))
        return;
    SetFocus(control);
    if (result == IDOK && (request.key != key || request.modifiers != modifiers))
        SendMessageW(control, WM_SETHOTKEY, packHotkeyControlValue(request.key, request.modifiers), 0);
}

void installHotkeyInputServices()
{
    installHotkeyPickerCallback(pickHotkeyForControl);
    ConfigDialogCalls calls;
    calls.attachHotkeyEdit = attachHotkeyInputWithButton;
    setConfigDialogCalls(&calls);
}
