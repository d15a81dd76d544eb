#include "clipui/PasteSequence.h"

#include "clipboard/ClipPayload.h"
#include "clipmon/ClipWriteResult.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipmon/ClipboardWritePort.h"
#include "clipui/ClipboardUI.h"
#include "clipui/KeystrokeTakenWatch.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/PasteRequests.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/ProgramObjects.h"
#include "input/KeyboardInput.h"

#include <optional>

int g_removeAfterPaste = 0;
int g_pasteAllActive = 0;
int g_moveBackIndex = 0;
int g_clearHotkeyBusy = 0;

namespace {

// The focus change has to reach the target's thread before the keys do.
constexpr DWORD kBeforeKeysMs = 30;
// The target reads the clipboard on its own time; the full entry follows a
// plain-text paste only once it has had the chance.
constexpr DWORD kBeforePlaintextRestoreMs = 100;

struct KeyCode
{
    BYTE key;
    BYTE scan;
};

// The modifiers a hotkey may still hold, released in this order.
constexpr KeyCode kModifiers[] = {
    {VK_SHIFT, 0x2A}, {VK_MENU, 0x38}, {VK_CONTROL, 0x1D}, {VK_LWIN, 0x5B}, {VK_RWIN, 0x5D},
};
constexpr KeyCode kShift = {VK_SHIFT, 0x2A};
constexpr KeyCode kInsert = {VK_INSERT, 0x52};
constexpr KeyCode kControl = {VK_CONTROL, 0x1D};
constexpr KeyCode kV = {'V', 0x2F};

void press(KeyCode code, DWORD flags = 0)
{
    keyboardInput().keyEvent(code.key, code.scan, flags);
}

void release(KeyCode code, DWORD flags = 0)
{
    keyboardInput().keyEvent(code.key, code.scan, flags | KEYEVENTF_KEYUP);
}

// A modifier still down from the hotkey would turn the paste keystroke into
// another combination. They stay released: pressing them again would leave
// keys down that the user has let go of meanwhile.
void releaseHeldModifiers()
{
    KeyboardInput& input = keyboardInput();
    for (const KeyCode& modifier : kModifiers) {
        if (input.keyStateDown(modifier.key))
            release(modifier);
    }
}

void sendPasteKeystroke()
{
    if (g_settings.alternatepastekey != 0) {
        press(kShift);
        press(kInsert, KEYEVENTF_EXTENDEDKEY);
        release(kInsert, KEYEVENTF_EXTENDEDKEY);
        release(kShift);
    } else {
        press(kControl);
        press(kV);
        release(kV);
        release(kControl);
    }
}

// The plug-in host's paste requests, served by the shell's sequence.
class ShellPasteRequests : public PasteRequests
{
public:
    ClipboardUI* ui = nullptr;

    void startPasteSequence(int mode, const PasteFollowUp& followUp) override
    {
        g_removeAfterPaste = followUp.removeTop ? 1 : 0;
        g_moveBackIndex = followUp.moveBackIndex;
        ui->startPasteSequence(mode);
    }
    void pasteToForegroundWindow() override { ui->pasteToForegroundWindow(); }
    void putOnClipboardAndPaste(const char* text) override { ui->putOnClipboardAndPaste(text); }
};

ShellPasteRequests g_shellPasteRequests;

}

void installShellPasteRequests(ClipboardUI* ui)
{
    g_shellPasteRequests.ui = ui;
    setPasteRequests(ui != nullptr ? &g_shellPasteRequests : nullptr);
}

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
        classifyPasteTarget(foreground);
    }
    startPasteSequence(1);
}

void ClipboardUI::putOnClipboardAndPaste(const char* text)
{
    ClipPayloadSet set;
    if (text == nullptr || !set.setText(text))
        return;
    ClipboardWriteContext context;
    context.owner = g_hwnd;
    ClipWriteResult result;
    writePayload(set, result, monitorClipboardWritePort(), context, 0, true);
    if (result.state == ClipWriteFull)
        pasteToForegroundWindow();
}

