/*
 * Drives the paste sequence through PasteSequenceTest and checks the key events it records. The
 * first test checks which held modifiers are released, in what order, and which paste chord
 * follows, with every key sent while the program's hotkeys are withdrawn. The second test hands
 * the send step targets that cannot take keys: another thread's window while this thread's is in
 * front, a hidden window, and cloaked windows. It checks that nothing is sent, the follow-up flags
 * are cleared and a pending plain-text restore still puts its entry back. OtherThreadWindow
 * supplies the window owned by a separate, message-pumping thread.
 */
#include "PasteTestSupport.h"

#include "clipmon/ClipWriteResult.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/PasteSequence.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "hotkeys/HotkeyList.h"
#include "hotkeys/LowLevelHotkeys.h"

#include <dwmapi.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

// One key event the sequence should send: virtual key, scan code and flags, compared field by
// field with the recorded event in expectKeys.
struct ExpectedKey
{
    int key;
    int scan;
    DWORD flags;
};

constexpr DWORD kUp = KEYEVENTF_KEYUP;
constexpr DWORD kExtended = KEYEVENTF_EXTENDEDKEY;

// A visible window of a thread of its own, which pumps its messages until
// the object goes.
class OtherThreadWindow
{
public:
    OtherThreadWindow()
    {
        // The window is created on the worker so that it belongs to that thread, and the loop
        // peeks instead of blocking so it sees m_stop within about 5 ms.
        m_thread = std::thread([this] {
            HWND window = CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"other thread", WS_POPUP | WS_VISIBLE, 40, 40,
                                          80, 40, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            m_window.store(window);
            while (!m_stop.load()) {
                MSG message;
                while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&message);
                Sleep(5);
            }
            DestroyWindow(window);
        });
        // Spins until the worker has stored the window, so get() hands callers a handle as soon as
        // construction returns.
        while (m_window.load() == nullptr)
            Sleep(5);
    }
    ~OtherThreadWindow()
    {
        // Stopping and joining lets the worker call DestroyWindow on its own thread, since a
        // window cannot be destroyed from a thread that did not create it.
        m_stop.store(true);
        m_thread.join();
    }
    OtherThreadWindow(const OtherThreadWindow&) = delete;
    OtherThreadWindow& operator=(const OtherThreadWindow&) = delete;
    HWND get() const { return m_window.load(); }

private:
    std::atomic<HWND> m_window{nullptr};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class PasteKeystrokeTest : public PasteSequenceTest
{
protected:
    void expectKeys(const std::vector<ExpectedKey>& expected)
    {
        // An assert rather than an expect: on a length mismatch the loop below must not index past
        // the recorded keys.
        ASSERT_EQ(m_keys.sent.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(m_keys.sent[i].key, expected[i].key);
            EXPECT_EQ(m_keys.sent[i].scan, expected[i].scan);
            EXPECT_EQ(m_keys.sent[i].flags, expected[i].flags);
            // hotkeysAway is recorded for each event, so each key has to have gone out while the
            // program's hotkeys were withdrawn.
            EXPECT_TRUE(m_keys.sent[i].hotkeysAway) << "a hotkey of the program could take the event";
        }
    }
    void expectHotkeysBack()
    {
        // Once the sequence ends, the paste-menu hotkey must be registered on g_hwnd again and the
        // pause cleared.
        EXPECT_NE(findHotkey(hotkeyList(), g_hwnd, kHotkeyPasteMenu), nullptr);
        EXPECT_FALSE(hotkeysPaused());
    }
    // Sends the keys into the target straight away, as the sequence does
    // once the focus is back.
    void sendKeysTo(HWND target)
    {
        // Setting target and request by hand skips the menu. The queued callback runs the send
        // step, and finishSequence pumps until the queue is empty.
        m_ui->m_pasteTarget = target;
        m_ui->m_pasteRequested = 1;
        m_ui->queueDeferredCallback(kSendPasteKeysCallback, 0, 0);
        finishSequence();
    }
    // A plain-text paste waits to put this entry back in full; the
    // clipboard has not changed since.
    void armPlaintextRestore(ClipboardEntry* entry)
    {
        // A write result as if the full entry had just been written, stamped with the current
        // clipboard sequence number, so the clipboard counts as unchanged since.
        ClipWriteResult written;
        written.state = ClipWriteFull;
        written.sequence = GetClipboardSequenceNumber();
        written.written = true;
        // start must succeed or the case stops. The recorded write is then fed in as the latest
        // attempt.
        ASSERT_TRUE(m_ui->m_pendingPlaintextRestore.start(g_clipboardMonitor->findEntryRef(entry), 0));
        m_ui->m_pendingPlaintextRestore.updateAfterAttempt(written);
    }
};

}

