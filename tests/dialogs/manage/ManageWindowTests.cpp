/*
 * Drives the manage window through its test fixture to check several things: which search flags
 * and settings survive between openings and loads, how the OK button and the window limits differ
 * by mode, and that the search toggles keep their painted pixels. Tests set g_manageDialogSettings
 * or the ini file before open(), then read back the window, the global settings and the ini file,
 * often after close() so that stored values show. The helpers resize the window by client width,
 * capture a control's pixels after pending paints are flushed, and post key messages so that the
 * program's message loop does the translation.
 */
#include "base/IniFile.h"
#include "clipui/ManageDialogSettings.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageLayout.h"
#include "dialogs/manage/ManageTestSupport.h"
#include "fixtures/WindowCapture.h"
#include "fixtures/Wine.h"
#include "fixtures/dialogs/DialogScript.h"
#include "search/TextMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ManageFrameTest = ManageWindowTest;

// The window sized so that its client area is width pixels wide.
void setClientWidth(HWND window, int width)
{
    RECT outer;
    RECT client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // Client rects start at 0, so client.right is the client width; for example, a 516-wide outer
    // rect with a 500-wide client gives a frame of 16, and a target of 500 sets the outer width to
    // 516.
    const int frame = (outer.right - outer.left) - client.right;
    SetWindowPos(window, nullptr, 0, 0, width + frame, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
}

// What the window shows where the control lies, once every pending paint is
// done.
std::vector<COLORREF> shownPixels(HWND window, HWND control)
{
    // Without this flush, the capture could read pixels from before the latest invalidation.
    UpdateWindow(window);
    const WindowCapture capture(control);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < capture.height(); ++y)
        for (int x = 0; x < capture.width(); ++x)
            pixels.push_back(capture.at(x, y));
    return pixels;
}

// A key as the keyboard puts it in the focused window's queue; the program's
// message loop makes the character of it.
void postKey(HWND focused, WORD key)
{
    // The low bits of lParam carry a repeat count of 1.
    PostMessageW(focused, WM_KEYDOWN, key, sentKeyData(key) | 1);
    // Bits 30 and 31 mark a key that was down and is now being released, as WM_KEYUP expects.
    PostMessageW(focused, WM_KEYUP, key, sentKeyData(key) | 1 | (LPARAM{3} << 30));
}

}

TEST_F(ManageFrameTest, RegexToggleIsOffAtEachOpeningWhileCaseAndWordKeepTheirState)
{
    // All three flags are set before opening, so the check after open() shows that only regex is
    // dropped.
    g_manageDialogSettings.searchFlags = TextMatchRegex | TextMatchCase | TextMatchWholeWord;
    open();
    EXPECT_EQ(g_manageDialogSettings.searchFlags, TextMatchCase | TextMatchWholeWord);

    // The toggles live in the search box; a click turns the flag on.
    HWND regex = GetDlgItem(item(IDC_MANAGE_SEARCH), IDC_MANAGE_REGEX);
    ASSERT_NE(regex, nullptr);
    SendMessageW(regex, BM_CLICK, 0, 0);
    // The flag reaches the global settings at the click, not at close.
    EXPECT_EQ(g_manageDialogSettings.searchFlags, TextMatchRegex | TextMatchCase | TextMatchWholeWord);
    close();

    // Close has run in between, so the ini read below sees the case and word flags as stored, and
    // reopening clears regex again.
    open();
    EXPECT_EQ(g_manageDialogSettings.searchFlags, TextMatchCase | TextMatchWholeWord);
    IniFile ini(m_folder.file("quibo.ini").c_str());
    // A default of 0 makes a missing key fail the check.
    EXPECT_EQ(ini.getInt("quibo", "manage_search_case", 0), 1);
    EXPECT_EQ(ini.getInt("quibo", "manage_search_word", 0), 1);
}

TEST_F(ManageFrameTest, PasteModeOffersPasteOnlyWithASelectionAndTheWindowKeepsItsMinimumSize)
{
    addTexts({"one", "two"});
    open(ManageMode::Paste);
    HWND button = item(IDOK);
    EXPECT_EQ(windowText(button), L"&Paste");
    // With no row selected in paste mode, the button stays disabled.
    EXPECT_FALSE(IsWindowEnabled(button));
    selectRows({1});
    EXPECT_TRUE(IsWindowEnabled(button));
    close();

    open(ManageMode::Manage);
    EXPECT_EQ(windowText(item(IDOK)), L"&Close");
    EXPECT_TRUE(IsWindowEnabled(item(IDOK)));
    MINMAXINFO info{};
    SendMessageW(m_window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 524);
    EXPECT_EQ(info.ptMinTrackSize.y, 439);
}

