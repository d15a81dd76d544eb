/*
 * Drives the main window of a portable program, started in a scratch folder, by sending its
 * messages directly and checking the clipboard monitor, the settings and the questions asked. A
 * recording message-box sink answers every question with a preset value. pumpUntil dispatches this
 * thread's messages for steps the window finishes later. Several tests raise g_menuDepth, g_uiBusy
 * or a busy job to check that a command or event is held back.
 */
#include "api/application/api_application.h"
#include "base/IniFile.h"
#include "base/TimeFunctions.h"
#include "cliphost/QuiboHostI.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipmon/HistoryFileDialogs.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindow.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowTitle.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/ProgramObjects.h"
#include "clipui/SettingsRouting.h"
#include "clipui/ShellCaptureServices.h"
#include "clipui/ShellNeighbours.h"
#include "configsection/ConfigStore.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/folder/FolderTimes.h"
#include "fixtures/InstanceWireValues.h"
#include "fixtures/ScratchFolder.h"
#include "program/ShellUnderTest.h"
#include "startup/MonitorSettingsHistory.h"
#include "startup/StorageCallbacks.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <wtsapi32.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class AnsweringMessageBoxes : public MessageBoxSink
{
public:
    // Records each question's text and returns the preset answer; with the default IDCANCEL every
    // question is declined unless a test sets answer.
    int show(HWND, const char* text, const char*, unsigned) override
    {
        questions.push_back(text);
        return answer;
    }
    std::vector<std::string> questions;
    int answer = IDCANCEL;
};

// The condition is checked before the deadline, so one already true returns true even with a zero
// timeout, and the unsigned subtraction stays right across a GetTickCount wrap. Between checks it
// dispatches every queued message of this thread and sleeps 10 ms.
bool pumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(10);
    }
    return true;
}

// The main window and ClipboardUI of a portable program in a scratch
// folder, built as the start-up builds them.
class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The globals must be set before start, which builds the program in the scratch folder;
        // the previous sink is kept so TearDown can restore it.
        g_portable = 1;
        g_baseFolder = m_scratch.path().c_str();
        m_previousBoxes = setMessageBoxSink(&m_boxes);
        m_shell.start();
    }

    void TearDown() override
    {
        m_shell.stop();
        setMessageBoxSink(m_previousBoxes);
        g_portable = 0;
        g_baseFolder = nullptr;
    }

    // Returns the entry so a test can change it after it joined the history, as the age test does
    // with its timestamp.
    ClipboardEntry* addText(const char* text)
    {
        return g_clipboardMonitor->insertEntryOwned(new ClipboardEntry(text), 0, false);
    }

    // Declared before m_shell, so the shell is destroyed first and the scratch folder outlives it.
    ScratchFolder m_scratch;
    AnsweringMessageBoxes m_boxes;
    MessageBoxSink* m_previousBoxes = nullptr;
    ShellUnderTest m_shell;
    // A reference into the shell, so setting it to nullptr clears the shell's own pointer too.
    ClipboardUI*& m_ui = m_shell.ui;
};

}

TEST_F(MainWindowTest, CloseAndQuitAskForTheDeferredQuitAndKeepTheWindow)
{
    for (UINT message : {static_cast<UINT>(WM_CLOSE), kQuitMessage}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(SendMessageW(g_hwnd, message, 0, 0), 0);
        EXPECT_TRUE(IsWindow(g_hwnd));
        // The quit is only requested here and shows up after pumping; cancelQuit resets it so the
        // next message starts clean.
        EXPECT_TRUE(pumpUntil([] { return KORRIN_API_APP->quitRequested() != 0; }, 5000));
        KORRIN_API_APP->cancelQuit();
    }
}

TEST_F(MainWindowTest, AgeLimitWaitsWhileAMenuIsOpen)
{
    captureSettings().ageClear = 1;
    captureSettings().ageClearMinutes = 1;
    addText("recent");
    // Back-dated far enough that the timer removes it and keeps the newer entry, as the assertions
    // below expect.
    addText("old")->timestamp = fileTimeNow() - 3ULL * 600000000ULL;
    g_menuDepth = 1;
    // While a menu is open the timer leaves both entries; the same timer with the depth back at 0
    // removes the old one.
    SendMessageW(g_hwnd, WM_TIMER, 0x4147, 0);
    EXPECT_EQ(g_clipboardMonitor->entryCount(), 2);
    g_menuDepth = 0;
    SendMessageW(g_hwnd, WM_TIMER, 0x4147, 0);
    ASSERT_EQ(g_clipboardMonitor->entryCount(), 1);
    EXPECT_STREQ(g_clipboardMonitor->entryAt(0)->textValue().getValue(), "recent");
}

