/*
 * Checks the notification popup at several levels: the pure layout arithmetic, the text scale read
 * from a stored setting, colours read back from captured window pixels, and the routing of mouse
 * and keyboard input to the click, close, hover and action callbacks. It also covers the progress
 * bar control, screen-reader mode, and the accessible text builder with its UTF-16 cut. The popup
 * takes plain function pointers plus a void* context, so each test hands in a PopupEvents record.
 * The record functions count and log into that record and return its result fields, which lets a
 * test decide whether a callback dismisses the popup. Scoped fixture objects set the look, high
 * contrast or text scale for the block that holds them.
 */
#include "wnd/Dpi.h"
#include "wnd/notify/AccessibleText.h"
#include "wnd/notify/NotificationKinds.h"
#include "wnd/notify/NotificationPopup.h"
#include "wnd/notify/PopupGeometry.h"
#include "wnd/notify/SeverityBadge.h"
#include "wnd/notify/TextScale.h"

#include "NotifyFixtures.h"
#include "fixtures/FrameworkEnvironment.h"
#include "fixtures/GreySquare.h"
#include "fixtures/WindowCapture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

// Texts reach the popup's window through the string converter.
const bool g_framework = runFrameworkForSuite("notify_tests");

namespace {

// Shared log for every callback of one popup; tests compare whole vectors, so the order of entries
// matters as much as their count.
struct PopupEvents
{
    int clicks = 0;
    int closes = 0;
    // Returned to the popup by recordClick; the tests set it to 1 to see a body click dismiss the
    // popup and leave it 0 to keep it.
    int clickResult = 0;
    // Returned by every action callback; a non-zero value closes the popup after the action runs,
    // as the second-action case shows.
    int actionResult = 0;
    // Indexes of the action buttons as the popup reports them, 0 for the first button.
    std::vector<int> actions;
    // One entry per hover report: true when the pointer entered, false when it left or the popup
    // reported a leave itself.
    std::vector<bool> hover;
};

// The popup's body-click callback; its return value is the popup's answer to whether to close.
int recordClick(void* context)
{
    auto* events = static_cast<PopupEvents*>(context);
    ++events->clicks;
    return events->clickResult;
}

void recordClose(void* context)
{
    ++static_cast<PopupEvents*>(context)->closes;
}

// Appends rather than counts, so a duplicated enter or a missing leave shows up as a wrong
// sequence.
void recordHover(void* context, bool entered)
{
    static_cast<PopupEvents*>(context)->hover.push_back(entered);
}

int recordAction(void* context, int index)
{
    auto* events = static_cast<PopupEvents*>(context);
    events->actions.push_back(index);
    return events->actionResult;
}

// Wires all four callbacks to the same events record, so that record must outlive the popup:
// destroying a hovered popup still reports a leave into it.
std::unique_ptr<NotificationPopup> makePopup(PopupEvents& events, const char* title = "Title",
                                             const char* text = "Text", uint32_t severity = kSeverityInformation)
{
    auto popup = std::make_unique<NotificationPopup>(title, text, severity, recordClick, recordClose, recordHover,
                                                     &events);
    return popup;
}

// Both buttons share recordAction and the events record; the index passed back is what tells them
// apart, and count picks the first one or two.
void giveActions(NotificationPopup& popup, PopupEvents& events, int count)
{
    NotificationPopup::Action actions[2] = {{"Open", recordAction, &events}, {"Undo", recordAction, &events}};
    popup.setActions(actions, count);
}

// A popup on screen with the actions "Open" and "Undo" (as many as asked).
std::unique_ptr<NotificationPopup> shownPopup(PopupEvents& events, int actions = 0)
{
    auto popup = makePopup(events);
    if (actions > 0)
        giveActions(*popup, events, actions);
    popup->showAt(200, 200);
    return popup;
}

POINT centreOf(const RECT& rect)
{
    return rectCentre(rect);
}

// A point of the body: not a button, not the close button.
POINT bodyPoint(const NotificationPopup& popup)
{
    // Four pixels in from the caption's left edge and two below its bottom; that point lies left
    // of the close button and above any action row, so a click there reaches the body.
    return POINT{popup.geometry().caption.left + 4, popup.geometry().caption.bottom + 2};
}

bool at96Dpi()
{
    return screenDpi() == 96;
}

std::wstring windowText(HWND window)
{
    // Sized for the length plus the terminator that GetWindowTextW always writes.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // Shrinks to the count actually copied, which drops the terminator and any room left if the
    // text got shorter in between.
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The expected heights add 18 margins top and bottom, the caption, a gap of 5, the title, a gap of
// 6 and the text; at 96 dpi with 14, 18 and 16 that is 95. Below 68 the floor applies, so texts of
// height 1 (a sum of 50) and of height 0 both give 68.
TEST(NotificationPopupLayout, HeightIsTheSumOfItsRowsAndNeverBelowTheIcon)
{
    struct HeightCase
    {
        const char* name;
        PopupTextHeights heights;
        bool progress;
        int actions;
        int dpi;
        int height;
    };
    // The optional rows add 20 for progress and 32 for actions, so both together add 52. At 144
    // dpi each constant is multiplied by 1.5: 18 becomes 27, 6 becomes 9, and 5 (7.5) becomes 8.
    const HeightCase cases[] = {
        {"caption, title and text", {14, 18, 16}, false, 0, 96, 18 + 14 + 5 + 18 + 6 + 16 + 18},
        {"tiny texts: the icon's height", {1, 1, 1}, false, 0, 96, 68},
        {"no texts at all", {0, 0, 0}, false, 0, 96, 68},
        {"a progress row", {14, 18, 16}, true, 0, 96, 95 + 20},
        {"an actions row", {14, 18, 16}, false, 1, 96, 95 + 32},
        {"both rows", {14, 18, 16}, true, 2, 96, 95 + 52},
        {"at 144 dpi the constants scale", {21, 27, 24}, false, 0, 144, 27 + 21 + 8 + 27 + 9 + 24 + 27},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        PopupContent content;
        content.progress = c.progress;
        content.actionCount = c.actions;
        EXPECT_EQ(layoutPopup(c.dpi, content, c.heights).height, c.height);
    }
}

TEST(NotificationPopupLayout, PartsLieWhereTheMetricsPutThem)
{
    PopupContent content;
    content.progress = true;
    content.actionCount = 2;
    content.labelWidths[0] = 30;
    content.labelWidths[1] = 50;
    // At 96 dpi the popup is 360 wide and the caption starts at 66 (18 + 32 + 16). Text width is
    // 276 with false, and the true case takes 16 more.
    const PopupGeometry g = layoutPopup(96, content, {14, 18, 16});
    EXPECT_EQ(g.width, 360);
    EXPECT_EQ(popupTextWidth(96, true), 360 - 36 - 32 - 16 - 16);
    EXPECT_EQ(popupTextWidth(96, false), 360 - 36 - 32 - 16);
    EXPECT_EQ(g.caption.left, 18 + 32 + 16);
    EXPECT_EQ(g.caption.top, 18);
    EXPECT_EQ(g.closeButton.right, 360 - 18);
    EXPECT_EQ(g.closeButton.top, 18);
    EXPECT_EQ(g.closeButton.bottom - g.closeButton.top, 16);
    // The close button's hit area reaches 4 pixels left of the drawn button, which is why a click
    // 3 pixels outside it still closes.
    EXPECT_EQ(g.closeHit.left, g.closeButton.left - 4);
    // Buttons: 22 high, 18 above the bottom, label + 2 x 8 wide, 8 apart.
    EXPECT_EQ(g.actions[0].bottom, g.height - 18);
    EXPECT_EQ(g.actions[0].bottom - g.actions[0].top, 22);
    EXPECT_EQ(g.actions[0].left, g.caption.left);
    EXPECT_EQ(g.actions[0].right - g.actions[0].left, 30 + 16);
    EXPECT_EQ(g.actions[1].left, g.actions[0].right + 8);
    EXPECT_EQ(g.actions[1].right - g.actions[1].left, 50 + 16);
    // The bar: 10 high, its bottom 18 above the bottom plus the actions row.
    EXPECT_EQ(g.progressBar.bottom, g.height - 18 - 32);
    EXPECT_EQ(g.progressBar.bottom - g.progressBar.top, 10);
    EXPECT_EQ(popupSummarySide(96), 60);
}

// The title is capped at two lines: three or five lines give the same title rectangle and popup
// height as two, while going from one line to two grows both.
TEST(NotificationPopup, ATitleOfThreeLinesShowsTwo)
{
    PopupEvents events;
    auto one = makePopup(events, "One line", "Text");
    auto two = makePopup(events, "One\nTwo", "Text");
    auto three = makePopup(events, "One\nTwo\nThree", "Text");
    auto five = makePopup(events, "One\nTwo\nThree\nFour\nFive", "Text");
    const int oneLine = one->geometry().title.bottom - one->geometry().title.top;
    ASSERT_GT(oneLine, 0);
    EXPECT_EQ(two->geometry().title.bottom - two->geometry().title.top, 2 * oneLine);
    EXPECT_EQ(three->geometry().title.bottom - three->geometry().title.top, 2 * oneLine);
    EXPECT_EQ(three->height(), two->height());
    EXPECT_EQ(five->height(), two->height());
    EXPECT_GT(two->height(), one->height());
}

// Percentages below 100 read as 100, above 225 as 225, and a value stored as text is ignored just
// like a missing one.
TEST(NotificationPopup, TextScaleFactorComesFromTheUsersKeyClamped)
{
    struct ScaleCase
    {
        const char* name;
        int kind; // 0 absent, 1 number, 2 text
        DWORD number;
        int percent;
    };
    const ScaleCase cases[] = {
        {"absent", 0, 0, 100},     {"150", 1, 150, 150},        {"300 is treated as 225", 1, 300, 225},
        {"225", 1, 225, 225},      {"below 100 reads as 100", 1, 50, 100},
        {"a text value is ignored", 2, 0, 100},
    };
    // One fixture serves every case, and each case overwrites the value left by the one before.
    const ScopedTextScaleFactor restore;
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == 0)
            ASSERT_TRUE(restore.remove());
        else if (c.kind == 1)
            ASSERT_TRUE(restore.setDword(c.number));
        else
            ASSERT_TRUE(restore.setText(L"150"));
        EXPECT_EQ(readTextScalePercent(), c.percent);
    }

