/*
 * Tests what a paste sequence does around and after its Ctrl+V: removing the pasted entry, moving
 * it back to its place, pasting the whole history, pasting plain text and then restoring the full
 * entry, and requests from plug-ins. The fixture swaps in TimerNotingUI through makeUi so that
 * restore-timer delays can be checked. Tests drive the main window with WM_HOTKEY or WM_COMMAND
 * while the target window is active, then let finishSequence run the queued steps to the end.
 * Hooks on m_keys.onKey see the clipboard at the moment V goes down, or change it when V goes up.
 * order() lists the history newest first, as the "c", "b", "a" check shows.
 */
#include "PasteTestSupport.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/PasteRequests.h"
#include "clipui/PasteSequence.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/clipboard/ClipboardWriter.h"
#include "fixtures/menu/MenuDriver.h"

#include <string>
#include <vector>

namespace {

// Two paths joined by '|', the form addFileList takes for a file-list entry. Its text form
// contains the file names, which the plain-text tests search for.
constexpr char kFileNames[] = "C:\\Users\\someone\\report.txt|C:\\Users\\someone\\photo.png";

// ClipboardUI that notes the delays of its plain-text restore timer.
class TimerNotingUI : public ClipboardUI
{
public:
    // Records only the plain-text restore timer's delays, then calls the base class, so the timing
    // under test stays the same.
    int setTimer(int id, int delayMs, int fireNow) override
    {
        if (id == kPlaintextRestoreTimer)
            restoreDelays.push_back(delayMs);
        return ClipboardUI::setTimer(id, delayMs, fireNow);
    }
    std::vector<int> restoreDelays;
};

class PasteFollowUpTest : public PasteSequenceTest
{
protected:
    // Keeps a typed pointer to the same object as m_ui so that restoreDelays can be read.
    ClipboardUI* makeUi() override { return m_notingUi = new TimerNotingUI(); }

    // Entries given oldest first; the newest goes on the clipboard.
    void history(const std::vector<std::string>& oldestFirst)
    {
        // Each addText becomes the newest entry, so the last text given ends at index 0.
        for (const std::string& text : oldestFirst)
            addText(text);
        // restoreEntry(0) puts the newest entry on the clipboard, as after a real copy. An empty
        // list has nothing to restore.
        if (!oldestFirst.empty()) {
            ASSERT_TRUE(g_clipboardMonitor->restoreEntry(0, false));
        }
    }
    void hotkey(int id)
    {
        // The target must be foreground before the hotkey, because the sequence pastes into the
        // foreground window.
        ASSERT_TRUE(m_target.activate());
        SendMessageW(g_hwnd, WM_HOTKEY, static_cast<WPARAM>(id), 0);
        finishSequence();
    }
    // What the clipboard holds each time the paste key goes down.
    void notePastedTexts()
    {
        // Runs on key-down of V, the moment the target reads the clipboard. It records the text
        // then and whether a file list (CF_HDROP) was present.
        m_keys.onKey = [this](const SentKey& key) {
            if (key.key == 'V' && (key.flags & KEYEVENTF_KEYUP) == 0) {
                m_pasted.push_back(clipboardTextNow());
                m_pastedFileList.push_back(IsClipboardFormatAvailable(CF_HDROP) != FALSE);
            }
        };
    }
    // The plain-text popup, its first row chosen.
    void pastePlainTextOfNewest()
    {
        MenuDriver driver;
        // Types "1" into the first menu that opens, which chooses its first row.
        driver.forMenu(0).chars("1");
        ASSERT_TRUE(m_target.activate());
        SendMessageW(g_hwnd, WM_HOTKEY, kHotkeyPastePlainText, 0);
        finishSequence();
    }

    // Once the paste keystroke is out the clipboard takes no more writes.
    void refuseAfterThePaste(RefusedClipboard& refused)
    {
        // Refuses on key-up of V, after the paste has read the clipboard, so only the later
        // restore of the full entry fails.
        m_keys.onKey = [&refused](const SentKey& key) {
            if (key.key == 'V' && (key.flags & KEYEVENTF_KEYUP) != 0)
                refused.refuse();
        };
    }

    TimerNotingUI* m_notingUi = nullptr;
    std::vector<std::string> m_pasted;
    std::vector<bool> m_pastedFileList;
};

}

