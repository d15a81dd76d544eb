/*
 * Tests where the history popup opens: at the pointer or in a work-area corner chosen by the
 * placement setting, below a caret reported through the accessible-caret query, and at the caret
 * of an edit control in another process. Each test presses the hotkey and reads the popup's window
 * rectangle from inside its loop through popupRect, which also checks that exactly one menu was
 * created. The other process runs as a child routine and signals that it is ready by creating a
 * file; ForegroundEditor owns that process and ends it. TearDown deletes any CaretMonitor a test
 * installed.
 */
#include "HistoryMenuTestSupport.h"

#include "base/ScopedHandles.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/AccessibleCaret.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/ProgramObjects.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/Wine.h"
#include "fixtures/WideStrings.h"
#include "fixtures/menu/MenuDriver.h"
#include "wnd/caret/CaretMonitor.h"

#include <string>

namespace {

// The corner placements are measured against the work area of the monitor nearest the window.
RECT workAreaOf(HWND window)
{
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// The rectangle the test's accessible-caret query returns; tests set it before each popup.
RECT g_reportedCaret = {};

// Installed through setAccessibleCaretQuery, it reports g_reportedCaret for any window and always
// succeeds.
bool reportedCaret(HWND, RECT* rect)
{
    *rect = g_reportedCaret;
    return true;
}

class HistoryMenuPlacementTest : public HistoryMenuTest
{
protected:
    void SetUp() override
    {
        HistoryMenuTest::SetUp();
        startShell();
        addText("older");
        addText("newer");
    }
    void TearDown() override
    {
        // The caret monitor is global and only some tests create it; it is removed before the base
        // TearDown destroys the shell.
        delete g_caretMonitor;
        g_caretMonitor = nullptr;
        HistoryMenuTest::TearDown();
    }

    // The popup's window rectangle, read inside its loop, which is then
    // dismissed; the hotkey is pressed where press says.
    RECT popupRect(const std::function<void()>& press)
    {
        RECT rect = {};
        MenuDriver driver;
        driver.forMenu(0).run([&rect](HWND menu) {
            GetWindowRect(menu, &rect);
            MenuWnd::fromWindow(menu)->close(0);
        });
        // press sends the hotkey; the MenuDriver callback set above fires inside the popup loop
        // that this starts.
        press();
        EXPECT_EQ(driver.menusCreated(), 1);
        return rect;
    }
    RECT popupRect()
    {
        // The default press goes through pressHistoryHotkey, which first brings the target window
        // to the foreground.
        return popupRect([this] { pressHistoryHotkey(); });
    }
};

}

TEST_F(HistoryMenuPlacementTest, PlacementSettingPutsTheMenuAtThePointerOrInACornerOfTheWorkArea)
{
    // Caret anchoring is off, so only the placement setting decides.
    g_settings.caretpos = 0;
    const RECT work = workAreaOf(m_target.get());
    const POINT pointer = {300, 400};
    // 7 is outside the offered settings and is expected to fall back to the pointer, as 0 does.
    for (int placement : {0, 1, 2, 3, 4, 7}) {
        SCOPED_TRACE(placement);
        g_settings.popupplacement = placement;
        // The pointer is moved before each popup so the pointer case has a known point.
        SetCursorPos(pointer.x, pointer.y);
        const RECT menu = popupRect();
        switch (placement) {
        case 1:
            // The corners sit one pixel inside the work area.
            EXPECT_EQ(menu.left, work.left + 1);
            EXPECT_EQ(menu.top, work.top + 1);
            break;
        case 2:
            EXPECT_EQ(menu.right, work.right - 1);
            EXPECT_EQ(menu.top, work.top + 1);
            break;
        case 3:
            EXPECT_EQ(menu.right, work.right - 1);
            EXPECT_EQ(menu.bottom, work.bottom - 1);
            break;
        case 4:
            EXPECT_EQ(menu.left, work.left + 1);
            EXPECT_EQ(menu.bottom, work.bottom - 1);
            break;
        default:
            // 0, and a value the configuration does not offer.
            EXPECT_EQ(menu.left, pointer.x);
            EXPECT_EQ(menu.top, pointer.y);
            break;
        }
    }
}

TEST_F(HistoryMenuPlacementTest, AccessibleCaretAnchorsTheMenuBelowItsLineUnlessItIsAt00)
{
    g_settings.caretpos = 1;
    // Placement 1, the top-left corner, is what shows when the caret is rejected.
    g_settings.popupplacement = 1;
    g_caretMonitor = new CaretMonitor();
    g_caretMonitor->setCaret(m_target.get(), 420, 310);
    setAccessibleCaretQuery(reportedCaret);

    // The caret spans y 300 to 318, so the menu is expected at its left, x 420, and just below its
    // bottom, y 318.
    g_reportedCaret = RECT{420, 300, 422, 318};
    RECT menu = popupRect();
    EXPECT_EQ(menu.left, 420);
    EXPECT_EQ(menu.top, 318);

    // No caret of this thread either: the placement setting decides.
    g_reportedCaret = RECT{0, 0, 2, 18};
    menu = popupRect();
    const RECT work = workAreaOf(m_target.get());
    // With the caret at 0,0 rejected, placement 1 puts the menu one pixel inside the work area's
    // top-left corner.
    EXPECT_EQ(menu.left, work.left + 1);
    EXPECT_EQ(menu.top, work.top + 1);
}

// A window of another process with an edit control that has the focus and
// a caret after its text; it tells the test by a file that it is ready.
TEST_CHILD_ROUTINE(ForegroundEditWindow)
{
    // A visible top-level window at 200,250 that hosts the edit control; the STATIC class serves
    // as a plain frame.
    HWND top = CreateWindowExW(0, L"STATIC", L"Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 250, 420, 160, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND edit = CreateWindowExW(0, L"EDIT", L"some text to paste into", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 30, 380,
                                26, top, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Exit code 1 reports that either window could not be created.
    if (top == nullptr || edit == nullptr)
        return 1;
    SetForegroundWindow(top);
    SetFocus(edit);
    // Puts the caret after the fourth character.
    SendMessageW(edit, EM_SETSEL, 4, 4);
    // The ready file is created only after the focus and caret are set; CREATE_NEW fails if the
    // file already exists.
    HANDLE ready = CreateFileW(toWide(args[0]).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    CloseHandle(ready);
    const DWORD start = GetTickCount();
    // Pumps messages for up to a minute so the windows stay responsive and the caret keeps
    // blinking; the test ends the process sooner.
    while (GetTickCount() - start < 60000) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
    return 0;
}

namespace {

// The editor of another process in the foreground, its caret on screen;
// the process ends with the object.
struct ForegroundEditor
{
    ForegroundEditor() = default;
    ForegroundEditor(const ForegroundEditor&) = delete;
    ForegroundEditor& operator=(const ForegroundEditor&) = delete;
    // Ends the child even when the test failed midway, then waits up to ten seconds for it to
    // exit.
    ~ForegroundEditor()
    {
        if (!process.isValid())
            return;
        TerminateProcess(process.get(), 0);
        WaitForSingleObject(process.get(), 10000);
    }

    ScopedHandle process;
    HWND window = nullptr;
    HWND caretWindow = nullptr;
    RECT caret = {};
};

void startForegroundEditor(const std::string& readyFile, ForegroundEditor& editor)
{
    // startChildRoutine passes the ready file, which the routine reads as args[0].
    editor.process.reset(startChildRoutine("ForegroundEditWindow", {readyFile}));
    ASSERT_TRUE(editor.process.isValid());
    const DWORD childId = GetProcessId(editor.process.get());
    // Waits up to 20 s for the ready file and for a window of the child process to be in the
    // foreground, pumping this thread's non-key messages meanwhile.
    const bool foreground = pumpOutsideKeysUntil(
        [&] {
            if (!testFileExists(readyFile))
                return false;
            HWND window = GetForegroundWindow();
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            editor.window = process == childId ? window : nullptr;
            return editor.window != nullptr;
        },
        20000);
    ASSERT_TRUE(foreground) << "the editor of the other process did not come to the foreground";

    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    // Reads the caret from the editor's GUI thread; GUI_CARETBLINKING confirms that a caret is
    // shown.
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(editor.window, nullptr), &gui));
    ASSERT_NE(gui.flags & GUI_CARETBLINKING, 0u);
    editor.caretWindow = gui.hwndCaret;
    editor.caret = gui.rcCaret;
    // rcCaret is in client coordinates of hwndCaret; mapping its two corners as two POINTs turns
    // it into screen coordinates.
    MapWindowPoints(gui.hwndCaret, nullptr, reinterpret_cast<POINT*>(&editor.caret), 2);
    ASSERT_GT(editor.caret.bottom, editor.caret.top);
}

}

TEST_F(HistoryMenuPlacementTest, EditOfAnotherProcessAnchorsTheMenuAtItsCaretAndGetsTheFocusBack)
{
    g_settings.caretpos = 1;
    g_settings.popupplacement = 1;
    ForegroundEditor editor;
    startForegroundEditor(m_scratch.file("editor-ready"), editor);
    // A failed ASSERT inside the helper only returns from the helper, so the test checks
    // HasFatalFailure to stop.
    if (HasFatalFailure())
        return;
    const RECT caret = editor.caret;

    const std::string clipboardBefore = clipboardTextNow();
    // The hotkey message is sent directly, because pressHistoryHotkey would activate the test's
    // own target window and take the foreground from the editor.
    const RECT menu = popupRect([] { SendMessageW(g_hwnd, WM_HOTKEY, 0, 0); });
    EXPECT_EQ(menu.left, caret.left);
    // The menu may open below or above the caret line, but never over it.
    EXPECT_TRUE(menu.top >= caret.bottom || menu.bottom <= caret.top)
        << "menu rows " << menu.top << ".." << menu.bottom << ", caret rows " << caret.top << ".." << caret.bottom;

    // Dismissed: the editor gets the focus back and nothing else happens.
    EXPECT_EQ(m_ui->m_pasteRequested, 0);
    // A cleared paste target shows that the dismissal's focus-restoring step ran.
    EXPECT_TRUE(pumpOutsideKeysUntil([this] { return m_ui->m_pasteTarget == nullptr; }, 5000));
    EXPECT_TRUE(pumpOutsideKeysUntil([&editor] { return GetForegroundWindow() == editor.window; }, 5000));
    EXPECT_EQ(clipboardTextNow(), clipboardBefore);
    EXPECT_EQ(g_settings.donatecount, 0);
}

TEST_F(HistoryMenuPlacementTest, AccessibleCaretOfAnEditOfAnotherProcessIsWhereItsThreadShowsTheCaret)
{
    SKIP_UNDER_WINE("Wine serves no accessible caret object (E_NOTIMPL)");
    ForegroundEditor editor;
    startForegroundEditor(m_scratch.file("editor-ready"), editor);
    if (HasFatalFailure())
        return;
    // Only left, top and bottom are compared; right is not.
    RECT accessible = {};
    EXPECT_TRUE(queryAccessibleCaret(editor.caretWindow, &accessible));
    EXPECT_EQ(accessible.left, editor.caret.left);
    EXPECT_EQ(accessible.top, editor.caret.top);
    EXPECT_EQ(accessible.bottom, editor.caret.bottom);}
