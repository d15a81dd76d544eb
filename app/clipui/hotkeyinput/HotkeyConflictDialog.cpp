/*
 * Shows, in a modal dialog, the hotkeys whose registration failed, and lets the user change,
 * disable, skip or make low-level the selected one. showHotkeyConflictDialog keeps a
 * ConflictDialogState on its stack and passes it through DialogBoxParamW; WM_INITDIALOG stores it
 * in DWLP_USER for the command handlers. Every action works on the selected row, then
 * refreshConflictDialog rebuilds the list from the hotkey list and ends the dialog once no row is
 * left. Rows keep only window, id and combination, and each action looks the record up again,
 * because a change callback registers the hotkey again and replaces its record.
 * g_hotkeyConflictDialog holds the window from WM_INITDIALOG until WM_DESTROY.
 */
#include "clipui/hotkeyinput/HotkeyConflictDialog.h"

#include "base/HotkeyText.h"
#include "base/string/EncodedStr.h"
#include "base/string/String.h"
#include "clipui/DialogIds.h"
#include "clipui/DialogLook.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/hotkeyinput/SetHotkeyDialog.h"
#include "hotkeys/HotkeyList.h"
#include "wnd/ForegroundWindow.h"

#include <cstdint>

namespace {

// Failed hotkeys beyond this many are not listed until earlier ones leave the list.
constexpr int kMaxConflictRows = 64;
// Once full, further skips are not recorded, so those rows come back at the next refresh.
constexpr int kMaxSkippedCombinations = 64;

constexpr char kTakenByOtherText[] =
    "That key combination is already assigned to another Quibo hotkey. Please choose a different one.";
constexpr char kLowLevelDuplicateText[] = "That key combination is already assigned to another Quibo hotkey, so it "
                                          "can't be made low-level. Change one of them first.";

// What a row stands for. The record itself may be replaced whenever a
// hotkey is registered again, so it is looked up anew by these.
struct ConflictRow
{
    HWND window = nullptr;
    int id = 0;
    unsigned modifiers = 0;
    unsigned key = 0;
};

// One opening of the dialog.
struct ConflictDialogState
{
    ConflictRow rows[kMaxConflictRows];
    int rowCount = 0;
    // Combinations skipped, as modifiers << 16 | key.
    uint32_t skipped[kMaxSkippedCombinations] = {};
    int skippedCount = 0;
    // Set once any change callback ran or conflicts were acknowledged; showHotkeyConflictDialog
    // returns it.
    bool changed = false;
};

HWND g_hotkeyConflictDialog = nullptr;

// Modifiers go in the high 16 bits and the key in the low ones; for example MOD_CONTROL (0x2) with
// key 0x41 gives 0x00020041.
uint32_t skippedCombination(unsigned modifiers, unsigned key)
{
    return modifiers << 16 | key;
}

// Matches the combination only, so every failed hotkey with a skipped combination is hidden, not
// just the row that was skipped.
bool isSkipped(const ConflictDialogState& state, unsigned modifiers, unsigned key)
{
    for (int i = 0; i < state.skippedCount; ++i) {
        if (state.skipped[i] == skippedCombination(modifiers, key))
            return true;
    }
    return false;
}

HWND conflictList(HWND dialog)
{
    return GetDlgItem(dialog, IDC_CONFLICT_LIST);
}

// A row's combination: "Ctrl + ", "Alt + ", "Shift + ", "Win + " as the
// modifiers hold them, then the key's name from the keyboard layout, or the
// virtual key in hexadecimal when it has none.
String hotkeyCombinationText(unsigned modifiers, unsigned key)
{
    const struct
    {
        unsigned modifier;
        const char* text;
    } prefixes[] = {{MOD_CONTROL, "Ctrl + "}, {MOD_ALT, "Alt + "}, {MOD_SHIFT, "Shift + "}, {MOD_WIN, "Win + "}};
    String text;
    for (const auto& prefix : prefixes) {
        if ((modifiers & prefix.modifier) != 0)
            text.cat(prefix.text);
    }
    String name;
    if (!virtualKeyName(key, name))
        name = StringPrintf("Key 0x%02X", key);
    text.cat(name.getValue());
    return text;
}

// Rebuilds the rows from scratch. Each list item's data is its index into state.rows, so the
// list's own order does not matter. A negative LB_ADDSTRING result (an error) stops the fill. The
// first row is selected so that the buttons have a target.
void fillConflictList(HWND dialog, ConflictDialogState& state)
{
    HWND list = conflictList(dialog);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    state.rowCount = 0;
    HotkeyList& hotkeys = hotkeyList();
    const int failed = countFailedHotkeys(hotkeys);
    for (int i = 0; i < failed && state.rowCount < kMaxConflictRows; ++i) {
        const HotkeyRecord* record = failedHotkeyAt(hotkeys, i);
        if (record == nullptr || isSkipped(state, record->modifiers, record->key))
            continue;
        const String text = StringFromPieces(hotkeyCombinationText(record->modifiers, record->key).getValue(), " (",
                                             record->name.getValueSafe(), ")");
        const EncodedStr wide(text.getValue());
        const LRESULT row = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.wideOrDefault(L"")));
        if (row < 0)
            break;
        state.rows[state.rowCount] = ConflictRow{record->window, record->id, record->modifiers, record->key};
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(row), state.rowCount);
        ++state.rowCount;
    }
    if (state.rowCount > 0)
        SendMessageW(list, LB_SETCURSEL, 0, 0);
}