    // A larger scale must make the popup taller but never wider, since the width is fixed by the
    // layout constants.
    PopupEvents events;
    ASSERT_TRUE(restore.setDword(100));
    auto normal = makePopup(events, "A title", "Some text that is long enough to wrap over two lines at least once.");
    ASSERT_TRUE(restore.setDword(300));
    auto large = makePopup(events, "A title", "Some text that is long enough to wrap over two lines at least once.");
    EXPECT_GT(large->height(), normal->height());
    EXPECT_EQ(large->width(), normal->width());
}

// Expected pixel colours for one look; variant is passed straight into NotificationLook.variant.
struct PaletteCase
{
    const char* name;
    int variant;
    bool highContrast;
    COLORREF background;
    COLORREF border;
    COLORREF hotFill;
    COLORREF pressedFill;
};

// The expected pixels are: border at two opposite corners, background 4 pixels in from a corner,
// and an idle button drawn without a fill of its own. A hovered button shows its hot fill and a
// pressed one its pressed fill. In high contrast the system colours win over the variant, and hot
// and pressed share the highlight colour.
TEST(NotificationPopup, ColoursOfLightDarkAndHighContrastShowAsPixels)
{
    const PaletteCase cases[] = {
        {"light", 1, false, RGB(0xF6, 0xF6, 0xF6), RGB(0xCF, 0xCF, 0xCF), RGB(0xE6, 0xE6, 0xE6), RGB(0xCF, 0xCF, 0xCF)},
        {"dark", 2, false, RGB(0x2B, 0x2B, 0x2B), RGB(0x3C, 0x3C, 0x3C), RGB(0x3F, 0x3F, 0x3F), RGB(0x55, 0x55, 0x55)},
        {"high contrast, whatever the variant", 2, true, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWFRAME),
         GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHT)},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationLook look;
        look.variant = c.variant;
        const ScopedLook scopedLook(look);
        const ScopedHighContrast contrast(c.highContrast);
        PopupEvents events;
        auto popup = shownPopup(events, 2);
        HWND window = popup->window();
        {
            const WindowCapture shown(window);
            ASSERT_TRUE(shown.isValid());
            EXPECT_EQ(shown.at(0, 0), c.border);
            EXPECT_EQ(shown.at(shown.width() - 1, shown.height() - 1), c.border);
            EXPECT_EQ(shown.at(shown.width() - 4, shown.height() - 4), c.background);
            const RECT& second = popup->geometry().actions[1];
            EXPECT_EQ(shown.at(second.left + 1, second.top + 1), c.background);
        }
        const RECT first = popup->geometry().actions[0];
        hoverOver(window, centreOf(first));
        UpdateWindow(window);
        EXPECT_EQ(WindowCapture(window).at(first.left + 1, first.top + 1), c.hotFill);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.left + 2, first.top + 2));
        UpdateWindow(window);
        EXPECT_EQ(WindowCapture(window).at(first.left + 1, first.top + 1), c.pressedFill);
        // A press without a release must not run the action; only a full click does.
        EXPECT_TRUE(events.actions.empty());
    }
}