TEST_F(MainWindowTest, ClearHistoryCommandAsksAndIsDroppedWhileTheShellIsBusy)
{
    addText("kept");
    // With the default IDCANCEL answer the question is asked and the entry stays.
    SendMessageW(g_hwnd, WM_COMMAND, 3080, 0);
    EXPECT_EQ(m_boxes.questions.size(), 1u);
    EXPECT_EQ(g_clipboardMonitor->entryCount(), 1);

    g_uiBusy = 1;
    m_boxes.answer = IDOK;
    // While busy, the command is dropped before any question, even with IDOK ready.
    SendMessageW(g_hwnd, WM_COMMAND, 3080, 0);
    EXPECT_EQ(m_boxes.questions.size(), 1u);
    EXPECT_EQ(g_clipboardMonitor->entryCount(), 1);

    g_uiBusy = 0;
    SendMessageW(g_hwnd, WM_COMMAND, 3080, 0);
    EXPECT_EQ(m_boxes.questions.size(), 2u);
    EXPECT_EQ(g_clipboardMonitor->entryCount(), 0);
}

TEST_F(MainWindowTest, SaveAndLoadHistoryCommandsShowTheirDialogsUnlessTheShellIsBusy)
{
    // Static because the callback is a lambda without captures; cleared first in case the test
    // runs again in the same process.
    static std::vector<HistoryFileDialogKind> shown;
    shown.clear();
    setHistoryFileDialog([](HWND owner, HistoryFileDialogKind kind, String&) {
        EXPECT_EQ(owner, g_clipboardMonitor->listenerWindow());
        shown.push_back(kind);
        return false;
    });
    SendMessageW(g_hwnd, WM_COMMAND, 3078, 0);
    SendMessageW(g_hwnd, WM_COMMAND, 3079, 0);
    g_uiBusy = 1;
    SendMessageW(g_hwnd, WM_COMMAND, 3078, 0);
    g_uiBusy = 0;
    setHistoryFileDialog(nullptr);
    EXPECT_EQ(shown, (std::vector<HistoryFileDialogKind>{HistoryFileDialogKind::Save, HistoryFileDialogKind::Load}));
}

TEST_F(MainWindowTest, LockingTheSessionClearsOnlyWhenAskedAndNothingHoldsTheHistory)
{
    const auto lock = [] { SendMessageW(g_hwnd, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0); };
    const auto clipboardHoldsText = [] {
        return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    };
    ASSERT_TRUE(OpenClipboard(g_hwnd));
    EmptyClipboard();
    // 8 bytes hold the three wide letters and the terminator.
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memcpy(GlobalLock(text), L"pwd", 8);
    GlobalUnlock(text);
    SetClipboardData(CF_UNICODETEXT, text);
    CloseClipboard();
    addText("secret");

    lock();
    EXPECT_EQ(g_clipboardMonitor->entryCount(), 1);

    // With clearing on, a lock while a menu is open or a job is busy still keeps the entry and the
    // clipboard text.
    g_settings.clearonlock = 1;
    SendMessageW(g_hwnd, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
    g_menuDepth = 1;
    lock();
    g_menuDepth = 0;
    g_clipboardMonitor->setJobBusy(true);
    lock();
    g_clipboardMonitor->setJobBusy(false);
    EXPECT_EQ(g_clipboardMonitor->entryCount(), 1);
    EXPECT_TRUE(clipboardHoldsText());

    // Only with nothing holding the history does a lock clear both the history and the clipboard,
    // without asking.
    lock();
    EXPECT_EQ(g_clipboardMonitor->entryCount(), 0);
    EXPECT_FALSE(clipboardHoldsText());
    EXPECT_TRUE(m_boxes.questions.empty());
}

TEST_F(MainWindowTest, ToggleReachesTheCapture)
{
    ASSERT_EQ(captureSettings().enabled, 1);
    SendMessageW(g_hwnd, WM_COMMAND, 3083, 0);
    EXPECT_EQ(g_settings.enabled, 0);
    EXPECT_EQ(captureSettings().enabled, 0);
    // WM_USER + 5 turns the capture back on after the toggle turned it off.
    SendMessageW(g_hwnd, WM_USER + 5, 0, 0);
    EXPECT_EQ(captureSettings().enabled, 1);
}

TEST_F(MainWindowTest, MessagesAfterTheInterfaceWentReachTheDefaultProcedure)
{
    // Once the interface is gone the window's user data is 0, and WM_USER + 5 no longer changes
    // g_settings.enabled.
    delete m_ui;
    m_ui = nullptr;
    EXPECT_EQ(GetWindowLongPtrW(g_hwnd, GWLP_USERDATA), 0);
    SendMessageW(g_hwnd, WM_USER + 5, 0, 0);
    EXPECT_EQ(g_settings.enabled, 1);
    // The interface saved the settings as it went.
    EXPECT_EQ(IniFile(getSettingsFilePath(-1)).getInt("quibo", "historysize", -1), 20);
}