// Null with no selection, or when the item data lies outside the rows filled by the last fill.
const ConflictRow* selectedRow(HWND dialog, const ConflictDialogState& state)
{
    HWND list = conflictList(dialog);
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (row < 0)
        return nullptr;
    const LRESULT index = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
    return index >= 0 && index < state.rowCount ? &state.rows[index] : nullptr;
}

HotkeyRecord* selectedRecord(HWND dialog, const ConflictDialogState& state)
{
    const ConflictRow* row = selectedRow(dialog, state);
    // Null when findFailedHotkey finds no failed hotkey matching the row's window, id and
    // combination.
    return row != nullptr ? findFailedHotkey(hotkeyList(), row->window, row->id, row->modifiers, row->key) : nullptr;
}

void updateConflictButtons(HWND dialog, const ConflictDialogState& state)
{
    const HotkeyRecord* record = selectedRecord(dialog, state);
    // Change, Disable and Low-level all go through the change callback, so they need one; Skip
    // needs only the record.
    const BOOL changeable = record != nullptr && record->changeCallback != nullptr ? TRUE : FALSE;
    for (int id : {IDC_CONFLICT_CHANGE, IDC_CONFLICT_DISABLE, IDC_CONFLICT_LOW_LEVEL})
        EnableWindow(GetDlgItem(dialog, id), changeable);
    EnableWindow(GetDlgItem(dialog, IDC_CONFLICT_SKIP), record != nullptr ? TRUE : FALSE);
}

// The list shows what is left; once nothing is, the dialog has done its job.
void refreshConflictDialog(HWND dialog, ConflictDialogState& state)
{
    fillConflictList(dialog, state);
    updateConflictButtons(dialog, state);
    // Also taken when the dialog first opens with nothing failed, so it ends at once.
    if (state.rowCount == 0)
        EndDialog(dialog, IDCANCEL);
}

// Disable arrives here with combination 0, 0; lowLevel is 1 only from makeHotkeyLowLevel.
void changeSelectedHotkey(HWND dialog, ConflictDialogState& state, unsigned modifiers, unsigned key, int lowLevel)
{
    const HotkeyRecord* record = selectedRecord(dialog, state);
    if (record == nullptr || record->changeCallback == nullptr)
        return;
    // The callback registers the hotkey again, which replaces the record.
    record->changeCallback(record->context, record->id, modifiers, key, lowLevel);
    state.changed = true;
    refreshConflictDialog(dialog, state);
}