// Each sample point is the badge centre plus dx and dy diameters. For example, -0.25 lands a
// quarter diameter left of the centre, inside the disc (radius half a diameter) but clear of the
// mark, and a match within a tolerance of 12 is enough. Severity 9 is not one of the listed ones
// and must fall back to the information colour.
TEST(NotificationPopup, BadgeColourFollowsTheSeverity)
{
    if (!at96Dpi())
        GTEST_SKIP() << "the sample points are worked out at 96 dpi";
    struct BadgeCase
    {
        const char* name;
        uint32_t severity;
        bool highContrast;
        COLORREF color;
        // Where to look, from the badge's centre, in diameters: clear of
        // the mark.
        double dx;
        double dy;
    };
    const BadgeCase cases[] = {
        {"information", 0, false, RGB(0x00, 0x66, 0xCC), -0.25, 0},
        {"unknown severities inform", 9, false, RGB(0x00, 0x66, 0xCC), -0.25, 0},
        {"warning", 1, false, RGB(0xC6, 0x88, 0x00), -0.18, 0.10},
        {"severe warning", 2, false, RGB(0xC4, 0x29, 0x2B), -0.18, 0.10},
        {"error", 3, false, RGB(0xC4, 0x29, 0x2B), -0.25, 0},
        {"icon 216", 4, false, RGB(0x2E, 0x9E, 0x4F), 0, -0.25},
        {"icon 224", 5, false, RGB(0x7A, 0x4F, 0xD1), -0.25, 0},
        {"high contrast", 3, true, GetSysColor(COLOR_WINDOWTEXT), -0.25, 0},
    };
    // An icon whose colours under the badge are none of the badges'.
    NotificationLook look;
    look.iconChoice = 10;
    const ScopedLook scopedLook(look);
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedHighContrast contrast(c.highContrast);
        PopupEvents events;
        auto popup = makePopup(events, "Title", "Text", c.severity);
        popup->showAt(200, 200);
        const WindowCapture shown(popup->window());
        const RECT& area = popup->geometry().badgeArea;
        const double diameter = badgeDiameter(popup->geometry().iconSize);
        const double centre = badgeCentre(popup->geometry().iconSize);
        const int x = area.left + static_cast<int>(centre + c.dx * diameter);
        const int y = area.top + static_cast<int>(centre + c.dy * diameter);
        EXPECT_TRUE(colorsClose(shown.at(x, y), c.color, 12))
            << std::hex << "pixel " << shown.at(x, y) << " expected " << c.color;
    }
}

