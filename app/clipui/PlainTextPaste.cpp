/*
 * Pastes a history or live clipboard entry as plain text: the monitor puts the plain form on the
 * clipboard, and m_pendingPlaintextRestore keeps the full entry until it can be written back.
 * pasteLiveClipboard chooses between the ordinary paste and the plain one, pastePlainText starts a
 * plain paste, and runPlaintextRestoreStep retries the write-back, re-arming
 * kPlaintextRestoreTimer while the retry state still holds an entry. stopPlaintextRestore drops
 * any pending write-back.
 */
#include "clipui/ClipboardUI.h"

#include "clipmon/ClipWriteResult.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "input/KeyboardInput.h"
#include "liveclipboard/LiveCaptureResult.h"

namespace {

bool hasPlainText(const ClipboardEntry& entry)
{
    return entry.typeCode() == TextEntryType || entry.typeCode() == FileListEntryType;
}

}

bool ClipboardUI::wantsPlainText()
{
    // Plain text only while the menu is open, and then either from the plain-text popup or with
    // Shift held.
    return m_menuOpen != 0 && (m_plaintextPopup != 0 || keyboardInput().keyStateDown(VK_SHIFT));
}

uint32_t ClipboardUI::pastePlainText(const std::shared_ptr<ClipboardEntry>& entry, uint32_t historyWrite)
{
    if (g_clipboardMonitor == nullptr || !entry)
        return ClipWriteFailed;
    // The full entry of the last plain-text paste has not gone back yet:
    // one more try, and while it still waits this paste does not start, so
    // that its entry is not lost.
    if (m_pendingPlaintextRestore.entry()) {
        runPlaintextRestoreStep();
        if (m_pendingPlaintextRestore.entry())
            return ClipWriteFailed;
    }
    // A refused start returns before anything touches the clipboard.
    if (!m_pendingPlaintextRestore.start(entry, historyWrite))
        return ClipWriteFailed;
    ClipWriteResult result;
    g_clipboardMonitor->restorePlainText(result, entry.get());
    m_pendingPlaintextRestore.updateAfterAttempt(result);
    // Only a full write requests the paste; a partial or failed write gets one immediate
    // write-back step instead, which arms the timer if it is still pending.
    if (result.state == ClipWriteFull)
        m_pasteRequested = 1;
    else if (m_pendingPlaintextRestore.entry())
        runPlaintextRestoreStep();
    return result.state;
}

void ClipboardUI::pasteLiveClipboard()
{
    if (!wantsPlainText()) {
        pasteToForegroundWindow();
        return;
    }
    if (g_clipboardMonitor == nullptr)
        return;
    LiveCaptureResult live;
    g_clipboardMonitor->inspectLiveClipboard(live);
    // Entries without text or a file list, sensitive or source-marked ones, and ones whose extra
    // formats failed are not pasted at all.
    if (!live.entry || !hasPlainText(*live.entry) || live.sensitive || live.sourceMarked || live.extraFormatsFailed)
        return;
    // Not an entry of the history: its full write-back is no history write.
    const std::shared_ptr<ClipboardEntry> entry(std::move(live.entry));
    // The foreground window gets the paste only when the plain text is fully on the clipboard.
    if (pastePlainText(entry, 0) == ClipWriteFull)
        pasteToForegroundWindow();
}

void ClipboardUI::runPlaintextRestoreStep()
{
    // The timer is killed first so that a step run directly never leaves an older timer behind.
    killTimer(kPlaintextRestoreTimer);
    PasteRetryState& restore = m_pendingPlaintextRestore;
    if (restore.entry() && restore.pendingSequence() != 0) {
        if (g_clipboardMonitor == nullptr) {
            // Without a monitor no write-back can happen, so the pending entry is dropped rather
            // than retried forever.
            restore.reset();
            return;
        }
        ClipWriteResult result;
        g_clipboardMonitor->writeEntryToClipboard(result, restore.entry().get(), restore.pendingSequence(),
                                                  restore.flag() != 0);
        restore.updateAfterRetry(result);
    }
    // Re-armed only while an entry and a non-zero sequence remain; the retry state chooses the
    // delay.
    if (restore.entry() && restore.pendingSequence() != 0)
        setTimer(kPlaintextRestoreTimer, restore.nextDelay());
}

void ClipboardUI::stopPlaintextRestore()
{
    killTimer(kPlaintextRestoreTimer);
    m_pendingPlaintextRestore.reset();
}
