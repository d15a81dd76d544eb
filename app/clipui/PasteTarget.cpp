#include "clipui/ClipboardUI.h"

#include "clipui/PasteTargetPlatform.h"
#include "clipui/ProgramHotkeys.h"
#include "input/KeyboardInput.h"

#include <dwmapi.h>

namespace {

constexpr const char* kEditClasses[] = {"Edit", "TInEdit.UnicodeClass", "ATL:EDIT"};
constexpr DWORD kRenameSettleMs = 30;
constexpr DWORD kSearchPollMs = 50;
constexpr DWORD kSearchPollLimitMs = 1000;
constexpr BYTE kScanShift = 0x2A;
constexpr BYTE kScanF2 = 0x3C;
constexpr BYTE kScanF6 = 0x40;

bool hasClass(HWND window, const char* name)
{
    char className[256] = {};
    return window != nullptr && GetClassNameA(window, className, sizeof(className)) > 0 &&
           lstrcmpiA(className, name) == 0;
}

bool isEditControl(HWND window)
{
    for (const char* name : kEditClasses) {
        if (hasClass(window, name))
            return true;
    }
    return false;
}

bool ancestorHasClass(HWND window, const char* name)
{
    for (HWND w = window; w != nullptr; w = GetParent(w)) {
        if (hasClass(w, name))
            return true;
    }
    return false;
}

// The edit control that has the focus in the target. Where accessibility
// answers nothing (Wine, programs without a client object) the focus window
// of the target's thread stands in, as long as it lies inside the target.
HWND focusedEditOf(HWND target)
{
    HWND focus = pasteTargetPlatform().accessibleFocus(target);
    if (focus == nullptr) {
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof(gui);
        const DWORD thread = GetWindowThreadProcessId(target, nullptr);
        if (thread != 0 && GetGUIThreadInfo(thread, &gui) && (gui.hwndFocus == target || IsChild(target, gui.hwndFocus)))
            focus = gui.hwndFocus;
    }
    return isEditControl(focus) ? focus : nullptr;
}

void keyDown(BYTE key, BYTE scan)
{
    keyboardInput().keyEvent(key, scan, 0);
}

void keyUp(BYTE key, BYTE scan)
{
    keyboardInput().keyEvent(key, scan, KEYEVENTF_KEYUP);
}

}

void ClipboardUI::classifyPasteTarget(HWND target)
{
    m_targetEditParent = nullptr;
    m_renameViaF2 = 0;
    m_renameViaShiftF6 = 0;
    m_targetIsDialog = 0;
    // Without an edit control there is no selection to restore: nothing of
    // an earlier target's may be applied to whatever has the focus later.
    m_targetSelStart = 0;
    m_targetSelEnd = 0;
    if (target == nullptr)
        return;
    if (hasClass(target, "#32770"))
        m_targetIsDialog = 1;
    HWND edit = focusedEditOf(target);
    if (edit == nullptr)
        return;
    m_targetEditParent = GetParent(edit);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    m_targetSelStart = static_cast<int>(start);
    m_targetSelEnd = static_cast<int>(end);
    // The menu closes an in-place rename box; how to open it again.
    if (hasClass(m_targetEditParent, "SysListView32") || ancestorHasClass(m_targetEditParent, "SHELLDLL_DefView"))
        m_renameViaF2 = 1;
    else if (hasClass(target, "TTOTAL_CMD"))
        m_renameViaShiftF6 = 1;
}

void ClipboardUI::restoreTargetEdit()
{
    const HWND target = m_pasteTarget;
    if (target == nullptr)
        return;
    if (m_targetIsDialog != 0 && m_targetEditParent != nullptr)
        pasteTargetPlatform().takeAccessibleFocus(m_targetEditParent);
    HWND edit = focusedEditOf(target);
    if (edit == nullptr) {
        if (m_renameViaF2 != 0) {
            m_renameViaF2 = 0;
            unregisterHotkeys();
            keyDown(VK_F2, kScanF2);
            keyUp(VK_F2, kScanF2);
            registerHotkeys();
        } else if (m_renameViaShiftF6 != 0) {
            m_renameViaShiftF6 = 0;
            unregisterHotkeys();
            keyDown(VK_SHIFT, kScanShift);
            keyDown(VK_F6, kScanF6);
            keyUp(VK_F6, kScanF6);
            keyUp(VK_SHIFT, kScanShift);
            registerHotkeys();
        }
        Sleep(kRenameSettleMs);
        edit = focusedEditOf(target);
        if (edit == nullptr)
            return;
    }
    // Only the selection of the edit noted when the target was taken: an
    // edit found now without one has a selection of its own to keep.
    if (m_targetEditParent != nullptr)
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(m_targetSelStart), static_cast<LPARAM>(m_targetSelEnd));
}

bool ClipboardUI::targetReadyForKeys(HWND target)
{
    PasteTargetPlatform& platform = pasteTargetPlatform();
    HWND foreground = GetForegroundWindow();
    const DWORD targetThread = GetWindowThreadProcessId(target, nullptr);
    DWORD cloaked = platform.cloakState(target);
    // The search window of the shell stays cloaked until its application is
    // activated; the keystroke waits for it to show.
    if ((cloaked & DWM_CLOAKED_SHELL) != 0 && platform.isSearchWindow(target) &&
        platform.activateSearchApplication(target)) {
        for (DWORD waited = 0; waited < kSearchPollLimitMs; waited += kSearchPollMs) {
            Sleep(kSearchPollMs);
            if (IsWindowVisible(target) && platform.cloakState(target) == 0) {
                cloaked = 0;
                foreground = GetForegroundWindow();
                break;
            }
        }
    }
    const DWORD foregroundThread = foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    if (foreground != target && (targetThread == 0 || foregroundThread != targetThread))
        return false;
    return IsWindowVisible(target) && cloaked == 0;
}
