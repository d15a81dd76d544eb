#include "program/HistoryTestSupport.h"
#include "program/ShellUnderTest.h"

#include "base/Directories.h"
#include "base/IniFile.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/ProgramObjects.h"
#include "configsection/ConfigStore.h"
#include "datafolder/ProgramFolder.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/InstanceWireValues.h"
#include "datafolder/SettingsFilePaths.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"
#include "startup/Quibo.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// The history optimisation of the start, through the real task dialogs: a
// hook on the test's thread sees what the dialog is told (its range,
// position and text) and answers it and its stop confirmation with
// TDM_CLICK_BUTTON at set points, posted so that they come before the
// dialog's next timer tick. The history is made of entry folders of an
// older version (tests/program/stalehistory): a META without its view
// block, a PREFIX cut short, a view block that stops early.

namespace {

constexpr char kProgressTitle[] = "Optimizing your history...";
constexpr int kContinueInBackground = 201;
constexpr int kKeepOptimizing = 202;
constexpr int kClearHistoryCommand = 3080;

// Newest first, as the index lists them.
const char* const kStaleFolders[] = {"CLIP-20240101-110000", "CLIP-20240101-100000", "CLIP-20240101-090000"};

std::string dialogClassName(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return toUtf8(name);
}

std::string dialogTitle(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return toUtf8(text);
}

struct RecordedBox
{
    std::string text;
    std::string caption;
    unsigned style;
};

class OptimisationBoxes : public MessageBoxSink
{
public:
    int show(HWND, const char* text, const char* caption, unsigned style) override
    {
        boxes.push_back({text, caption, style});
        return IDOK;
    }
    std::vector<RecordedBox> boxes;
};

// What the test does to the dialogs and what it saw of them.
struct DialogScript
{
    // The button pressed on the progress dialog once its position reaches
    // pressAt (-1: never).
    int pressAt = -1;
    int press = 0;
    // The answers to the stop confirmations, in turn; Keep optimizing when
    // they run out.
    std::vector<int> answers;

