#include "clipui/ClipboardUI.h"

#include "base/DebugOutput.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"

void ClipboardUI::startPasteSequence(int paste)
{
    m_pasteRequested = paste;
    m_skipNextActivation = 0;
    // Delivered after the command that started it returned and the menu
    // window is gone, so that the focus can go back to the target.
    queueDeferredCallback(kActivateTargetCallback, 0, 0);
}

void ClipboardUI::pasteToForegroundWindow()
{
    if (m_menuOpen != 0) {
        // The popup's own sequence pastes once its loop ended.
        m_pasteRequested = 1;
        return;
    }
    HWND foreground = GetForegroundWindow();
    if (foreground != nullptr && foreground != g_hwnd) {
        m_pasteTarget = foreground;
        m_targetEditParent = nullptr;
        m_renameViaF2 = m_renameViaShiftF6 = m_targetIsDialog = 0;
    }
    startPasteSequence(1);
}

int ClipboardUI::onDeferredCallback(int p1, int p2)
{
    switch (p1) {
    case kActivateTargetCallback:
        if (m_skipNextActivation != 0) {
            m_skipNextActivation = 0;
            return 1;
        }
        if (m_pasteTarget != nullptr)
            SetForegroundWindow(m_pasteTarget);
        if (m_pasteRequested != 0)
            queueDeferredCallback(kSendPasteKeysCallback, 0, 0);
        else
            m_pasteTarget = nullptr;
        return 1;
    case kSendPasteKeysCallback:
        // The keystroke and the follow-up work come with the paste into the
        // target; the entry waits on the clipboard for the user to paste it.
        writeDebugOutput("Quibo: the paste keystroke is not part of this build");
        m_pasteTarget = nullptr;
        m_pasteRequested = 0;
        return 1;
    default:
        return TimerClientDI::onDeferredCallback(p1, p2);
    }
}
