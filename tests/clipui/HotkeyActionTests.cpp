#include "PasteTestSupport.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ManageWindowHost.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/PasteSequence.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "hotkeys/HotkeyList.h"

#include <string>
#include <vector>

namespace {

constexpr UINT kLeaveStandInLoop = WM_APP + 23;

// The Search & Manage window as a stand-in: a short modal loop of its own,
// noting its parent and whether the search hotkey was listed meanwhile.
class StandInManageWindow : public ManageWindowHost
{
public:
    // Records the parent and whether the search hotkey is listed at the moment of the run. It then
    // posts the leave message before looping, so messages already queued are dispatched first and
    // the call returns like a modal window that closes at once.
    void run(HWND parent) override
    {
        parents.push_back(parent);
        searchHotkeyListed.push_back(findHotkey(hotkeyList(), g_hwnd, kHotkeySearch) != nullptr);
        PostThreadMessageW(GetCurrentThreadId(), kLeaveStandInLoop, 0, 0);
        MSG message;
        // A result of 0 (WM_QUIT) or -1 (an error) also ends the loop.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.hwnd == nullptr && message.message == kLeaveStandInLoop)
                break;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    HWND window() override { return nullptr; }

    std::vector<HWND> parents;
    std::vector<bool> searchHotkeyListed;
};

// Confirmation boxes that note their captions and, while one is shown,
// let the test press a hotkey again.
class NotingBoxes : public MessageBoxSink
{
public:
    // whileShown runs after the caption is recorded, so a test can press a hotkey while the box
    // counts as open. The answer defaults to IDCANCEL, so every confirmation is declined unless a
    // test sets IDOK.
    int show(HWND, const char*, const char* caption, unsigned) override
    {
        captions.emplace_back(caption);
        if (whileShown)
            whileShown();
        return answer;
    }
    std::vector<std::string> captions;
    std::function<void()> whileShown;
    int answer = IDCANCEL;
};

class HotkeyActionTest : public PasteSequenceTest
{
protected:
    void SetUp() override
    {
        PasteSequenceTest::SetUp();
        m_previousManage = setManageWindowHost(&m_manage);
        m_previousBoxes = setMessageBoxSink(&m_boxes);
    }
    void TearDown() override
    {
        setMessageBoxSink(m_previousBoxes);
        setManageWindowHost(m_previousManage);
        PasteSequenceTest::TearDown();
    }
    LRESULT press(int id)
    {
        const LRESULT result = SendMessageW(g_hwnd, WM_HOTKEY, static_cast<WPARAM>(id), 0);
        finishSequence();
        return result;
    }