    HWND progress = nullptr;
    int range = -1;
    std::vector<int> positions;
    std::vector<std::string> texts;
    std::vector<std::string> confirmations;
    bool pressed = false;
    // Told of each position the dialog shows, and when it goes.
    std::function<void(int)> onPosition;
    std::function<void()> onClosed;
    // The shell's state while the dialog ran, and whether a command sent
    // meanwhile reached the history.
    int busyDuring = 0;
    int menuDepthDuring = 0;
    bool commandTried = false;
};

DialogScript* g_dialogScript = nullptr;

void onProgressMessage(DialogScript& script, const CWPSTRUCT& message)
{
    switch (message.message) {
    case TDM_SET_PROGRESS_BAR_RANGE:
        script.range = HIWORD(message.lParam);
        break;
    case TDM_SET_ELEMENT_TEXT:
        if (message.wParam == TDE_CONTENT)
            script.texts.push_back(toUtf8(reinterpret_cast<const wchar_t*>(message.lParam)));
        break;
    case TDM_SET_PROGRESS_BAR_POS: {
        const int position = static_cast<int>(message.wParam);
        script.positions.push_back(position);
        if (!script.commandTried) {
            script.commandTried = true;
            script.busyDuring = g_uiBusy;
            script.menuDepthDuring = g_menuDepth;
            SendMessageW(g_hwnd, WM_COMMAND, kClearHistoryCommand, 0);
        }
        if (script.onPosition)
            script.onPosition(position);
        if (position == script.pressAt && !script.pressed) {
            script.pressed = true;
            PostMessageW(message.hwnd, TDM_CLICK_BUTTON, static_cast<WPARAM>(script.press), 0);
        }
        break;
    }
    case WM_DESTROY:
        if (script.onClosed)
            script.onClosed();
        break;
    default:
        break;
    }
}

LRESULT CALLBACK watchDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && g_dialogScript != nullptr) {
        const CWPSTRUCT& message = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        DialogScript& script = *g_dialogScript;
        const bool dialog = dialogClassName(message.hwnd) == "#32770";
        if (dialog && script.progress == nullptr && dialogTitle(message.hwnd) == kProgressTitle)
            script.progress = message.hwnd;
        if (dialog && message.hwnd == script.progress) {
            onProgressMessage(script, message);
        } else if (dialog && message.message == WM_INITDIALOG && script.progress != nullptr &&
                   GetWindow(message.hwnd, GW_OWNER) == script.progress) {
            const size_t turn = script.confirmations.size();
            script.confirmations.push_back(dialogTitle(message.hwnd));
            const int answer = turn < script.answers.size() ? script.answers[turn] : kKeepOptimizing;
            PostMessageW(message.hwnd, TDM_CLICK_BUTTON, static_cast<WPARAM>(answer), 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::string optimisationProgressText(int done, int count)
{
    return "Quibo is preparing previews so your history is ready to use.\r\n\r\n" + std::to_string(done) + " of " +
           std::to_string(count) + " history entries optimized.";
}

// Text put on the clipboard by a window of the process's own.
void copyTextFromOwnWindow(HWND owner, const std::wstring& text)
{
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// The program's run in this test executable (a copy of it in the data
// folder, run with "-p"): while the optimisation's dialog counts, text is
// copied twice; when the dialog goes, the program is asked to quit.
TEST_CHILD_ROUTINE(StartThroughTheOptimisation)
{
    OptimisationBoxes boxes;
    setMessageBoxSink(&boxes);
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    DialogScript script;
    int entriesDuring = -1;
    script.onPosition = [&](int position) {
        if (position == 0)
            copyTextFromOwnWindow(owner, L"copied while optimizing");
        else if (position == 1)
            copyTextFromOwnWindow(owner, L"copied last");
        else if (position == 3 && g_clipboardMonitor != nullptr)
            entriesDuring = g_clipboardMonitor->entryCount();
    };
    script.onClosed = [] { PostMessageW(g_hwnd, kQuitMessage, 0, 0); };
    g_dialogScript = &script;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, watchDialogs, nullptr, GetCurrentThreadId());
    Quibo quibo;
    const int result = quibo.run(GetModuleHandleW(nullptr), "");
    UnhookWindowsHookEx(hook);
    g_dialogScript = nullptr;
    DestroyWindow(owner);
    std::printf("positions %d, entries during the dialog %d, boxes %d =%d", static_cast<int>(script.positions.size()),
                entriesDuring, static_cast<int>(boxes.boxes.size()), result);
    return 0;
}

// A portable program in a scratch folder whose permanent history holds the
// three stale entry folders, built as the start-up builds it, up to the
// step that finishes the start.
class HistoryOptimisationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_portable = 1;
        g_baseFolder = m_scratch.path().c_str();
        m_root = m_scratch.path() + "\\Current History\\";
        m_previousBoxes = setMessageBoxSink(&m_boxes);
        writeHistory(3);
    }

    void TearDown() override
    {
        stop();
        setMessageBoxSink(m_previousBoxes);
        g_portable = 0;
        g_baseFolder = nullptr;
    }

    // The first count stale folders in the storage root and the index, a
    // fresh copy each time; with the marker when asked.
    void writeHistory(int count, bool marker = false)
    {
        removeDirectory(m_root.c_str(), true);
        ASSERT_TRUE(makeFolder(m_root));
        std::string index = "[quibo]\r\nuse_plugin_sections=1\r\nschemaversion=3\r\nentries=" + std::to_string(count) + "\r\n";
        for (int i = 0; i < count; ++i) {
            copyFolder(testProgramFolder() + "\\stalehistory\\" + kStaleFolders[i], m_root + kStaleFolders[i]);
            index += "entry" + std::to_string(i) + "_dir=" + kStaleFolders[i] + "\r\n";
        }
        if (marker)
            index += "winnerviewmigration=1\r\n";
        ASSERT_TRUE(writeTestFile(m_scratch.file("quibo.ini"), "[quibo]\r\nmultiuser=2\r\n"));
        ASSERT_TRUE(writeTestFile(perUserFile(), index));
    }

    static void copyFolder(const std::string& from, const std::string& to)
    {
        ASSERT_TRUE(makeFolder(to));
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(toWide(from + "\\*").c_str(), &found);
        ASSERT_NE(find, INVALID_HANDLE_VALUE) << from;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                const std::string name = toUtf8(found.cFileName);
                ASSERT_TRUE(CopyFileW(toWide(from + "\\" + name).c_str(), toWide(to + "\\" + name).c_str(), FALSE));
            }
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }

    std::string perUserFile() const { return m_scratch.file("quibo_" + std::string(settingsUserName()) + ".ini"); }
    std::string marker() const { return iniValue("winnerviewmigration"); }
    std::string iniValue(const char* key) const
    {
        return IniFile(perUserFile().c_str()).getString("quibo", key, "<absent>").getValueSafe();
    }

    void start() { m_shell.start(); }
    void stop() { m_shell.stop(); }

    // finishStart with the script answering the dialogs.
    void finishStart(DialogScript& script)
    {
        g_dialogScript = &script;
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, watchDialogs, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        m_shell.ui->finishStart();
        UnhookWindowsHookEx(hook);
        g_dialogScript = nullptr;
    }

    int staleCount() const
    {
        int stale = 0;
        for (int i = 0; i < g_clipboardMonitor->entryCount(); ++i)
            stale += g_clipboardMonitor->entryAt(i)->needsCacheRepair() ? 1 : 0;
        return stale;
    }

    ScratchFolder m_scratch;
    std::string m_root;
    OptimisationBoxes m_boxes;
    MessageBoxSink* m_previousBoxes = nullptr;
    ShellUnderTest m_shell;
};

}

