/*
 * Tests the host's restore and paste codes on a SnapshotTest history. The shell's paste is
 * replaced by RecordingPasteRequests, which logs each request as one line and keeps its follow-up.
 * keystrokeSent then runs the last follow-up, as the paste sequence does after its keystroke, so
 * each test can check the history order and the clipboard both before and after.
 */
#include "cliphost/SnapshotFixture.h"
#include "clipui/PasteRequests.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/clipboard/ClipboardWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the shell's paste is asked to do, in the place of the
// keystroke it would send.
class RecordingPasteRequests : public PasteRequests
{
public:
    void startPasteSequence(int mode, const PasteFollowUp& followUp) override
    {
        // Builds lines such as "paste mode 1, back to 4": the removal part appears only when
        // removeTop is set, and a moveBackIndex of 0 or less is left out.
        requests.push_back("paste mode " + std::to_string(mode) + (followUp.removeTop ? ", remove the top" : "") +
                           (followUp.moveBackIndex > 0 ? ", back to " + std::to_string(followUp.moveBackIndex) : ""));
        followUps.push_back(followUp);
    }
    void pasteToForegroundWindow() override { requests.push_back("paste into the foreground window"); }
    void putOnClipboardAndPaste(const char* text) override { requests.push_back(std::string("paste text ") + text); }

    std::vector<std::string> requests;
    std::vector<PasteFollowUp> followUps;
};

class PasteCodeTest : public SnapshotTest
{
protected:
    void SetUp() override
    {
        SnapshotTest::SetUp();
        // The previous handler is kept so that TearDown can put it back before the base fixture
        // tears down.
        m_previous = setPasteRequests(&m_paste);
    }
    void TearDown() override
    {
        setPasteRequests(m_previous);
        SnapshotTest::TearDown();
    }

    // Entries "0" (the newest) to "4".
    void addFive()
    {
        // Added oldest first, so "0", added last, ends at index 0.
        for (const char* text : {"4", "3", "2", "1", "0"})
            addText(text);
    }
    std::vector<std::string> order()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_monitor->entryCount(); ++i)
            texts.push_back(m_monitor->entryAt(i)->viewText().getValueSafe());
        return texts;
    }
    std::string clipboard()
    {
        std::string text;
        return clipboardText(m_window.get(), text) ? text : "<none>";
    }
    // The paste sequence's work after its keystroke.
    void keystrokeSent()
    {
        ASSERT_FALSE(m_paste.followUps.empty());
        // Only the last follow-up runs, which matches the last recorded paste request.
        runPasteFollowUp(m_paste.followUps.back());
    }

    RecordingPasteRequests m_paste;
    PasteRequests* m_previous = nullptr;
    TestWindow m_window;
};

TEST_F(PasteCodeTest, RestoreWritesTheEntryBackAndMovesItToTheTop)
{
    addFive();
    // Restoring index 2 puts "2" on the clipboard and at the top, while the other entries keep
    // their relative order.
    probe().host(QuiboHost::ENTRY_RESTORE, 0, 2);
    EXPECT_EQ(clipboard(), "2");
    EXPECT_EQ(order(), (std::vector<std::string>{"2", "0", "1", "3", "4"}));
    const DWORD sequence = GetClipboardSequenceNumber();
    // Index 5 (one past the end of five entries) and -1 are out of range; the unchanged sequence
    // number shows nothing was written to the clipboard.
    probe().host(QuiboHost::ENTRY_RESTORE, 0, 5);
    probe().host(QuiboHost::ENTRY_RESTORE, 0, -1);
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
    EXPECT_TRUE(m_paste.requests.empty()) << "a restore pastes nothing";
}

TEST_F(PasteCodeTest, RestoreAndPasteOnEntryThreeLeavesTheOrderAsBefore)
{
    addFive();
    // The entry is put on the clipboard and moved to the top before the keystroke; only the
    // follow-up puts the order back.
    probe().host(QuiboHost::ENTRY_RESTORE_AND_PASTE, 0, 3);
    EXPECT_EQ(clipboard(), "3") << "what the keystroke pastes";
    EXPECT_EQ(order(), (std::vector<std::string>{"3", "0", "1", "2", "4"}));
    EXPECT_EQ(m_paste.requests, std::vector<std::string>{"paste mode 1, back to 4"});
    keystrokeSent();
    EXPECT_EQ(order(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(clipboard(), "0") << "the newest entry is back on the clipboard";

    probe().host(QuiboHost::ENTRY_RESTORE_AND_PASTE, 0, 5);
    EXPECT_EQ(m_paste.requests.size(), 1u) << "an index out of range pastes nothing";
}

TEST_F(PasteCodeTest, AddTextAndPasteLeavesNoEntry)
{
    addText("older");
    // The added text is the top entry when the keystroke goes out; the follow-up with removeTop
    // drops it and leaves "older" on the clipboard.
    probe().host(QuiboHost::ENTRY_ADD_TEXT_AND_PASTE, 0, "typed by the plug-in");
    EXPECT_EQ(clipboard(), "typed by the plug-in");
    EXPECT_EQ(m_paste.requests, std::vector<std::string>{"paste mode 1, remove the top"});
    keystrokeSent();
    EXPECT_EQ(order(), std::vector<std::string>{"older"});
    EXPECT_EQ(clipboard(), "older");

    // When the clipboard no longer holds the added entry by the time the
    // keystroke went out, what was pasted was something else: nothing of
    // the history is removed for it.
    probe().host(QuiboHost::ENTRY_ADD_TEXT_AND_PASTE, 0, "second");
    // Clearing the current entry means the clipboard no longer holds "second" when the follow-up
    // runs.
    m_monitor->makeCurrent(nullptr);
    keystrokeSent();
    EXPECT_EQ(order(), (std::vector<std::string>{"second", "older"}));

    // A null text is refused: no third request is recorded.
    probe().host(QuiboHost::ENTRY_ADD_TEXT_AND_PASTE, 0, static_cast<const char*>(nullptr));
    EXPECT_EQ(m_paste.requests.size(), 2u);
}

TEST_F(PasteCodeTest, TextAndForegroundPastesGoToTheShell)
{
    probe().host(QuiboHost::CLIPBOARD_PASTE_TEXT, 0, "pasted text");
    // A null text asks nothing of the shell, so only two lines are recorded.
    probe().host(QuiboHost::CLIPBOARD_PASTE_TEXT, 0, static_cast<const char*>(nullptr));
    probe().host(QuiboHost::APP_PASTE_INTO_FOREGROUND, 0);
    EXPECT_EQ(m_paste.requests,
              (std::vector<std::string>{"paste text pasted text", "paste into the foreground window"}));
}

TEST_F(PasteCodeTest, WithoutAHistoryMonitorNothingIsRestoredOrPasted)
{
    addFive();
    const DWORD sequence = GetClipboardSequenceNumber();
    // With the global monitor null the codes have no history to act on; it is restored before the
    // checks and before TearDown.
    g_clipboardMonitor = nullptr;
    probe().host(QuiboHost::ENTRY_RESTORE, 0, 1);
    probe().host(QuiboHost::ENTRY_RESTORE_AND_PASTE, 0, 1);
    probe().host(QuiboHost::ENTRY_ADD_TEXT_AND_PASTE, 0, "lost");
    g_clipboardMonitor = m_monitor.get();
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
    EXPECT_TRUE(m_paste.requests.empty());
    EXPECT_EQ(order(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

}
