#include "clipui/hotkeyinput/HotkeyInputControl.h"

#include "clipui/hotkeyinput/HotkeyInputState.h"
#include "input/KeyboardInput.h"

#include <commctrl.h>
#include <windowsx.h>

namespace {

constexpr int kPickerButtonWidth = 18;
// The subclasses are told apart by their procedures; one of each per window.
constexpr UINT_PTR kHotkeySubclassId = 1;

HotkeyPickerCallback g_hotkeyPicker = nullptr;

LRESULT CALLBACK hotkeyInputProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR stateData);

using GetWindowSubclassFn = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);
constexpr WORD kGetWindowSubclassOrdinal = 411;

// The import library names the other subclass calls but not this one,
// which the common controls export by its ordinal. The program links the
// common controls, so the library is only looked up, never loaded.
bool getWindowSubclass(HWND window, SUBCLASSPROC proc, DWORD_PTR* refData)
{
    static const GetWindowSubclassFn call = [] {
        HMODULE module = GetModuleHandleW(L"comctl32.dll");
        return module != nullptr ? reinterpret_cast<GetWindowSubclassFn>(reinterpret_cast<void*>(
                                       GetProcAddress(module, MAKEINTRESOURCEA(kGetWindowSubclassOrdinal))))
                                 : nullptr;
    }();
    return call != nullptr && call(window, proc, kHotkeySubclassId, refData) != FALSE;
}

// The state rides on the subclass, not in the window's user data or its
// procedure slot: plug-ins own their edits, with whatever they keep there
// and whatever subclasses they add after ours.
HotkeyInputState* inputState(HWND control)
{
    DWORD_PTR stateData = 0;
    if (!getWindowSubclass(control, hotkeyInputProc, &stateData))
        return nullptr;
    return reinterpret_cast<HotkeyInputState*>(stateData);
}

bool isHotkeyInputControl(HWND window)
{
    return inputState(window) != nullptr;
}

uint32_t modifierFlagOfKey(WPARAM key)
{
    switch (key) {
    case VK_SHIFT:
        return kHotkeyInputShift;
    case VK_CONTROL:
        return kHotkeyInputCtrl;
    case VK_MENU:
        return kHotkeyInputAlt;
    case VK_LWIN:
    case VK_RWIN:
        return kHotkeyInputWin;
    default:
        return 0;
    }
}

bool isHeldKeyDown(int key)
{
    return keyboardInput().keyStateDown(key);
}

// A release can reach another window (the focus moved while the key was
// held), so the held modifiers are checked against the keys themselves.
void dropReleasedModifiers(HotkeyInputState& state)
{
    const struct
    {
        uint32_t flag;
        int key;
    } modifierKeys[] = {{kHotkeyInputShift, VK_SHIFT}, {kHotkeyInputCtrl, VK_CONTROL}, {kHotkeyInputAlt, VK_MENU}};
    for (const auto& modifier : modifierKeys) {
        if (!isHeldKeyDown(modifier.key))
            state.heldModifiers &= ~modifier.flag;
    }
    if (!isHeldKeyDown(VK_LWIN) && !isHeldKeyDown(VK_RWIN))
        state.heldModifiers &= ~static_cast<uint32_t>(kHotkeyInputWin);
}

// TranslateMessage queued the key's WM_CHAR or WM_SYSCHAR before the key-down
// was dispatched here. A WM_SYSCHAR left in the queue makes the dialog click
// the control whose mnemonic it is, and that click takes the focus before its
// command arrives, so a page could not even tell it from a real click.
void dropQueuedCharacters(HWND control)
{
    MSG message;
    while (PeekMessageW(&message, control, WM_CHAR, WM_CHAR, PM_REMOVE)) {
    }
    while (PeekMessageW(&message, control, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE)) {
    }
}

void notifyParent(HWND control, WORD code)
{
    HotkeyInputState* state = inputState(control);
    if (state == nullptr || state->notify == 0)
        return;
    ++state->notificationDepth;
    SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
    // The parent may have destroyed the control, and its state with it.
    if (!IsWindow(control))
        return;
    state = inputState(control);
    if (state != nullptr && state->notificationDepth > 0)
        --state->notificationDepth;
}