TEST_F(HistoryOptimisationTest, WithoutStaleEntriesTheMarkerIsWrittenSilently)
{
    writeHistory(0);
    start();
    DialogScript script;
    finishStart(script);
    EXPECT_EQ(script.progress, nullptr) << "no dialog";
    EXPECT_EQ(g_settings.winnerviewmigration, 1);
    EXPECT_EQ(marker(), "1");
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(HistoryOptimisationTest, StaleEntriesAreRepairedInADialogThatClosesByItself)
{
    start();
    ASSERT_EQ(g_clipboardMonitor->entryCount(), 3);
    ASSERT_EQ(staleCount(), 3);
    DialogScript script;
    finishStart(script);

    ASSERT_NE(script.progress, nullptr);
    EXPECT_EQ(script.range, 3);
    EXPECT_EQ(script.positions, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_FALSE(script.texts.empty());
    EXPECT_EQ(script.texts.front(), optimisationProgressText(0, 3));
    EXPECT_EQ(script.texts.back(), optimisationProgressText(3, 3));
    EXPECT_TRUE(script.confirmations.empty());
    EXPECT_EQ(staleCount(), 0);
    EXPECT_EQ(marker(), "1");
    EXPECT_TRUE(m_boxes.boxes.empty());

    // Meanwhile the shell was busy and a command was dropped, not asked.
    EXPECT_EQ(script.busyDuring, 1);
    EXPECT_EQ(script.menuDepthDuring, 1);
    EXPECT_EQ(g_clipboardMonitor->entryCount(), 3);
    EXPECT_EQ(g_uiBusy, 0);
    EXPECT_EQ(g_menuDepth, 0);
}

TEST_F(HistoryOptimisationTest, StoppingIsConfirmedAndTheNextStartOffersTheRestAgain)
{
    const struct
    {
        const char* what;
        int press;
        int answer;
        bool stops;
    } cases[] = {
        {"Continue in background, then Keep optimizing", kContinueInBackground, kKeepOptimizing, false},
        {"Continue in background, confirmed", kContinueInBackground, kContinueInBackground, true},
        {"Cancel, confirmed", IDCANCEL, kContinueInBackground, true},
        {"Cancel, the confirmation cancelled", IDCANCEL, IDCANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeHistory(3);
        start();
        DialogScript script;
        script.pressAt = 1;
        script.press = c.press;
        script.answers = {c.answer};
        finishStart(script);

        ASSERT_EQ(script.confirmations, std::vector<std::string>{"Quibo"});
        if (c.stops) {
            EXPECT_EQ(script.positions, (std::vector<int>{0, 1}));
            EXPECT_EQ(staleCount(), 2);
            EXPECT_EQ(marker(), "<absent>");
            EXPECT_EQ(g_settings.winnerviewmigration, 0);
        } else {
            EXPECT_EQ(script.positions, (std::vector<int>{0, 1, 2, 3}));
            EXPECT_EQ(staleCount(), 0);
            EXPECT_EQ(marker(), "1");
        }
        EXPECT_TRUE(m_boxes.boxes.empty());
        stop();

        if (c.stops) {
            // The next start counts what is left and finishes.
            start();
            DialogScript again;
            finishStart(again);
            EXPECT_EQ(again.range, 2);
            EXPECT_EQ(again.texts.back(), optimisationProgressText(2, 2));
            EXPECT_EQ(staleCount(), 0);
            EXPECT_EQ(marker(), "1");
            stop();
        }
    }
}

TEST_F(HistoryOptimisationTest, FailedRepairsAreReportedOnceInTheirNumber)
{
    const struct
    {
        int lost;
        const char* message;
    } cases[] = {
        {1, "1 history entry could not be optimized. Quibo will repair it over time as you use it."},
        {2, "2 history entries could not be optimized. Quibo will repair them over time as you use it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lost);
        writeHistory(3);
        start();
        // The payload files go after the history was loaded from them.
        for (int i = 0; i < c.lost; ++i)
            ASSERT_TRUE(DeleteFileW(toWide(m_root + kStaleFolders[i] + "\\MAIN.0.0.CF_UNICODETEXT").c_str()));
        m_boxes.boxes.clear();
        DialogScript script;
        finishStart(script);

        EXPECT_EQ(script.positions, (std::vector<int>{0, 1, 2, 3}));
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].text, c.message);
        EXPECT_EQ(m_boxes.boxes[0].caption, "History optimization finished");
        EXPECT_EQ(m_boxes.boxes[0].style, static_cast<unsigned>(MB_ICONWARNING));
        EXPECT_EQ(marker(), "1") << "every entry was processed";
        stop();
    }
}

TEST_F(HistoryOptimisationTest, AMarkerThatCannotBeSavedIsReportedAfterTheDialogOnly)
{
    for (int count : {0, 3}) {
        SCOPED_TRACE(count);
        writeHistory(count);
        start();
        m_boxes.boxes.clear();
        // Another edit of the settings is under way.
        const uint32_t token = beginConfigEdit(false);
        ASSERT_NE(token, 0u);
        DialogScript script;
        finishStart(script);
        commitConfigEdit(token);

        EXPECT_EQ(g_settings.winnerviewmigration, 0);
        if (count == 0) {
            EXPECT_TRUE(m_boxes.boxes.empty()) << "nothing to optimise: no word";
        } else {
            ASSERT_EQ(m_boxes.boxes.size(), 1u);
            EXPECT_EQ(m_boxes.boxes[0].text, "Quibo could not save the history optimization marker. Your history is "
                                             "safe, but optimization may be offered again the next time Quibo starts.");
            EXPECT_EQ(m_boxes.boxes[0].caption, "Quibo");
            EXPECT_EQ(m_boxes.boxes[0].style, static_cast<unsigned>(MB_ICONWARNING));
        }
        stop();
    }
}

TEST_F(HistoryOptimisationTest, ASetMarkerShowsNothing)
{
    writeHistory(3, true);
    start();
    DialogScript script;
    finishStart(script);
    EXPECT_EQ(script.progress, nullptr);
    EXPECT_EQ(staleCount(), 3);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(HistoryOptimisationTest, TheClipboardIsListenedToOnlyAfterTheOptimisation)
{
    const std::string program = m_scratch.file("program_tests.exe");
    ASSERT_TRUE(CopyFileW(toWide(testProgramFolder() + "\\program_tests.exe").c_str(), toWide(program).c_str(), TRUE));
    const ChildRun run = runChildRoutineAs(program, "StartThroughTheOptimisation", {"-p"}, 120000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.output, "positions 4, entries during the dialog 3, boxes 0 =1");

    // Only what the clipboard held when the program began to listen was
    // captured.
    EXPECT_EQ(marker(), "1");
    ASSERT_EQ(iniValue("entries"), "4");
    std::string captured;
    ASSERT_TRUE(readTestFile(m_root + iniValue("entry0_dir") + "\\MAIN.0.0.CF_UNICODETEXT", &captured));
    EXPECT_EQ(captured, "copied last");
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(iniValue(("entry" + std::to_string(i) + "_dir").c_str()), kStaleFolders[i - 1]);
}