// Reopens the picker until the user picks a combination no other hotkey holds, or cancels.
void changeHotkey(HWND dialog, ConflictDialogState& state)
{
    for (;;) {
        const HotkeyRecord* record = selectedRecord(dialog, state);
        if (record == nullptr || record->changeCallback == nullptr)
            return;
        // "Set hotkey" runs a message loop, in which the record may go.
        const String name = record->name;
        const HWND window = record->window;
        const int id = record->id;
        HotkeyPickRequest request;
        request.name = name.getValue();
        if (runSetHotkeyDialog(dialog, request) != IDOK)
            return;
        // The window and id leave the hotkey's own registration out of the check.
        if (!isHotkeyTakenByOther(hotkeyList(), request.modifiers, request.key, window, id)) {
            changeSelectedHotkey(dialog, state, request.modifiers, request.key, 0);
            return;
        }
        showMessageBox(dialog, kTakenByOtherText, "Quibo", MB_ICONWARNING);
    }
}

void makeHotkeyLowLevel(HWND dialog, ConflictDialogState& state)
{
    const HotkeyRecord* record = selectedRecord(dialog, state);
    if (record == nullptr)
        return;
    // Low-level keeps the same combination, so it is refused only while another hotkey holds it.
    if (isHotkeyTakenByOther(hotkeyList(), record->modifiers, record->key, record->window, record->id)) {
        showMessageBox(dialog, kLowLevelDuplicateText, "Quibo", MB_ICONWARNING);
        return;
    }
    changeSelectedHotkey(dialog, state, record->modifiers, record->key, 1);
}

void skipHotkey(HWND dialog, ConflictDialogState& state)
{
    const ConflictRow* row = selectedRow(dialog, state);
    // A row whose record is gone is not skipped; the list is refreshed on the next action instead.
    if (row == nullptr || selectedRecord(dialog, state) == nullptr)
        return;
    if (state.skippedCount < kMaxSkippedCombinations)
        state.skipped[state.skippedCount++] = skippedCombination(row->modifiers, row->key);
    refreshConflictDialog(dialog, state);
}

void closeConflictDialog(HWND dialog, ConflictDialogState& state)
{
    // Acknowledges only the rows still listed; skipped combinations are not in state.rows.
    if (IsDlgButtonChecked(dialog, IDC_CONFLICT_DONT_ASK) == BST_CHECKED) {
        for (int i = 0; i < state.rowCount; ++i)
            acknowledgeHotkeyConflict(hotkeyList(), state.rows[i].window, state.rows[i].id);
        state.changed = true;
    }
    EndDialog(dialog, IDCANCEL);
}

void initConflictDialog(HWND dialog, ConflictDialogState& state)
{
    g_hotkeyConflictDialog = dialog;
    // WM_COMMAND reads the state from here; a command arriving before this finds null and is left
    // unhandled.
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&state));
    setWindowIcons(dialog);
    refreshConflictDialog(dialog, state);
    // When no row is left, EndDialog has already been called, so the window is not brought
    // forward.
    if (state.rowCount > 0)
        bringWindowToForeground(dialog);
}

INT_PTR CALLBACK conflictDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        initConflictDialog(dialog, *reinterpret_cast<ConflictDialogState*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        auto* opening = reinterpret_cast<ConflictDialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (opening == nullptr)
            return FALSE;
        ConflictDialogState& state = *opening;
        switch (LOWORD(wParam)) {
        case IDC_CONFLICT_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                updateConflictButtons(dialog, state);
            return TRUE;
        case IDC_CONFLICT_CHANGE:
            changeHotkey(dialog, state);
            return TRUE;
        case IDC_CONFLICT_DISABLE:
            changeSelectedHotkey(dialog, state, 0, 0, 0);
            return TRUE;
        case IDC_CONFLICT_SKIP:
            skipHotkey(dialog, state);
            return TRUE;
        case IDC_CONFLICT_LOW_LEVEL:
            makeHotkeyLowLevel(dialog, state);
            return TRUE;
        case IDCANCEL:
            closeConflictDialog(dialog, state);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        // Cleared here so hotkeyConflictDialogWindow reports null once the window is gone.
        g_hotkeyConflictDialog = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

}

bool showHotkeyConflictDialog()
{
    ConflictDialogState state;
    // The state lives in this frame for the whole modal loop, so the pointer kept in DWLP_USER
    // stays valid until the dialog ends.
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_HOTKEY_CONFLICT), nullptr, conflictDialogProc,
                    reinterpret_cast<LPARAM>(&state));
    return state.changed;
}

HWND hotkeyConflictDialogWindow()
{
    return g_hotkeyConflictDialog;
}