int ClipboardUI::onDeferredCallback(int p1, int p2)
{
    switch (p1) {
    case kActivateTargetCallback:
        activateTarget();
        return 1;
    case kSendPasteKeysCallback:
        sendPasteKeys();
        return 1;
    case kPasteNextOfAllCallback:
        pasteNextOfAll();
        return 1;
    default:
        return TimerClientDI::onDeferredCallback(p1, p2);
    }
}

void ClipboardUI::activateTarget()
{
    if (m_skipNextActivation != 0) {
        m_skipNextActivation = 0;
        return;
    }
    if (m_pasteTarget != nullptr)
        SetForegroundWindow(m_pasteTarget);
    if (m_pasteRequested != 0)
        queueDeferredCallback(kSendPasteKeysCallback, 0, 0);
    else
        m_pasteTarget = nullptr;
}

void ClipboardUI::abandonPaste()
{
    m_renameViaF2 = 0;
    m_renameViaShiftF6 = 0;
    g_removeAfterPaste = 0;
    g_moveBackIndex = 0;
    g_pasteAllActive = 0;
    runPlaintextRestoreStep();
    m_pasteRequested = 0;
    m_pasteTarget = nullptr;
}

void ClipboardUI::sendPasteKeys()
{
    Sleep(kBeforeKeysMs);
    if (m_pasteTarget != nullptr) {
        if (!targetReadyForKeys(m_pasteTarget)) {
            abandonPaste();
            return;
        }
        restoreTargetEdit();
    }
    // Neither the hook nor a registered binding may take the keystroke for
    // one of the program's hotkeys.
    unregisterHotkeys();
    releaseHeldModifiers();
    // A follow-up changes the clipboard: it must wait until the target has
    // taken the keystroke, and so read what the keystroke pastes.
    std::optional<KeystrokeTakenWatch> watch;
    if (g_removeAfterPaste != 0 || g_moveBackIndex != 0 || g_pasteAllActive != 0 || m_pendingPlaintextRestore.entry()) {
        const bool alternate = g_settings.alternatepastekey != 0;
        watch.emplace(alternate ? kInsert.key : kV.key, alternate ? kShift.key : kControl.key);
    }
    sendPasteKeystroke();
    registerHotkeys();
    if (watch)
        watch->await();

    if (g_removeAfterPaste != 0) {
        PasteFollowUp removal;
        removal.removeTop = true;
        runPasteFollowUp(removal);
        g_removeAfterPaste = 0;
    }
    if (g_pasteAllActive == 0) {
        m_pasteTarget = nullptr;
        m_pasteRequested = 0;
    } else {
        queueDeferredCallback(kPasteNextOfAllCallback, 0, 0);
    }
    if (g_moveBackIndex != 0) {
        PasteFollowUp moveBack;
        moveBack.moveBackIndex = g_moveBackIndex;
        runPasteFollowUp(moveBack);
        g_moveBackIndex = 0;
    }
    if (m_pendingPlaintextRestore.entry()) {
        Sleep(kBeforePlaintextRestoreMs);
        runPlaintextRestoreStep();
    }
}

void ClipboardUI::pasteNextOfAll()
{
    ClipboardMonitor* monitor = g_clipboardMonitor;
    if (monitor == nullptr)
        return;
    const int count = monitor->entryCount();
    if (count == 0) {
        g_pasteAllActive = 0;
        monitor->restoreEntry(0, false);
        // The run has ended: a request left standing would have the next
        // activation (the search window's, say) paste without a choice.
        m_pasteRequested = 0;
        m_pasteTarget = nullptr;
        return;
    }
    m_pasteRequested = 1;
    g_pasteAllActive = 1;
    g_removeAfterPaste = 1;
    if (monitor->restoreEntry(count - 1, false)) {
        queueDeferredCallback(kActivateTargetCallback, 0, 0);
        return;
    }
    m_pasteRequested = 0;
    g_pasteAllActive = 0;
    g_removeAfterPaste = 0;
    m_pasteTarget = nullptr;
}
