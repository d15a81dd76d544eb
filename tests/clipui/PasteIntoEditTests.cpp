#include "HistoryMenuTestSupport.h"

#include "base/ScopedHandles.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/PasteTargetWindow.h"
#include "fixtures/WideStrings.h"
#include "fixtures/menu/MenuDriver.h"
#include "hotkeys/HotkeyList.h"

#include <string>
#include <vector>

// How long the slow editor is busy before it handles its first key: longer
// than a target that still answers may take for one message.
constexpr DWORD kSlowEditorBusyMs = 600;

// An editor of another process: "one two three" with "two" selected, in the
// foreground; it tells the test by a file that it is ready and ends when
// its window is closed (or after a minute). Given "slow", it is busy for a
// while when its first key comes, as a program is that does some work on a
// key.
TEST_CHILD_ROUTINE(PasteTargetEditor)
{
    bool busyOnFirstKey = args.size() > 1 && args[1] == "slow";
    PasteTargetWindow editor(L"Paste target editor", RECT{220, 260, 640, 420}, L"one two three");
    if (!editor.created())
        return 1;
    SetForegroundWindow(editor.get());
    SetFocus(editor.edit());
    SendMessageW(editor.edit(), EM_SETSEL, 4, 7);
    HANDLE ready = CreateFileW(toWide(args[0]).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    CloseHandle(ready);
    const DWORD start = GetTickCount();
    while (IsWindow(editor.get()) && GetTickCount() - start < 60000) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (busyOnFirstKey && message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
                busyOnFirstKey = false;
                Sleep(kSlowEditorBusyMs);
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
    return 0;
}

namespace {

std::string windowText(HWND window)
{
    wchar_t text[256] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    std::string narrow;
    for (const wchar_t* c = text; *c != 0; ++c)
        narrow.push_back(static_cast<char>(*c));
    return narrow;
}

// The real paste: the system's keyboard, accessibility and window manager,
// into the editor of another process.
class PasteIntoEditTest : public HistoryMenuTest
{
protected:
    void SetUp() override
    {
        HistoryMenuTest::SetUp();
        setKeyboardInput(nullptr);
        startShell();
        g_settings.addsearch = 0;
    }
    void TearDown() override
    {
        // A key the test left down would stay down for every later test.
        if ((GetAsyncKeyState(VK_LWIN) & 0x8000) != 0)
            keybd_event(VK_LWIN, 0x5B, KEYEVENTF_KEYUP, 0);
        if (m_editor.isValid()) {
            if (m_editorWindow != nullptr)
                PostMessageW(m_editorWindow, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(m_editor.get(), 10000) != WAIT_OBJECT_0)
                TerminateProcess(m_editor.get(), 0);
        }
        HistoryMenuTest::TearDown();
    }

    void startEditor(const char* pace = "quick")
    {
        const std::string readyFile = m_scratch.file("editor-ready");
        m_editor.reset(startChildRoutine("PasteTargetEditor", {readyFile, pace}));
        ASSERT_TRUE(m_editor.isValid());
        const DWORD childId = GetProcessId(m_editor.get());
        const bool foreground = pumpOutsideKeysUntil(
            [&] {
                if (!testFileExists(readyFile))
                    return false;
                HWND window = GetForegroundWindow();
                DWORD process = 0;
                GetWindowThreadProcessId(window, &process);
                m_editorWindow = process == childId ? window : nullptr;
                return m_editorWindow != nullptr;
            },
            20000);
        ASSERT_TRUE(foreground) << "the editor of the other process did not come to the foreground";
        m_edit = FindWindowExW(m_editorWindow, nullptr, L"Edit", nullptr);
        ASSERT_NE(m_edit, nullptr);
        ASSERT_EQ(windowText(m_edit), "one two three");
    }
    void history(const std::vector<std::string>& oldestFirst)
    {
        for (const std::string& text : oldestFirst)
            addText(text);
        ASSERT_TRUE(g_clipboardMonitor->restoreEntry(0, false));
    }
    std::vector<std::string> order() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < g_clipboardMonitor->entryCount(); ++i)
            texts.emplace_back(g_clipboardMonitor->entryAt(i)->viewText().getValueSafe());
        return texts;
    }
    // The sequence ran and the editor took the paste; the clipboard's owner
    // keeps answering meanwhile.
    void awaitEditText(const std::string& expected)
    {
        EXPECT_TRUE(pumpOutsideKeysUntil(
            [&] { return m_ui->queuedCallbackCount() == 0 && windowText(m_edit) == expected; }, 10000))
            << "the edit holds \"" << windowText(m_edit) << "\"";
    }

    ScopedHandle m_editor;
    HWND m_editorWindow = nullptr;
    HWND m_edit = nullptr;
};

}

TEST_F(PasteIntoEditTest, EntryChosenInThePopupReplacesTheSelectionOfTheEditOfAnotherProcess)
{
    history({"first", "second", "third"});
    startEditor();
    if (HasFatalFailure())
        return;
    MenuDriver driver;
    driver.forMenu(0).run([this](HWND menu) {
        // Meanwhile the editor's caret moved: the paste must still replace
        // what was selected when the menu opened.
        SendMessageW(m_edit, EM_SETSEL, 0, 0);
        PostMessageW(menu, WM_CHAR, '2', 1);
    });
    SendMessageW(g_hwnd, WM_HOTKEY, kHotkeyPasteMenu, 0);
    EXPECT_EQ(driver.menusCreated(), 1);

    awaitEditText("one second three");
    EXPECT_EQ(GetForegroundWindow(), m_editorWindow);
    // The chosen entry stays at the top, on the clipboard.
    EXPECT_EQ(order(), (std::vector<std::string>{"second", "third", "first"}));
    EXPECT_EQ(clipboardTextNow(), "second");
}

TEST_F(PasteIntoEditTest, NumberHotkeyPressedWithTheWindowsKeyHeldPastesTheEntryAndPutsItBack)
{
    g_settings.usehotkeynums = 1;
    g_settings.hotkeynums_mod = MOD_WIN;
    g_settings.hotkeynums_pad = 1;
    unregisterHotkeys();
    registerHotkeys();
    const HotkeyRecord* fifth = findHotkey(hotkeyList(), g_hwnd, kFirstNumberHotkey + 4);
    ASSERT_NE(fifth, nullptr);
    ASSERT_EQ(fifth->registered, 1) << "Win+5 on the keypad could not be registered";
    history({"e4", "e3", "e2", "e1", "e0"});
    // The entry goes back to its place, and e0 onto the clipboard, only
    // once the editor has taken the keystroke, however long it is busy.
    startEditor("slow");
    if (HasFatalFailure())
        return;

    // Win down, 5 on the keypad pressed and released; Win stays down.
    INPUT keys[3] = {};
    for (INPUT& key : keys)
        key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_LWIN;
    keys[1].ki.wVk = VK_NUMPAD5;
    keys[2].ki.wVk = VK_NUMPAD5;
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(3, keys, sizeof(INPUT)), 3u);

    awaitEditText("one e4 three");
    EXPECT_EQ(order(), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4"}));
    EXPECT_EQ(clipboardTextNow(), "e0");
    EXPECT_EQ(GetAsyncKeyState(VK_LWIN) & 0x8000, 0) << "the Windows key was not released before the paste";
}
