#include "program/HistoryTestSupport.h"
#include "program/QuiboProcess.h"

#include "clipui/ProgramHotkeys.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "fixtures/PasteTargetWindow.h"
#include "fixtures/RestoredPointer.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/clipboard/ClipboardWriter.h"
#include "fixtures/dialogs/DialogScript.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

using ManageWindowRun = ProgramTest;

// The main window's requests of the tray's "Search & Manage" and of the
// search without a paste target.
constexpr UINT kManageRequest = WM_USER + 3;
constexpr UINT kSearchRequest = WM_USER + 4;
constexpr int kCloseOrPasteButton = IDOK;

int manageWindowsOf(DWORD processId, HWND* last)
{
    return visibleDialogsOf(processId, L"Quibo - Search & Manage", last);
}

std::wstring buttonText(HWND window)
{
    wchar_t text[32] = {};
    GetDlgItemTextW(window, kCloseOrPasteButton, text, 32);
    return text;
}

constexpr DWORD kWaitMs = 30000;

// Handles this thread's messages until done holds or the time is up: the
// program asks the target's edit for its selection, and the paste keys come
// to it here.
bool answerUntil(const std::function<bool()>& done)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > kWaitMs)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
    return true;
}

// The paste target empty, in front, its edit focused: where the user
// presses the hotkey.
bool readyForPaste(const PasteTargetWindow& target)
{
    SetWindowTextW(target.edit(), L"");
    SetForegroundWindow(target.get());
    return answerUntil([&] { return GetForegroundWindow() == target.get() && GetFocus() == target.edit(); });
}

// What the user does in the program's Search & Manage window, with real
// keys and clicks.
class ManageWindowUser
{
public:
    explicit ManageWindowUser(DWORD processId) : m_processId(processId) {}

    // The window opened and took the focus into its search box.
    bool waitForWindow()
    {
        return answerUntil([this] {
            return manageWindowsOf(m_processId, &m_window) == 1 && GetForegroundWindow() == m_window &&
                   focusOf(m_window) == item(IDC_MANAGE_SEARCH);
        });
    }
    bool waitForClose()
    {
        return answerUntil([this] { return manageWindowsOf(m_processId, nullptr) == 0; });
    }

    HWND window() const { return m_window; }
    HWND item(int id) const { return GetDlgItem(m_window, id); }
    HWND list() const { return item(IDC_MANAGE_LIST); }
    int rows() const { return static_cast<int>(SendMessageW(list(), LB_GETCOUNT, 0, 0)); }
    int selectedRows() const { return static_cast<int>(SendMessageW(list(), LB_GETSELCOUNT, 0, 0)); }
    bool rowSelected(int row) const { return SendMessageW(list(), LB_GETSEL, row, 0) > 0; }
    int historyIndexOfRow(int row) const { return static_cast<int>(SendMessageW(list(), LB_GETITEMDATA, row, 0)); }
    bool focused(int id) const { return focusOf(m_window) == item(id); }

    // Keys go to the window in front, which a notice popup of the program
    // takes for a moment: they wait for the window to be there.
    bool press(std::initializer_list<WORD> keys) const { return inFront() && sendKeysNow(keyPress(keys)); }
    bool type(const std::string& letters) const
    {
        std::vector<KeyEvent> events;
        for (char letter : letters) {
            const WORD key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(letter)));
            events.push_back(keyDown(key));
            events.push_back(keyUp(key));
        }
        return inFront() && sendKeysNow(events);
    }
    // Left clicks (two make a double click) in the middle of a row, or of a
    // control.
    bool clickRow(int row, int clicks = 1) const
    {
        const int height = static_cast<int>(SendMessageW(list(), LB_GETITEMHEIGHT, 0, 0));
        const int top = static_cast<int>(SendMessageW(list(), LB_GETTOPINDEX, 0, 0));
        RECT client{};
        GetClientRect(list(), &client);
        POINT point{client.right / 2, (row - top) * height + height / 2};
        ClientToScreen(list(), &point);
        return clickAt(list(), point, clicks);
    }
    bool clickItem(int id) const
    {
        RECT r{};
        GetWindowRect(item(id), &r);
        return clickAt(item(id), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, 1);
    }

