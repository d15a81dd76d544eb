#include "clipui/ClipboardUI.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/PasteSequence.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/ProgramObjects.h"
#include "clipui/ShellNeighbours.h"

namespace {

int historyCount()
{
    return g_clipboardMonitor != nullptr ? g_clipboardMonitor->entryCount() : 0;
}

}

LRESULT ClipboardUI::onHotkey(WPARAM id, LPARAM lParam)
{
    const int binding = static_cast<int>(id);
    if (binding >= kFirstNumberHotkey && binding < kFirstNumberHotkey + kNumberHotkeyCount &&
        g_settings.usehotkeynums != 0) {
        const int index = binding - kFirstNumberHotkey;
        if (index >= historyCount())
            return DefWindowProcA(g_hwnd, WM_HOTKEY, id, lParam);
        if (g_clipboardMonitor->restoreEntry(index, false)) {
            countRecall();
            // Pasted, then back where it was.
            g_moveBackIndex = index + 1;
            m_pasteRequested = 1;
            startPasteSequence(1);
        }
        return 0;
    }
    switch (binding) {
    case kHotkeyPasteMenu:
    case kHotkeyPasteMenuSecond:
    case kHotkeyPastePlainText:
        // A second press while the popup is open would nest a second popup
        // in the first one's loop, sharing its target and flags.
        if (m_menuOpen != 0)
            return 0;
        m_manageNoTarget = 0;
        showHistoryMenu(nullptr, 1, 1, 0, nullptr, binding == kHotkeyPastePlainText ? 1 : 0);
        return 0;
    case kHotkeySearch:
        m_manageNoTarget = 0;
        showSearchWindow(1);
        return 0;
    case kHotkeyPasteLastAndRemove:
        // The paste hotkeys take no target: the keys go where the hotkey was
        // pressed.
        if (historyCount() > 0) {
            g_removeAfterPaste = 1;
            startPasteSequence(1);
        }
        return 0;
    case kHotkeyPasteSecondToLast:
        if (historyCount() > 0 && g_clipboardMonitor->restoreEntry(1, false)) {
            countRecall();
            startPasteSequence(1);
        }
        return 0;
    case kHotkeyManage:
        showManageWindow(g_hwnd);
        return 0;
    case kHotkeyPasteAllAndClear:
        queueDeferredCallback(kPasteNextOfAllCallback, 0, 0);
        return 0;
    case kHotkeyClearHistory:
    case kHotkeyClearBitmaps:
        // The confirmation runs a message loop in which the hotkey can come
        // again.
        if (g_clearHotkeyBusy != 0 || g_clipboardMonitor == nullptr)
            return 0;
        g_clearHotkeyBusy = 1;
        if (binding == kHotkeyClearHistory)
            g_clipboardMonitor->clearHistory(true);
        else
            g_clipboardMonitor->clearBitmapEntries(true);
        g_clearHotkeyBusy = 0;
        return 0;
    default:
        return DefWindowProcA(g_hwnd, WM_HOTKEY, id, lParam);
    }
}

void ClipboardUI::showSearchWindow(int takeTarget)
{
    HWND open = manageDialogWindow();
    if (open != nullptr) {
        SetForegroundWindow(open);
        return;
    }
    if (takeTarget != 0) {
        m_pasteTarget = GetForegroundWindow();
        // What an earlier target's edit held must not be applied to this one.
        classifyPasteTarget(m_pasteTarget);
    }
    // Pressed again while the window is open, the hotkey reaches the window.
    withdrawHotkey(kHotkeySearch);
    runManageDialog(nullptr);
    restoreHotkey(kHotkeySearch);
    if (m_skipNextActivation == 0)
        queueDeferredCallback(kActivateTargetCallback, 0, 0);
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}