// A close reaches recordClose and leaves window() null. A dismissing action or click counts as one
// close.
TEST(NotificationPopup, ClicksReachTheBodyTheActionsAndTheCloseButton)
{
    {
        SCOPED_TRACE("a click on the body that keeps the popup");
        PopupEvents events;
        auto popup = shownPopup(events);
        postClick(popup->window(), bodyPoint(*popup));
        EXPECT_EQ(events.clicks, 1);
        EXPECT_EQ(events.closes, 0);
        EXPECT_TRUE(IsWindowVisible(popup->window()));
    }
    {
        SCOPED_TRACE("a click whose callback closes the popup");
        PopupEvents events;
        events.clickResult = 1;
        auto popup = shownPopup(events);
        postClick(popup->window(), bodyPoint(*popup));
        EXPECT_EQ(events.clicks, 1);
        EXPECT_EQ(events.closes, 1);
        EXPECT_EQ(popup->window(), nullptr);
    }
    {
        SCOPED_TRACE("the second action");
        PopupEvents events;
        auto popup = shownPopup(events, 2);
        postClick(popup->window(), centreOf(popup->geometry().actions[1]));
        EXPECT_EQ(events.actions, std::vector<int>{1});
        EXPECT_EQ(events.clicks, 0);
        EXPECT_NE(popup->window(), nullptr);
        events.actionResult = 1;
        postClick(popup->window(), centreOf(popup->geometry().actions[0]));
        EXPECT_EQ(events.actions, (std::vector<int>{1, 0}));
        EXPECT_EQ(events.closes, 1);
        EXPECT_EQ(popup->window(), nullptr);
    }
    {
        SCOPED_TRACE("presses released elsewhere do nothing");
        PopupEvents events;
        auto popup = shownPopup(events, 1);
        // Pressing on a button or on the close button and releasing on the body fires nothing:
        // both the press and the release must land on the same part.
        postPressAndRelease(popup->window(), centreOf(popup->geometry().actions[0]), bodyPoint(*popup));
        postPressAndRelease(popup->window(), centreOf(popup->geometry().closeButton), bodyPoint(*popup));
        EXPECT_TRUE(events.actions.empty());
        EXPECT_EQ(events.clicks, 0);
        EXPECT_EQ(events.closes, 0);
    }
    {
        SCOPED_TRACE("the close button dismisses without a click");
        PopupEvents events;
        auto popup = shownPopup(events);
        // The button takes clicks a little around it.
        const RECT& close = popup->geometry().closeButton;
        postClick(popup->window(), POINT{close.left - 3, close.top - 3});
        EXPECT_EQ(events.clicks, 0);
        EXPECT_EQ(events.closes, 1);
        EXPECT_EQ(popup->window(), nullptr);
    }
    {
        SCOPED_TRACE("without a close button its place is body");
        PopupEvents events;
        auto popup = makePopup(events);
        popup->setClosable(false);
        popup->showAt(200, 200);
        // At 96 dpi the close button spans 326 to 342 across and 18 to 34 down, so (334, 26) is
        // its centre; with the popup not closable that point counts as body.
        postClick(popup->window(), POINT{popup->width() - 26, 26});
        EXPECT_EQ(events.clicks, 1);
        EXPECT_EQ(events.closes, 0);
    }
    {
        SCOPED_TRACE("a summary badge only takes the click");
        PopupEvents events;
        auto popup = makePopup(events);
        giveActions(*popup, events, 1);
        popup->showSummaryAt(200, 200);
        // In summary form the window is a square of summarySize.
        EXPECT_EQ(windowRect(popup->window()).right - windowRect(popup->window()).left, popup->summarySize());
        // Near the top right corner, where a full popup has its close button, the summary still
        // only reports a click, and its action never runs.
        postClick(popup->window(), POINT{popup->summarySize() - 5, 5});
        EXPECT_EQ(events.clicks, 1);
        EXPECT_EQ(events.closes, 0);
        EXPECT_TRUE(events.actions.empty());
    }
}