private:
    bool inFront() const
    {
        return answerUntil([this] { return GetForegroundWindow() == m_window; });
    }
    // A click lands on whatever window is there: it waits until nothing
    // (a notice popup, say) covers the control.
    static bool clickAt(HWND control, POINT point, int clicks)
    {
        if (!answerUntil([&] { return WindowFromPoint(point) == control; }) || !SetCursorPos(point.x, point.y))
            return false;
        std::vector<INPUT> inputs;
        for (int i = 0; i < clicks; ++i) {
            for (DWORD flag : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
                INPUT input = {};
                input.type = INPUT_MOUSE;
                input.mi.dwFlags = flag;
                inputs.push_back(input);
            }
        }
        return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
    }

    DWORD m_processId;
    HWND m_window = nullptr;
};

// The history as the test expects it, newest first: an entry set as
// current goes to the top.
class ExpectedHistory
{
public:
    void copied(const std::string& text) { m_texts.insert(m_texts.begin(), text); }
    size_t size() const { return m_texts.size(); }
    int indexOf(const std::string& text) const
    {
        const auto found = std::find(m_texts.begin(), m_texts.end(), text);
        return found != m_texts.end() ? static_cast<int>(found - m_texts.begin()) : -1;
    }
    // The text at the index, which goes to the top.
    std::string chosen(int index)
    {
        const std::string text = m_texts.at(static_cast<size_t>(index));
        m_texts.erase(m_texts.begin() + index);
        m_texts.insert(m_texts.begin(), text);
        return text;
    }

private:
    std::vector<std::string> m_texts;
};

std::string clipboardNow()
{
    std::string text;
    return clipboardText(nullptr, text) ? text : std::string("<unreadable>");
}

}

TEST_F(ManageWindowRun, TheTraysRequestAndTheSearchOpenTheRealWindowOnce)
{
    QuiboProcess quibo(programFile());
    ASSERT_TRUE(quibo.start("-p"));
    HWND main = quibo.waitForMainWindow(portableTitle(), 30000);
    ASSERT_NE(main, nullptr);
    DWORD processId = 0;
    GetWindowThreadProcessId(main, &processId);

    struct Case
    {
        UINT request;
        const wchar_t* button;
    };
    // The search first: the tray's request leaves the shell in the
    // management mode, which a later search without a target keeps.
    const Case cases[] = {{kSearchRequest, L"&Paste"}, {kManageRequest, L"&Close"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(PostMessageW(main, c.request, 0, 0));
        HWND window = nullptr;
        ASSERT_TRUE(waitUntil([&] { return manageWindowsOf(processId, &window) == 1; }, 30000));
        EXPECT_EQ(buttonText(window), c.button);
        // Asked again while it is open: still one window.
        ASSERT_TRUE(PostMessageW(main, c.request, 0, 0));
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 30000, &answer), 0);
        EXPECT_EQ(manageWindowsOf(processId, nullptr), 1);
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(waitUntil([&] { return manageWindowsOf(processId, nullptr) == 0; }, 30000));
    }
}