TEST_F(PasteKeystrokeTest, ReleasesOnlyHeldModifiersInOrderThenSendsThePasteKeysWithTheHotkeysWithdrawn)
{
    struct Case
    {
        const char* name;
        int alternatePasteKey;
        std::set<int> held;
        std::vector<ExpectedKey> keys;
    };
    // The set lists held keys in any order, yet the expected releases are fixed. In the third case
    // they go Shift, Alt, Ctrl, left Windows, right Windows, then Shift and Insert are pressed
    // with Insert marked extended. Only the held modifiers are released, each once, before the
    // chord.
    const Case cases[] = {
        {"Ctrl+V, nothing held", 0, {}, {{VK_CONTROL, 0x1D, 0}, {'V', 0x2F, 0}, {'V', 0x2F, kUp}, {VK_CONTROL, 0x1D, kUp}}},
        {"Ctrl and Shift still held from Ctrl+Shift+Insert",
         0,
         {VK_CONTROL, VK_SHIFT},
         {{VK_SHIFT, 0x2A, kUp},
          {VK_CONTROL, 0x1D, kUp},
          {VK_CONTROL, 0x1D, 0},
          {'V', 0x2F, 0},
          {'V', 0x2F, kUp},
          {VK_CONTROL, 0x1D, kUp}}},
        {"Shift+Insert, every modifier held",
         1,
         {VK_RWIN, VK_LWIN, VK_CONTROL, VK_MENU, VK_SHIFT},
         {{VK_SHIFT, 0x2A, kUp},
          {VK_MENU, 0x38, kUp},
          {VK_CONTROL, 0x1D, kUp},
          {VK_LWIN, 0x5B, kUp},
          {VK_RWIN, 0x5D, kUp},
          {VK_SHIFT, 0x2A, 0},
          {VK_INSERT, 0x52, kExtended},
          {VK_INSERT, 0x52, kExtended | kUp},
          {VK_SHIFT, 0x2A, kUp}}},
        {"Shift+Insert, the Windows key held", 1, {VK_LWIN},
         {{VK_LWIN, 0x5B, kUp}, {VK_SHIFT, 0x2A, 0}, {VK_INSERT, 0x52, kExtended},
          {VK_INSERT, 0x52, kExtended | kUp}, {VK_SHIFT, 0x2A, kUp}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 0 selects Ctrl+V and 1 selects Shift+Insert, as the expected keys show.
        g_settings.alternatepastekey = c.alternatePasteKey;
        m_keys.sent.clear();
        // The fake keyboard reports this set as held and updates it as events go out. An empty set
        // at the end means each modifier, including the chord's own, ended up released.
        m_keys.down = c.held;
        ASSERT_TRUE(m_target.activate());
        // pasteToForegroundWindow takes the foreground window as the target before any key goes
        // out.
        m_ui->pasteToForegroundWindow();
        EXPECT_EQ(m_ui->m_pasteTarget, m_target.get());
        finishSequence();

        expectKeys(c.keys);
        EXPECT_TRUE(m_keys.down.empty()) << "a released modifier was pressed again";
        expectHotkeysBack();
        // The sequence clears target and request once the keys are out.
        EXPECT_EQ(m_ui->m_pasteTarget, nullptr);
        EXPECT_EQ(m_ui->m_pasteRequested, 0);
    }
}

TEST_F(PasteKeystrokeTest, AbandonedPasteSendsNothingClearsTheFollowUpsAndStillRestoresAfterPlainText)
{
    OtherThreadWindow otherThread;
    TestWindow hidden;
    struct Case
    {
        const char* name;
        std::function<HWND()> target;
        DWORD cloak;
        bool searchWindow;
        int activations;
    };
    // activations is how often the fake is asked to activate the search application. Only the
    // search-window case tries, once, and with cloakAfterActivation equal to cloak the window
    // stays cloaked after it.
    const Case cases[] = {
        {"the target is another thread's window, this thread's in front", [&] { return otherThread.get(); }, 0,
         false, 0},
        {"the target is hidden", [&] { return hidden.get(); }, 0, false, 0},
        {"the target is cloaked", [&] { return m_target.get(); }, DWM_CLOAKED_APP, false, 0},
        {"the search window stays cloaked after its activation", [&] { return m_target.get(); }, DWM_CLOAKED_SHELL,
         true, 1},
    };
    // With two entries the full entry sits at index 1, and the clipboard holds "newer".
    addText("full entry");
    addText("newer");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cloak values are set alike, so activation never uncloaks the window in these cases.
        m_platform.cloak = c.cloak;
        m_platform.cloakAfterActivation = c.cloak;
        m_platform.searchWindow = c.searchWindow;
        m_platform.activations = 0;
        m_keys.sent.clear();
        ASSERT_TRUE(m_target.activate());
        ASSERT_NE(clipboardTextNow(), "full entry");
        // Every follow-up of a paste is armed, so the checks below can see the abandon clear each
        // one.
        armPlaintextRestore(g_clipboardMonitor->entryAt(1));
        g_removeAfterPaste = 1;
        g_moveBackIndex = 2;
        g_pasteAllActive = 1;
        m_ui->m_renameViaF2 = 1;
        m_ui->m_renameViaShiftF6 = 1;

        sendKeysTo(c.target());

        // An abandoned paste sends no key at all, not even a modifier release.
        EXPECT_TRUE(m_keys.sent.empty());
        EXPECT_EQ(m_platform.activations, c.activations);
        EXPECT_EQ(g_removeAfterPaste, 0);
        EXPECT_EQ(g_moveBackIndex, 0);
        EXPECT_EQ(g_pasteAllActive, 0);
        EXPECT_EQ(m_ui->m_renameViaF2, 0);
        EXPECT_EQ(m_ui->m_renameViaShiftF6, 0);
        EXPECT_EQ(m_ui->m_pasteRequested, 0);
        EXPECT_EQ(m_ui->m_pasteTarget, nullptr);
        // Nothing was removed or moved.
        EXPECT_EQ(order(), (std::vector<std::string>{"newer", "full entry"}));
        // The one restore step of the abandon put the full entry back.
        EXPECT_EQ(clipboardTextNow(), "full entry");
        // A null entry shows the restore finished and let go of the entry.
        EXPECT_FALSE(m_ui->m_pendingPlaintextRestore.entry());
        // Away from the clipboard again for the next case.
        ASSERT_TRUE(g_clipboardMonitor->restoreEntry(0, false));
    }
}

TEST_F(PasteKeystrokeTest, SearchWindowCloakedByTheShellIsActivatedAndPastedIntoOnceItShows)
{
    // A window cloaked by the shell reads as shown once activated (cloakAfterActivation 0), so the
    // sequence activates it once and then sends one paste.
    m_platform.cloak = DWM_CLOAKED_SHELL;
    m_platform.cloakAfterActivation = 0;
    m_platform.searchWindow = true;
    sendKeysTo(m_target.get());
    EXPECT_EQ(m_platform.activations, 1);
    expectPastes(1);
}