    StandInManageWindow m_manage;
    ManageWindowHost* m_previousManage = nullptr;
    NotingBoxes m_boxes;
    MessageBoxSink* m_previousBoxes = nullptr;
};

}

TEST_F(HotkeyActionTest, EachHotkeyActsAsItsBindingSays)
{
    struct Case
    {
        const char* name;
        int id;
        int useNumbers;
        std::vector<std::string> orderAfter;
        int pastes;
        int manageRuns;
        int confirmations;
    };
    const std::vector<std::string> all = {"e0", "e1", "e2"};
    // Fields after the id are the number-hotkey setting, the history order after the press,
    // pastes, manage-window runs and confirmations. For example, "paste second-to-last" pastes e1
    // and moves it to the front (e1, e0, e2). "number 4" asks for a fourth entry of three, so
    // nothing is pasted.
    const Case cases[] = {
        {"search", kHotkeySearch, 0, all, 0, 1, 0},
        {"paste last & remove", kHotkeyPasteLastAndRemove, 0, {"e1", "e2"}, 1, 0, 0},
        {"paste second-to-last", kHotkeyPasteSecondToLast, 0, {"e1", "e0", "e2"}, 1, 0, 0},
        {"manage", kHotkeyManage, 0, all, 0, 1, 0},
        {"paste all & clear", kHotkeyPasteAllAndClear, 0, {}, 3, 0, 0},
        {"clear history, cancelled", kHotkeyClearHistory, 0, all, 0, 0, 1},
        {"clear bitmap entries, cancelled", kHotkeyClearBitmaps, 0, all, 0, 0, 1},
        {"number 2", kFirstNumberHotkey + 1, 1, all, 1, 0, 0},
        {"number 4, past the history", kFirstNumberHotkey + 3, 1, all, 0, 0, 0},
        {"number 2 with the number hotkeys off", kFirstNumberHotkey + 1, 0, all, 0, 0, 0},
        {"an id of no binding", 3, 0, all, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Adding e2, e1, e0 leaves e0 newest at index 0. restoreEntry(0) then puts e0 on the
        // clipboard, so each case starts from the same state.
        while (g_clipboardMonitor->entryCount() > 0)
            g_clipboardMonitor->removeEntryAt(0);
        for (const char* text : {"e2", "e1", "e0"})
            addText(text);
        ASSERT_TRUE(g_clipboardMonitor->restoreEntry(0, false));
        g_settings.usehotkeynums = c.useNumbers;
        m_keys.sent.clear();
        m_manage.parents.clear();
        m_boxes.captions.clear();
        ASSERT_TRUE(m_target.activate());

        EXPECT_EQ(press(c.id), 0);

        EXPECT_EQ(order(), c.orderAfter);
        expectPastes(c.pastes);
        EXPECT_EQ(static_cast<int>(m_manage.parents.size()), c.manageRuns);
        EXPECT_EQ(static_cast<int>(m_boxes.captions.size()), c.confirmations);
        // No case may leave a paste request or a paste target pending.
        EXPECT_EQ(m_ui->m_pasteRequested, 0);
        EXPECT_EQ(m_ui->m_pasteTarget, nullptr);
    }
}

TEST_F(HotkeyActionTest, SearchWindowRunsWithoutItsHotkeyAndGivesTheFocusBack)
{
    m_ui->m_manageNoTarget = 1;
    ASSERT_TRUE(m_target.activate());
    SendMessageW(g_hwnd, WM_HOTKEY, kHotkeySearch, 0);
    EXPECT_EQ(m_manage.parents, std::vector<HWND>{nullptr});
    // While the window runs, the search hotkey is not listed; the next check shows it is listed
    // again afterwards.
    EXPECT_EQ(m_manage.searchHotkeyListed, std::vector<bool>{false});
    EXPECT_NE(findHotkey(hotkeyList(), g_hwnd, kHotkeySearch), nullptr) << "the hotkey came back";
    EXPECT_EQ(m_ui->m_manageNoTarget, 0);
    EXPECT_EQ(m_ui->m_pasteTarget, m_target.get());
    // One callback stays queued until finishSequence, after which the target is back in the
    // foreground.
    EXPECT_EQ(m_ui->queuedCallbackCount(), 1);
    finishSequence();
    EXPECT_EQ(GetForegroundWindow(), m_target.get());
    EXPECT_TRUE(m_keys.sent.empty()) << "nothing was chosen in the window";

    // The tray's search takes no target.
    SendMessageW(g_hwnd, MSG_SEARCH, 0, 0);
    EXPECT_EQ(m_manage.parents.size(), 2u);
    EXPECT_EQ(m_ui->m_pasteTarget, nullptr);
    finishSequence();

    // The manage hotkey opens the window with the main window as parent
    // and without a target.
    SendMessageW(g_hwnd, WM_HOTKEY, kHotkeyManage, 0);
    EXPECT_EQ(m_manage.parents.back(), g_hwnd);
    EXPECT_EQ(m_ui->m_manageNoTarget, 1);
}

TEST_F(HotkeyActionTest, ClearHotkeyPressedAgainWhileItsConfirmationIsOpenIsIgnored)
{
    for (int id : {kHotkeyClearHistory, kHotkeyClearBitmaps}) {
        SCOPED_TRACE(id);
        addText("kept");
        m_boxes.captions.clear();
        // This re-enters the handler with the same id while its own box is shown. Only one caption
        // may be recorded, and the busy flag must be 0 again afterwards.
        m_boxes.whileShown = [id] { SendMessageW(g_hwnd, WM_HOTKEY, static_cast<WPARAM>(id), 0); };
        press(id);
        m_boxes.whileShown = nullptr;
        EXPECT_EQ(m_boxes.captions.size(), 1u);
        EXPECT_EQ(g_clearHotkeyBusy, 0);
    }
    // Confirmed, the history goes.
    m_boxes.answer = IDOK;
    press(kHotkeyClearHistory);
    EXPECT_EQ(g_clipboardMonitor->entryCount(), 0);
}