TEST_F(ManageWindowRun, AChosenEntryBecomesCurrentOrIsPastedIntoTheTargetWhicheverWayItIsChosen)
{
    RestoredPointer pointer;
    // The editor the user was typing in when the search hotkey came: below
    // the centred Search & Manage window, so that no click meant for it lands
    // there.
    PasteTargetWindow target(L"Paste target", RECT{20, 840, 420, 960}, L"");
    ASSERT_TRUE(target.created());
    QuiboProcess quibo(programFile());
    ASSERT_TRUE(quibo.start("-p"));
    HWND main = quibo.waitForMainWindow(portableTitle(), kWaitMs);
    ASSERT_NE(main, nullptr);
    DWORD processId = 0;
    GetWindowThreadProcessId(main, &processId);

    // Copied in another program, one capture after the other.
    ClipboardWriter writer;
    ExpectedHistory history;
    for (const char* text : {"alpha", "beta", "gamma", "delta"}) {
        ASSERT_NE(writer.writeText(text), 0u);
        history.copied(text);
        ASSERT_TRUE(answerUntil([&] { return folderNames(historyRoot(), "CLIP-*").size() == history.size(); }));
    }
    ManageWindowUser user(processId);
    const auto managed = [&] {
        EXPECT_TRUE(PostMessageW(main, kManageRequest, 0, 0));
        return user.waitForWindow();
    };
    const auto forPasting = [&] {
        EXPECT_TRUE(readyForPaste(target));
        EXPECT_TRUE(PostMessageW(main, WM_HOTKEY, kHotkeySearch, 0));
        return user.waitForWindow();
    };
    const auto becameCurrent = [&](const std::string& text) {
        EXPECT_TRUE(user.waitForClose()) << text;
        EXPECT_TRUE(answerUntil([&] { return clipboardNow() == text; }))
            << text << ": the clipboard holds " << clipboardNow();
    };
    const auto pasted = [&](const std::string& text) {
        EXPECT_TRUE(answerUntil([&] { return target.text() == text; })) << text << ": the target holds " << target.text();
        becameCurrent(text);
    };

    // Management: Up from the search box selects the last row, Ctrl+A every
    // row, and Enter in the list sets the caret row's entry as current.
    ASSERT_TRUE(managed());
    const int last = static_cast<int>(history.size()) - 1;
    ASSERT_TRUE(user.press({VK_UP}));
    ASSERT_TRUE(answerUntil([&] { return user.focused(IDC_MANAGE_LIST) && user.rowSelected(last); }));
    ASSERT_TRUE(user.press({VK_CONTROL, 'A'}));
    ASSERT_TRUE(answerUntil([&] { return user.selectedRows() == static_cast<int>(history.size()); }));
    ASSERT_TRUE(user.press({VK_RETURN}));
    becameCurrent(history.chosen(last));

    // A click on a row, Ctrl+F back to the search box, and Enter there.
    ASSERT_TRUE(managed());
    ASSERT_TRUE(user.clickRow(2));
    ASSERT_TRUE(answerUntil([&] { return user.focused(IDC_MANAGE_LIST) && user.selectedRows() == 1 && user.rowSelected(2); }));
    ASSERT_TRUE(user.press({VK_CONTROL, 'F'}));
    ASSERT_TRUE(answerUntil([&] { return user.focused(IDC_MANAGE_SEARCH); }));
    ASSERT_TRUE(user.press({VK_RETURN}));
    becameCurrent(history.chosen(2));

    // Pasting: "&Paste" once a row is clicked.
    ASSERT_TRUE(forPasting());
    EXPECT_EQ(buttonText(user.window()), L"&Paste");
    ASSERT_TRUE(user.clickRow(3));
    ASSERT_TRUE(answerUntil([&] { return user.rowSelected(3) && IsWindowEnabled(user.item(kCloseOrPasteButton)); }));
    ASSERT_TRUE(user.clickItem(kCloseOrPasteButton));
    pasted(history.chosen(3));

    // A double click on a row.
    ASSERT_TRUE(forPasting());
    ASSERT_TRUE(user.clickRow(1, 2));
    pasted(history.chosen(1));

    // A search, Down into the list, Ctrl+F back to the search box, and Enter
    // there.
    ASSERT_TRUE(forPasting());
    ASSERT_TRUE(user.type("alp"));
    ASSERT_TRUE(answerUntil([&] { return user.rows() == 1 && user.historyIndexOfRow(0) == history.indexOf("alpha"); }));
    ASSERT_TRUE(user.press({VK_DOWN}));
    ASSERT_TRUE(answerUntil([&] { return user.focused(IDC_MANAGE_LIST) && user.rowSelected(0); }));
    ASSERT_TRUE(user.press({VK_CONTROL, 'F'}));
    ASSERT_TRUE(answerUntil([&] { return user.focused(IDC_MANAGE_SEARCH); }));
    ASSERT_TRUE(user.press({VK_RETURN}));
    pasted(history.chosen(history.indexOf("alpha")));
}