// First half: the clipboard holds content marked "Clipboard Viewer Ignore", so no entry matches
// it. The hotkey pastes that content and removes nothing. Second half: once c is restored it is
// pasted and removed, and b takes the clipboard.
TEST_F(PasteFollowUpTest, PasteLastAndRemoveRemovesTheNewestOnlyWhenItIsWhatTheClipboardHeld)
{
    // Another program's copy that was kept out of the history.
    ClipboardWriter writer;
    writer.write({textItem("a secret of another program"), dwordItem(registeredFormat("Clipboard Viewer Ignore"), 0)});
    g_clipboardMonitor->captureClipboardChange();
    // An id of 0 means the clipboard holds nothing from the history.
    ASSERT_EQ(g_clipboardMonitor->currentEntryId(), 0u);
    addText("a");
    addText("b");
    addText("c");
    notePastedTexts();
    hotkey(kHotkeyPasteLastAndRemove);
    EXPECT_EQ(m_pasted, std::vector<std::string>{"a secret of another program"});
    EXPECT_EQ(order(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(clipboardTextNow(), "a secret of another program");

    ASSERT_TRUE(g_clipboardMonitor->restoreEntry(0, false));
    m_pasted.clear();
    hotkey(kHotkeyPasteLastAndRemove);
    EXPECT_EQ(m_pasted, std::vector<std::string>{"c"});
    EXPECT_EQ(order(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(clipboardTextNow(), "b");
    // The remove request is cleared once the sequence ends.
    EXPECT_EQ(g_removeAfterPaste, 0);
}

// Removing the only entry leaves the history empty. Nothing can be restored, so the pasted text
// stays on the clipboard.
TEST_F(PasteFollowUpTest, PasteLastAndRemoveOfTheOnlyEntryLeavesNothingToRestore)
{
    history({"only"});
    notePastedTexts();
    hotkey(kHotkeyPasteLastAndRemove);
    EXPECT_EQ(m_pasted, std::vector<std::string>{"only"});
    EXPECT_TRUE(order().empty());
    EXPECT_EQ(clipboardTextNow(), "only");

    // With an empty history the hotkey does nothing.
    m_keys.sent.clear();
    // Keys sent are cleared first, so an empty list proves that this second press sent nothing.
    hotkey(kHotkeyPasteLastAndRemove);
    EXPECT_TRUE(m_keys.sent.empty());
}

// Number hotkey +4 pastes index 4, the oldest (e4). After the paste e4 goes back to index 4 and e0
// returns to the clipboard, so the order is unchanged. The move-back index is reset to 0 and
// donatecount rises to 1 for this paste.
TEST_F(PasteFollowUpTest, NumberHotkeyForTheFifthEntryPastesItAndPutsItBack)
{
    g_settings.usehotkeynums = 1;
    history({"e4", "e3", "e2", "e1", "e0"});
    notePastedTexts();
    hotkey(kFirstNumberHotkey + 4);
    EXPECT_EQ(m_pasted, std::vector<std::string>{"e4"});
    EXPECT_EQ(order(), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4"}));
    EXPECT_EQ(clipboardTextNow(), "e0");
    EXPECT_EQ(g_moveBackIndex, 0);
    EXPECT_EQ(g_settings.donatecount, 1);
}

// Each round pastes the oldest entry and removes it until none are left. All flags and the pending
// request are cleared at the end.
TEST_F(PasteFollowUpTest, PasteAllGoesFromTheOldestToTheNewestUntilTheHistoryIsEmpty)
{
    history({"oldest", "middle", "newest"});
    notePastedTexts();
    hotkey(kHotkeyPasteAllAndClear);
    EXPECT_EQ(m_pasted, (std::vector<std::string>{"oldest", "middle", "newest"}));
    EXPECT_TRUE(order().empty());
    EXPECT_EQ(g_pasteAllActive, 0);
    EXPECT_EQ(g_removeAfterPaste, 0);
    EXPECT_EQ(m_ui->m_pasteRequested, 0);
}

// The clipboard refuses writes from the first V key-down on. "oldest" is pasted and removed, but
// restoring "middle" fails, so the run stops with two entries left and every paste-all state
// cleared.
TEST_F(PasteFollowUpTest, PasteAllStopsAtARestoreThatFails)
{
    history({"oldest", "middle", "newest"});
    RefusedClipboard refused(false);
    m_keys.onKey = [&](const SentKey& key) {
        if (key.key == 'V' && (key.flags & KEYEVENTF_KEYUP) == 0) {
            m_pasted.push_back(clipboardTextNow());
            // From now on the clipboard cannot be written.
            refused.refuse();
        }
    };
    hotkey(kHotkeyPasteAllAndClear);
    EXPECT_EQ(m_pasted, std::vector<std::string>{"oldest"});
    EXPECT_EQ(order(), (std::vector<std::string>{"newest", "middle"}));
    EXPECT_EQ(g_pasteAllActive, 0);
    EXPECT_EQ(g_removeAfterPaste, 0);
    EXPECT_EQ(m_ui->m_pasteRequested, 0);
    EXPECT_EQ(m_ui->m_pasteTarget, nullptr);
}

// The text form of the file-list entry is pasted with no CF_HDROP on the clipboard. The full entry
// is back as soon as the sequence ends, without any retry timer.
TEST_F(PasteFollowUpTest, PlainTextIsPastedThenTheFullEntryGoesBack)
{
    addText("older");
    addFileList(kFileNames);
    notePastedTexts();
    pastePlainTextOfNewest();
    ASSERT_EQ(m_pasted.size(), 1u);
    EXPECT_NE(m_pasted[0].find("report.txt"), std::string::npos);
    EXPECT_FALSE(m_pastedFileList[0]) << "only the text was on the clipboard when the keys went";
    // Right after the keystroke's pause the full entry is back.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    EXPECT_FALSE(m_ui->m_pendingPlaintextRestore.entry());
    EXPECT_TRUE(m_notingUi->restoreDelays.empty());
    EXPECT_EQ(g_settings.donatecount, 1);
}

// While the clipboard refuses, each retry doubles the wait: 50, 100, 200, 400 ms. Once writes are
// allowed, the full entry returns and the pending restore is cleared.
TEST_F(PasteFollowUpTest, FullEntryIsRetriedAfter50And100MsAndSoOnWhileTheClipboardRefusesIt)
{
    addFileList(kFileNames);
    RefusedClipboard refused(false);
    refuseAfterThePaste(refused);
    pastePlainTextOfNewest();
    // Four retries give the four delays compared below.
    ASSERT_TRUE(pumpOutsideKeysUntil([this] { return m_notingUi->restoreDelays.size() >= 4; }, 10000));
    refused.allow();
    ASSERT_TRUE(pumpOutsideKeysUntil([this] { return !m_ui->m_pendingPlaintextRestore.entry(); }, 10000));
    const std::vector<int> first(m_notingUi->restoreDelays.begin(), m_notingUi->restoreDelays.begin() + 4);
    EXPECT_EQ(first, (std::vector<int>{50, 100, 200, 400}));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
}

// Another program writes after the paste. The restore is then dropped and that program's content
// stays, with no retry armed.
TEST_F(PasteFollowUpTest, FullEntryStaysAwayWhenAnotherProgramWroteMeanwhile)
{
    addFileList(kFileNames);
    ClipboardWriter writer;
    m_keys.onKey = [&](const SentKey& key) {
        if (key.key == 'V' && (key.flags & KEYEVENTF_KEYUP) != 0)
            writer.writeText("copied elsewhere");
    };
    pastePlainTextOfNewest();
    EXPECT_EQ(clipboardTextNow(), "copied elsewhere");
    EXPECT_FALSE(m_ui->m_pendingPlaintextRestore.entry());
    EXPECT_TRUE(m_notingUi->restoreDelays.empty());
}

// While a restore is still pending, a second plain-text paste sends no keys. The pending entry
// stays the same one, and donatecount counts only the first paste.
TEST_F(PasteFollowUpTest, ArmedRestoreBlocksTheNextPlainTextPaste)
{
    addText("second");
    addFileList(kFileNames);
    RefusedClipboard refused(false);
    refuseAfterThePaste(refused);
    pastePlainTextOfNewest();
    ASSERT_TRUE(m_ui->m_pendingPlaintextRestore.entry());
    ClipboardEntry* waiting = m_ui->m_pendingPlaintextRestore.entry().get();
    m_keys.sent.clear();

    pastePlainTextOfNewest();
    EXPECT_TRUE(m_keys.sent.empty()) << "the second plain-text paste went ahead";
    EXPECT_EQ(m_ui->m_pendingPlaintextRestore.entry().get(), waiting);
    EXPECT_EQ(g_settings.donatecount, 1);
}

// While a menu is open, a paste request is only recorded. No target is taken and no step is
// queued.
TEST_F(PasteFollowUpTest, PasteRequestedInsideTheOpenMenuOnlySetsTheRequest)
{
    m_ui->m_menuOpen = 1;
    m_ui->pasteToForegroundWindow();
    EXPECT_EQ(m_ui->m_pasteRequested, 1);
    EXPECT_EQ(m_ui->m_pasteTarget, nullptr);
    EXPECT_EQ(m_ui->queuedCallbackCount(), 0);
    // Both flags are reset so that later steps of the fixture do not see an open menu or a
    // request.
    m_ui->m_menuOpen = 0;
    m_ui->m_pasteRequested = 0;
}

// putOnClipboardAndPaste pastes the plug-in's text and leaves it on the clipboard. The second
// request pastes the restored e2 and moves it back with moveBackIndex 3, to third place. e0 then
// returns to the clipboard.
TEST_F(PasteFollowUpTest, PluginRequestsReachTheSequence)
{
    history({"e2", "e1", "e0"});
    notePastedTexts();
    ASSERT_TRUE(m_target.activate());
    pasteRequests().putOnClipboardAndPaste("typed by a plug-in");
    finishSequence();
    EXPECT_EQ(m_pasted, std::vector<std::string>{"typed by a plug-in"});
    EXPECT_EQ(clipboardTextNow(), "typed by a plug-in");

    // A restored entry pasted and moved back.
    ASSERT_TRUE(g_clipboardMonitor->restoreEntry(2, false));
    PasteFollowUp followUp;
    followUp.moveBackIndex = 3;
    pasteRequests().startPasteSequence(kPasteModeRestored, followUp);
    finishSequence();
    EXPECT_EQ(m_pasted, (std::vector<std::string>{"typed by a plug-in", "e2"}));
    EXPECT_EQ(order(), (std::vector<std::string>{"e0", "e1", "e2"}));
    EXPECT_EQ(clipboardTextNow(), "e0");
}

// A UI deleted with a restore still pending fires its destructor assertion once. Calling
// stopPlaintextRestore and resetPreview first leaves nothing pending, so no assertion fires.
TEST_F(PasteFollowUpTest, AfterTheStopStepsTheDestructorFindsNothingLeft)
{
    struct Case
    {
        const char* name;
        bool stopSteps;
    };
    // Each pass makes a fresh UI, because the previous pass deleted it.
    for (const Case c : {Case{"with the stop steps", true}, Case{"without them", false}}) {
        SCOPED_TRACE(c.name);
        if (m_ui == nullptr)
            m_ui = makeUi();
        addFileList(kFileNames);
        {
            RefusedClipboard refused(false);
            refuseAfterThePaste(refused);
            pastePlainTextOfNewest();
            // Unhooked before refused leaves scope, so no later key-up calls into a destroyed
            // object.
            m_keys.onKey = nullptr;
        }
        ASSERT_TRUE(m_ui->m_pendingPlaintextRestore.entry());
        CapturedAssertions assertions;
        if (c.stopSteps) {
            m_ui->stopPlaintextRestore();
            m_ui->resetPreview();
        }
        delete m_ui;
        // Left null so that the next pass builds a new UI instead of using the deleted one.
        m_ui = nullptr;
        EXPECT_EQ(assertions.fired("!m_pendingPlaintextRestore.entry()"), !c.stopSteps);
        EXPECT_EQ(assertions.count(), c.stopSteps ? 0 : 1);
    }
}

TEST_F(PasteFollowUpTest, ShiftHeldInThePopupPastesPlainTextAndReleasesShift)
{
    addText("older");
    addFileList(kFileNames);
    notePastedTexts();
    m_keys.down = {VK_SHIFT};
    MenuDriver driver;
    driver.forMenu(0).chars("1");
    ASSERT_TRUE(m_target.activate());
    SendMessageW(g_hwnd, WM_HOTKEY, kHotkeyPasteMenu, 0);
    finishSequence();
    ASSERT_EQ(m_pastedFileList, std::vector<bool>{false});
    // Negative numbers are key releases. Shift is released before Ctrl+V, so the target sees a
    // plain Ctrl+V.
    EXPECT_EQ(keysSent(), (std::vector<int>{-VK_SHIFT, VK_CONTROL, 'V', -'V', -VK_CONTROL}));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
}

// The live-clipboard row pastes a file list that is not in the history as plain text, then
// restores it. The history still holds only "recorded".
TEST_F(PasteFollowUpTest, LiveClipboardRowPastesWhatTheClipboardHoldsAsPlainTextThenPutsItBack)
{
    addText("recorded");
    ClipboardWriter writer;
    ASSERT_NE(writer.write({dropItem({"C:\\Users\\someone\\unrecorded.txt"})}), 0u);
    notePastedTexts();

    // The row chosen in the plain-text popup.
    m_ui->m_menuOpen = 1;
    // Set by hand so the command is handled as if chosen inside the open plain-text popup. There
    // it only records the request, which startPasteSequence then carries out.
    m_ui->m_plaintextPopup = 1;
    SendMessageW(g_hwnd, WM_COMMAND, CMD_LIVE_CLIPBOARD, 0);
    m_ui->m_menuOpen = 0;
    m_ui->m_plaintextPopup = 0;
    EXPECT_EQ(m_ui->m_pasteRequested, 1);
    ASSERT_TRUE(m_target.activate());
    m_ui->startPasteSequence(m_ui->m_pasteRequested);
    finishSequence();

    ASSERT_EQ(m_pasted.size(), 1u);
    EXPECT_NE(m_pasted[0].find("unrecorded.txt"), std::string::npos);
    EXPECT_EQ(m_pastedFileList, std::vector<bool>{false});
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    EXPECT_EQ(order(), std::vector<std::string>{"recorded"}) << "the live content is still not recorded";
}