LRESULT onKeyDown(HWND control, HotkeyInputState& state, WPARAM key, LPARAM keyData)
{
    dropQueuedCharacters(control);
    WORD code = HKN_CHANGED;
    const uint32_t modifier = modifierFlagOfKey(key);
    if (key == VK_BACK && state.heldModifiers == 0) {
        state.value = state.keyData = state.savedValue = state.savedKeyData = 0;
        state.capturing = 0;
        code = HKN_CLEARED;
    } else if (modifier != 0) {
        state.heldModifiers |= modifier;
        state.capturing = 1;
    } else {
        state.keyData = static_cast<uint32_t>(keyData);
        // The extended flag belongs to this key alone; no key release would
        // ever drop it from the held modifiers.
        const uint32_t extended = (keyData & (1L << 24)) != 0 ? static_cast<uint32_t>(kHotkeyInputExtended) : 0u;
        state.value = ((state.heldModifiers | extended) & 0xFF) << 8 | (static_cast<uint32_t>(key) & 0xFF);
        state.savedValue = state.value;
        state.savedKeyData = state.keyData;
        state.capturing = 0;
    }
    dropReleasedModifiers(state);
    renderHotkeyInputText(control, state);
    notifyParent(control, code);
    return 0;
}

LRESULT onKeyUp(HWND control, HotkeyInputState& state, WPARAM key)
{
    state.heldModifiers &= ~modifierFlagOfKey(key);
    dropReleasedModifiers(state);
    renderHotkeyInputText(control, state);
    notifyParent(control, HKN_CHANGED);
    return 0;
}

LRESULT onSetHotkey(HWND control, HotkeyInputState& state, WPARAM value)
{
    state.value = static_cast<uint32_t>(value) & 0xFFFF;
    state.keyData = (MapVirtualKeyW(state.value & 0xFF, MAPVK_VK_TO_VSC) & 0xFF) << 16;
    if ((state.value & (kHotkeyInputExtended << 8)) != 0)
        state.keyData |= 1u << 24;
    // A parent that rebuilds the value inside a notification must not end
    // the capture it is being told about.
    if (state.notificationDepth == 0 || state.capturing == 0) {
        state.heldModifiers = 0;
        state.savedValue = state.value;
        state.savedKeyData = state.keyData;
        state.capturing = 0;
    }
    renderHotkeyInputText(control, state);
    return 0;
}

LRESULT onGetHotkey(const HotkeyInputState& state)
{
    if (state.capturing != 0 && state.notificationDepth > 0)
        return (state.heldModifiers & 0xFF) << 8;
    return state.value;
}

LRESULT onKillFocus(HWND control, HotkeyInputState& state, WPARAM wParam, LPARAM lParam)
{
    const bool interrupted = state.capturing != 0;
    state.heldModifiers = 0;
    if (interrupted) {
        state.value = state.savedValue;
        state.keyData = state.savedKeyData;
        state.capturing = 0;
        renderHotkeyInputText(control, state);
    }
    if (state.button != nullptr && reinterpret_cast<HWND>(wParam) != state.button)
        ShowWindow(state.button, SW_HIDE);
    const LRESULT result = DefSubclassProc(control, WM_KILLFOCUS, wParam, lParam);
    if (interrupted && IsWindow(control))
        notifyParent(control, HKN_CHANGED);
    return result;
}

// The "..." button lies over the edit, which paints over it when a click
// moves the caret or the selection.
void redrawVisibleChildren(HWND control)
{
    for (HWND child = GetWindow(control, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child))
            RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    }
}

void openPicker(HWND control)
{
    if (g_hotkeyPicker != nullptr)
        g_hotkeyPicker(GetParent(control), control);
    else
        SetFocus(control);
}

// Removed at the last message rather than at WM_DESTROY: Wine's comctl32
// gives the edit its first procedure back once its last subclass is gone,
// which would unhook a subclass a plug-in put over ours while the window
// still gets messages.
LRESULT onFinalMessage(HWND control, HotkeyInputState* state, WPARAM wParam, LPARAM lParam)
{
    RemoveWindowSubclass(control, hotkeyInputProc, kHotkeySubclassId);
    HeapFree(GetProcessHeap(), 0, state);
    return DefSubclassProc(control, WM_NCDESTROY, wParam, lParam);
}