TEST(NotificationPopup, ProgressBarShowsThePercentOrAMarquee)
{
    PopupEvents events;
    auto popup = makePopup(events);
    popup->showAt(200, 200);
    const int before = popup->height();
    popup->setProgress(40, false);
    // Adding progress grows the popup by one scaled progress row.
    EXPECT_EQ(popup->height(), before + scaleForDpi(PopupMetrics::kProgressRow, screenDpi()));
    HWND bar = FindWindowExW(popup->window(), nullptr, PROGRESS_CLASSW, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 40);
    EXPECT_EQ(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE, 0);

    popup->setProgress(140, false);
    // A percent above 100 is clamped to 100, and a second call on a popup that already shows a bar
    // does not add another row.
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100);
    EXPECT_EQ(popup->height(), before + scaleForDpi(PopupMetrics::kProgressRow, screenDpi()));
    popup->setProgress(0, true);
    EXPECT_NE(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE, 0);
    popup->setProgress(10, false);
    // Leaving marquee mode clears the style again and restores a plain position.
    EXPECT_EQ(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE, 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 10);

    popup->showSummaryAt(200, 200);
    // The summary form has no room for the bar, so the bar is hidden rather than destroyed.
    EXPECT_FALSE(IsWindowVisible(bar));
}

TEST(NotificationPopup, HoverHookHearsEachEnterAndLeaveOnce)
{
    PopupEvents events;
    auto popup = makePopup(events);
    popup->showAt(200, 200);
    HWND window = popup->window();
    hoverOver(window, bodyPoint(*popup));
    hoverOver(window, POINT{bodyPoint(*popup).x + 5, bodyPoint(*popup).y});
    // A second move inside the popup must not report another enter.
    EXPECT_EQ(events.hover, std::vector<bool>{true});
    SendMessageW(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(events.hover, (std::vector<bool>{true, false}));

    // Hidden under the pointer, the popup never sees the pointer leave: it
    // says so itself, and a leave that still comes changes nothing.
    hoverOver(window, bodyPoint(*popup));
    popup->hide();
    // hide() reports the leave itself, so the sequence gains true then false even though no
    // WM_MOUSELEAVE was sent.
    EXPECT_EQ(events.hover, (std::vector<bool>{true, false, true, false}));
    SendMessageW(window, WM_MOUSELEAVE, 0, 0);
    pumpWaitingMessages();
    // The late WM_MOUSELEAVE is pumped through and must add nothing, since the leave was already
    // reported.
    EXPECT_EQ(events.hover, (std::vector<bool>{true, false, true, false}));

    popup->showAt(200, 200);
    hoverOver(window, bodyPoint(*popup));
    popup.reset();
    // Destroying a hovered popup also reports the leave, through the events record that still
    // exists here.
    EXPECT_EQ(events.hover, (std::vector<bool>{true, false, true, false, true, false}));
}

// In this mode the window can be activated and shows in the taskbar. A read-only multiline Edit
// field and the window's own title both carry the joined text, so a screen reader can find it
// either way.
TEST(NotificationPopup, ScreenReaderModeIsAnApplicationWindowCarryingItsText)
{
    NotificationLook look;
    look.screenReader = true;
    const ScopedLook scopedLook(look);
    PopupEvents events;
    auto popup = makePopup(events, "Saved", "All entries are on disk");
    giveActions(*popup, events, 2);
    popup->setProgress(40, false);
    popup->showAt(200, 200);

    const LONG_PTR exStyle = GetWindowLongPtrW(popup->window(), GWL_EXSTYLE);
    EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0);
    EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
    EXPECT_EQ(exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE), 0);
    HWND field = popup->field();
    ASSERT_NE(field, nullptr);
    wchar_t className[16] = {};
    GetClassNameW(field, className, 16);
    EXPECT_STREQ(className, L"Edit");
    const LONG_PTR style = GetWindowLongPtrW(field, GWL_STYLE);
    EXPECT_NE(style & ES_READONLY, 0);
    EXPECT_NE(style & ES_MULTILINE, 0);
    const std::wstring expected = L"Saved. All entries are on disk. 40 percent. Actions: Open, Undo";
    EXPECT_EQ(windowText(field), expected);
    EXPECT_EQ(windowText(popup->window()), expected);

    popup->setProgress(0, true);
    // Switching to a marquee replaces "40 percent." with "In progress." in the field at once.
    EXPECT_EQ(windowText(field), L"Saved. All entries are on disk. In progress. Actions: Open, Undo");

    // Out of screen-reader mode the window keeps its own name.
    const ScopedLook plainLook(NotificationLook{});
    auto plain = makePopup(events);
    EXPECT_EQ(plain->field(), nullptr);
    EXPECT_EQ(windowText(plain->window()), L"QUIBO_NOTIFY");
    EXPECT_NE(GetWindowLongPtrW(plain->window(), GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0);
}