TEST_F(ManageFrameTest, PasteWindowStaysAboveOtherWindows)
{
    // Wine leaves the z-order of a captioned window to the window manager,
    // which the test display does not run.
    SKIP_UNDER_WINE("a top-most captioned window");
    open(ManageMode::Paste);
    EXPECT_NE(GetWindowLongW(m_window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(ManageFrameTest, ASavedSplitIsHeldAtLayoutAndStoredBack)
{
    const std::string settings = m_folder.file("quibo.ini");
    IniFile ini(settings.c_str());
    ini.setInt("quibo", "manage_split_pct", 95);
    // 95 lies inside the accepted range, so the load keeps it unchanged.
    loadManageDialogSettings(settings.c_str(), "quibo");
    EXPECT_EQ(g_manageDialogSettings.splitPercent, 95);
    open();
    // As narrow as the window goes: the list may not take 95 of it.
    setClientWidth(m_window, 500);
    RECT client;
    GetClientRect(m_window, &client);
    // The same clamp the layout applies at this client width gives the value that the dialog must
    // hold and later write back.
    const int held = clampSplitPercent(client.right, 95);
    ASSERT_LT(held, 95);
    EXPECT_EQ(g_manageDialogSettings.splitPercent, held);
    close();
    // The stored value is the held one, not the 95 that was loaded.
    EXPECT_EQ(ini.getInt("quibo", "manage_split_pct", 0), held);
}

TEST_F(ManageFrameTest, SettingsLoadKnowsAPositionOnlyWhenBothEdgesHoldOne)
{
    struct Case
    {
        const char* x;
        const char* y;
        bool known;
    };
    // A negative or zero coordinate still counts as a position; a missing or empty edge makes the
    // position unknown.
    const Case cases[] = {{"120", "80", true}, {"-40", "0", true}, {"120", nullptr, false}, {"", "", false}};
    const std::string settings = m_folder.file("quibo.ini");
    IniFile ini(settings.c_str());
    for (const Case& c : cases) {
        ini.setString("quibo", "manage_x", c.x);
        ini.setString("quibo", "manage_y", c.y);
        ini.setInt("quibo", "manage_width", 600);
        // 2 lies below the range, so each load must raise it to 5.
        ini.setInt("quibo", "manage_split_pct", 2);
        loadManageDialogSettings(settings.c_str(), "quibo");
        EXPECT_EQ(g_manageDialogSettings.positionKnown, c.known) << c.x;
        EXPECT_EQ(g_manageDialogSettings.width, 600);
        EXPECT_EQ(g_manageDialogSettings.splitPercent, 5) << "clamped to 5..95 on load";
    }
    // Unknown, both are written empty.
    saveManageDialogSettings(settings.c_str(), "quibo");
    // The final case leaves the position unknown, so only the width is written as a value.
    EXPECT_TRUE(ini.hasValue("quibo", "manage_width"));
    EXPECT_FALSE(ini.hasValue("quibo", "manage_x"));
    EXPECT_FALSE(ini.hasValue("quibo", "manage_y"));
}

TEST_F(ManageFrameTest, TheSearchTogglesStayDrawnAfterTypingAndAClickOnTheList)
{
    addTexts({"one", "two"});
    // One toggle on, two off.
    g_manageDialogSettings.searchFlags = TextMatchCase;
    open();
    HWND search = item(IDC_MANAGE_SEARCH);
    const int ids[] = {IDC_MANAGE_MATCH_CASE, IDC_MANAGE_WHOLE_WORD, IDC_MANAGE_REGEX};
    std::vector<std::vector<COLORREF>> drawn;
    for (int id : ids) {
        drawn.push_back(shownPixels(m_window, GetDlgItem(search, id)));
        const std::vector<COLORREF>& pixels = drawn.back();
        ASSERT_FALSE(pixels.empty()) << id;
        // If fewer pixels than the total equal the window background, something other than blank
        // fill was painted.
        EXPECT_LT(std::count(pixels.begin(), pixels.end(), GetSysColor(COLOR_WINDOW)),
                  static_cast<std::ptrdiff_t>(pixels.size()))
            << id << " is drawn, not blank";
    }
    auto expectDrawn = [&](const char* after) {
        for (size_t i = 0; i < std::size(ids); ++i) {
            const std::vector<COLORREF> shown = shownPixels(m_window, GetDlgItem(search, ids[i]));
            ASSERT_EQ(shown.size(), drawn[i].size());
            // mismatch reaches the end of shown only when every pixel matches the first capture.
            const auto kept = std::mismatch(shown.begin(), shown.end(), drawn[i].begin());
            EXPECT_EQ(kept.first - shown.begin(), static_cast<std::ptrdiff_t>(shown.size()))
                << ids[i] << " keeps its pixels after " << after;
        }
    };

    // The keys go to the search box itself: whichever window has the focus
    // without a window manager, it reads them.
    postKey(search, 'O');
    postKey(search, 'N');
    // Waiting until the search is idle makes sure that the list has been filtered before the rows
    // are read.
    ASSERT_TRUE(pumpUntil([&] { return windowText(search) == L"on" && manageSearchIdle(); }, 10000));
    // Only the text containing "on" stays listed after the filter.
    ASSERT_EQ(rowIndices(), (std::vector<int>{1}));
    expectDrawn("typing");

    const POINT row = rowPoint(list(), 0);
    // The click is aimed at the centre point of the first shown row, so that it selects that row.
    PostMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.x, row.y));
    PostMessageW(list(), WM_LBUTTONUP, 0, MAKELPARAM(row.x, row.y));
    // Focus moving to the list is the case in which the toggles could lose their drawing.
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == list() && selectedRowList() == std::vector<int>{0}; }, 10000));
    expectDrawn("a click on the list");
}