LRESULT CALLBACK hotkeyInputProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR stateData)
{
    auto* state = reinterpret_cast<HotkeyInputState*>(stateData);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return onKeyDown(control, *state, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return onKeyUp(control, *state, wParam);
    case WM_CHAR:
    case WM_CLEAR:
        return 0;
    case WM_SETHOTKEY:
        return onSetHotkey(control, *state, wParam);
    case WM_GETHOTKEY:
        return onGetHotkey(*state);
    case WM_KILLFOCUS:
        return onKillFocus(control, *state, wParam, lParam);
    case WM_SETFOCUS: {
        const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
        if (HotkeyInputState* current = inputState(control); current != nullptr && current->button != nullptr)
            ShowWindow(current->button, SW_SHOWNA);
        return result;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && state->button != nullptr &&
            reinterpret_cast<HWND>(lParam) == state->button) {
            openPicker(control);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (GetCapture() != control)
            break;
        [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
        const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
        if (IsWindow(control))
            redrawVisibleChildren(control);
        return result;
    }
    case WM_NCDESTROY:
        return onFinalMessage(control, state, wParam, lParam);
    default:
        break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

// A click on the button reaches its control as BN_CLICKED. A release alone
// is no click: the mouse was pressed over some other window.
LRESULT CALLBACK pickerButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR controlData)
{
    const auto control = reinterpret_cast<HWND>(controlData);
    switch (message) {
    case WM_SETFOCUS: {
        const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
        ShowWindow(button, SW_SHOWNA);
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
        if (reinterpret_cast<HWND>(wParam) != control)
            ShowWindow(button, SW_HIDE);
        return result;
    }
    case WM_LBUTTONUP: {
        // The button took the mouse at its press; a press dragged off it
        // gives the focus back to the control instead of a click.
        const bool pressed = GetCapture() == button;
        const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
        RECT client = {};
        GetClientRect(button, &client);
        const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (pressed && !PtInRect(&client, at) && IsWindow(control))
            SetFocus(control);
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(button, pickerButtonProc, kHotkeySubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

void addPickerButton(HWND control, HotkeyInputState& state)
{
    SendMessageW(control, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, kPickerButtonWidth));
    RECT client = {};
    GetClientRect(control, &client);
    HWND button = CreateWindowExW(0, L"BUTTON", L"...", WS_CHILD | BS_PUSHBUTTON, client.right - kPickerButtonWidth, 0,
                                  kPickerButtonWidth, client.bottom, control, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    if (button == nullptr)
        return;
    SendMessageW(button, WM_SETFONT, static_cast<WPARAM>(SendMessageW(control, WM_GETFONT, 0, 0)), FALSE);
    SetWindowSubclass(button, pickerButtonProc, kHotkeySubclassId, reinterpret_cast<DWORD_PTR>(control));
    state.button = button;
}

}

bool installHotkeyInputControl(HWND edit, bool withButton)
{
    if (!IsWindow(edit))
        return false;
    // A second subclass would replace the state of the first and add a
    // second "..." button.
    if (isHotkeyInputControl(edit))
        return true;
    auto* state =
        static_cast<HotkeyInputState*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(HotkeyInputState)));
    if (state == nullptr)
        return false;
    if (!SetWindowSubclass(edit, hotkeyInputProc, kHotkeySubclassId, reinterpret_cast<DWORD_PTR>(state))) {
        HeapFree(GetProcessHeap(), 0, state);
        return false;
    }
    if (withButton)
        addPickerButton(edit, *state);
    return true;
}

void attachHotkeyInputWithButton(HWND edit)
{
    installHotkeyInputControl(edit, true);
}

void setHotkeyInputNotify(HWND control, bool on)
{
    if (!isHotkeyInputControl(control))
        return;
    if (HotkeyInputState* state = inputState(control))
        state->notify = on ? 1 : 0;
}

HotkeyPickerCallback installHotkeyPickerCallback(HotkeyPickerCallback callback)
{
    HotkeyPickerCallback previous = g_hotkeyPicker;
    g_hotkeyPicker = callback;
    return previous;
}