// Keys are posted to the field, which turns them into the same outcomes as mouse input.
TEST(NotificationPopup, ScreenReaderEnterActsAndEscapeDismisses)
{
    NotificationLook look;
    look.screenReader = true;
    const ScopedLook scopedLook(look);
    {
        SCOPED_TRACE("Enter runs the first action");
        PopupEvents events;
        auto popup = shownPopup(events, 2);
        // With actions, Enter runs action 0 and not the body click, and a zero action answer keeps
        // the popup.
        postKey(popup->field(), VK_RETURN);
        EXPECT_EQ(events.actions, std::vector<int>{0});
        EXPECT_EQ(events.clicks, 0);
        EXPECT_NE(popup->window(), nullptr);
    }
    {
        SCOPED_TRACE("Enter without actions clicks, and a non-zero answer dismisses");
        PopupEvents events;
        events.clickResult = 1;
        auto popup = shownPopup(events);
        postKey(popup->field(), VK_RETURN);
        EXPECT_EQ(events.clicks, 1);
        EXPECT_EQ(events.closes, 1);
        EXPECT_EQ(popup->window(), nullptr);
    }
    {
        SCOPED_TRACE("Escape dismisses");
        PopupEvents events;
        auto popup = shownPopup(events);
        // Escape goes through the close callback, exactly like the close button.
        postKey(popup->field(), VK_ESCAPE);
        EXPECT_EQ(events.closes, 1);
        EXPECT_EQ(popup->window(), nullptr);
    }
    {
        SCOPED_TRACE("Escape leaves a popup without a close button alone");
        PopupEvents events;
        auto popup = makePopup(events);
        popup->setClosable(false);
        popup->setProgress(10, false);
        popup->showAt(200, 200);
        postKey(popup->field(), VK_ESCAPE);
        // Without a close button Escape does nothing, matching the mouse, where that spot is body.
        EXPECT_EQ(events.closes, 0);
        EXPECT_NE(popup->window(), nullptr);
    }
}

TEST(NotificationPopup, ScreenReaderFieldHoldsAtMost2047Characters)
{
    NotificationLook look;
    look.screenReader = true;
    const ScopedLook scopedLook(look);
    PopupEvents events;
    const std::string longText(5000, 'x');
    auto popup = makePopup(events, "Title", longText.c_str());
    // The 5000 characters of text are cut to 2047 in both the field and the window title.
    EXPECT_EQ(GetWindowTextLengthW(popup->field()), 2047);
    EXPECT_EQ(GetWindowTextLengthW(popup->window()), 2047);
}

// Parts are joined with ". ", and a part that already ends in a period gets no second one.
// Progress adds "N percent." or, when the third value is true, "In progress." whatever the percent
// (both 75 and 5 give it). Actions follow as "Actions: " with labels separated by ", ". Null title
// and text still leave their separator, which gives ". ".
TEST(AccessibleText, JoinsTheNotificationIntoOneText)
{
    struct TextCase
    {
        const char* name;
        const char* title;
        const char* text;
        AccessibleProgress progress;
        int actions;
        const char* expected;
    };
    const TextCase cases[] = {
        {"title and text", "Copied", "Entry 3", {}, 0, "Copied. Entry 3"},
        {"a percent", "Download", "plugin.koc", {true, 75, false}, 0, "Download. plugin.koc. 75 percent."},
        {"a marquee", "Download", "plugin.koc", {true, 75, true}, 0, "Download. plugin.koc. In progress."},
        {"one action", "Update", "Version 2.1", {}, 1, "Update. Version 2.1. Actions: Install"},
        {"two actions", "Update", "Version 2.1", {}, 2, "Update. Version 2.1. Actions: Install, Configure"},
        {"null texts", nullptr, nullptr, {}, 0, ". "},
        {"a text ending its sentence", "Update", "Click Install.", {}, 1, "Update. Click Install. Actions: Install"},
        {"a title ending its sentence", "Done.", "3 entries", {}, 0, "Done. 3 entries"},
        {"a percent, then actions", "Copy", "a.koc", {true, 75, false}, 1, "Copy. a.koc. 75 percent. Actions: Install"},
        {"a marquee, then actions", "Copy", "a.koc.", {true, 5, true}, 1, "Copy. a.koc. In progress. Actions: Install"},
    };
    // Only the first actions-count labels are read for each case.
    const char* labels[] = {"Install", "Configure"};
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(notificationAccessibleText(c.title, c.text, c.progress, labels, c.actions).getValue(), c.expected);
    }
}

TEST(AccessibleText, IsCutByUtf16UnitsWithoutSplittingACharacter)
{
    struct CutCase
    {
        const char* name;
        std::string text;
        int units;
        std::string expected;
    };
    const std::string clef = "\xF0\x9D\x84\x9E"; // U+1D11E: two UTF-16 units
    const std::string eacute = "\xC3\xA9";       // one unit, two bytes
    // Counting in UTF-16 units: the clef takes 2, so "ab" plus the clef needs 4 and is cut to "ab"
    // at 3 rather than split. Each two-byte é counts 1, so a limit of 2 keeps two of them.
    const CutCase cases[] = {
        {"short text stays", "abc", 5, "abc"},
        {"plain cut", "abcdef", 4, "abcd"},
        {"a pair that does not fit goes whole", "ab" + clef, 3, "ab"},
        {"a pair that fits stays", "ab" + clef, 4, "ab" + clef},
        {"two-byte characters count once", eacute + eacute + eacute, 2, eacute + eacute},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        String text(c.text.c_str());
        // Cuts the String in place; the test reads the result back from the same object.
        cutToUtf16Units(text, c.units);
        EXPECT_EQ(std::string(text.getValueSafe()), c.expected);
    }
}

}
