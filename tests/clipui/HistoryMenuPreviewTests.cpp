/*
 * Tests the history popup's hover preview: a highlighted row is previewed after a delay, TAB shows
 * the preview at once and cycles its views, the live row gets a transient preview, and
 * resetPreview cancels both a shown and a pending preview. RecordingPreviews, installed by the
 * base SetUp, records each request and each view cycle and deletion instead of opening windows.
 * setMenuThemeSource feeds the menu a theme the test picks, so the preview's dark flag and theme
 * mode can be checked.
 */
#include "HistoryMenuTestSupport.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainSettings.h"
#include "clipui/PopupMenuParams.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/clipboard/ClipboardWriter.h"
#include "fixtures/menu/MenuDriver.h"
#include "wnd/theme/ThemeResolution.h"

#include <string>

namespace {

// Both texts are long, so each row shows only part of its text.
constexpr char kOlder[] = "an older text that is longer than the menu shows of it in one row";
constexpr char kNewer[] = "a newer text that is longer than the menu shows of it in one row too";

ResolvedTheme g_previewTheme;

// The menu's theme source returns whatever the current case set in g_previewTheme.
ResolvedTheme previewTheme()
{
    return g_previewTheme;
}

// The variant source ignores its arguments.
int previewVariantAt(int, int, HWND)
{
    return g_previewTheme.variant;
}

// The row's lines across the whole menu window.
RECT acrossTheMenu(RECT row, const RECT& menu)
{
    // The preview is anchored across the full menu width at the row's height, so the expected
    // rectangle keeps the row's top and bottom and takes its left and right from the menu window.
    row.left = menu.left;
    row.right = menu.right;
    return row;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class HistoryMenuPreviewTest : public HistoryMenuTest
{
protected:
    void SetUp() override
    {
        HistoryMenuTest::SetUp();
        startShell();
        g_settings.addsearch = 0;
        // older is kept to compare with the entry passed to the preview; kNewer, added after it,
        // becomes the first row.
        older = addText(kOlder);
        addText(kNewer);
        setMenuThemeSource(previewTheme, previewVariantAt);
    }

    // Pumps non-key messages for up to 5 s until count preview requests are recorded, which gives
    // the delay timer time to fire.
    bool previewAsked(size_t count)
    {
        return pumpOutsideKeysUntil([this, count] { return m_previews.calls.size() >= count; }, 5000);
    }

    ClipboardEntry* older = nullptr;
    ClipboardWriter m_writer;
};

}

TEST_F(HistoryMenuPreviewTest, HighlightedRowIsPreviewedAfterTheDelayInTheMenusLookAndTabCyclesItsViews)
{
    // The clipboard matches the newest entry, so no live row appears and the rows are the newer
    // entry, then the older.
    ASSERT_NE(m_writer.writeText(kNewer), 0u);
    const ResolvedTheme looks[] = {{kThemeThemed, kVariantDark}, {kThemeClassicPalette, kVariantLight}};
    for (const ResolvedTheme& look : looks) {
        SCOPED_TRACE(look.mode);
        g_previewTheme = look;
        // A fresh recorder for each look keeps the previous case's counts from adding up.
        m_previews = RecordingPreviews();
        bool asked = false;
        RECT row = {};
        RECT menuRect = {};
        MenuDriver driver;
        // The second row (the older entry) is selected when the menu opens.
        driver.forMenu(0).run([&](HWND menu) {
            asked = previewAsked(1);
            MenuWnd::fromWindow(menu)->itemScreenRect(1, &row);
            GetWindowRect(menu, &menuRect);
            // The keys are posted, so the menu loop handles them after the callback returns: TAB
            // cycles forward, the TAB after SHIFT is expected to cycle backwards, and ESCAPE
            // closes the menu.
            PostMessageW(menu, WM_KEYDOWN, VK_TAB, 1);
            PostMessageW(menu, WM_KEYDOWN, VK_SHIFT, 1);
            PostMessageW(menu, WM_KEYDOWN, VK_TAB, 1);
            PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 1);
        });
        pressHistoryHotkey();

        ASSERT_TRUE(asked);
        // Only one preview is requested, because TAB cycles the open preview's view instead of
        // requesting another.
        ASSERT_EQ(m_previews.calls.size(), 1u);
        const PreviewCall& call = m_previews.calls[0];
        EXPECT_EQ(call.kind, "entry");
        EXPECT_EQ(call.entry, older);
        EXPECT_TRUE(sameRect(call.anchor, acrossTheMenu(row, menuRect)));
        EXPECT_EQ(call.dark, look.variant == kVariantDark);
        EXPECT_EQ(call.themeMode, look.mode);
        // A preview shown after the delay is not laid out at once.
        EXPECT_FALSE(call.layoutNow);
        EXPECT_EQ(m_previews.cycles, (std::vector<bool>{false, true}));
        // The menu's end closes the preview and forgets the highlight.
        EXPECT_EQ(m_previews.deleted, 1);
        EXPECT_EQ(m_ui->m_entrypreview, nullptr);
        EXPECT_FALSE(m_ui->m_curmenuitemhilight);
    }
}

TEST_F(HistoryMenuPreviewTest, TabShowsThePreviewAtOnceAndTheDelayDoesNotShowASecond)
{
    ASSERT_NE(m_writer.writeText(kNewer), 0u);
    size_t calls = 0;
    MenuDriver driver;
    driver.forMenu(0).key(VK_TAB).run([&](HWND menu) {
        // With TAB pressed on the opened menu, the 800 ms wait covers the delay; a single recorded
        // call shows that the delay added no second preview.
        pumpOutsideKeysUntil([] { return false; }, 800);
        calls = m_previews.calls.size();
        MenuWnd::fromWindow(menu)->close(0);
    });
    pressHistoryHotkey();

    EXPECT_EQ(calls, 1u);
    ASSERT_FALSE(m_previews.calls.empty());
    EXPECT_EQ(m_previews.calls[0].entry, older);
    EXPECT_TRUE(m_previews.calls[0].layoutNow);
    EXPECT_EQ(m_previews.deleted, 1);
}

TEST_F(HistoryMenuPreviewTest, LiveRowPreviewsWhatTheClipboardHoldsUnderItsStatus)
{
    ASSERT_NE(m_writer.writeText("copied, not recorded"), 0u);
    bool asked = false;
    MenuDriver driver;
    // UP moves the highlight onto the live row at the top.
    driver.forMenu(0).key(VK_UP).run([&](HWND menu) {
        asked = previewAsked(1);
        // TAB does nothing for the live row.
        PostMessageW(menu, WM_KEYDOWN, VK_TAB, 1);
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    pressHistoryHotkey();

    ASSERT_TRUE(asked);
    ASSERT_EQ(m_previews.calls.size(), 1u);
    const PreviewCall& call = m_previews.calls[0];
    EXPECT_EQ(call.kind, "transient");
    // The transient preview still gets an entry built from what the clipboard holds.
    ASSERT_NE(call.entry, nullptr);
    EXPECT_EQ(call.header, "Not recorded: Quibo did not record this clipboard.");
    EXPECT_TRUE(m_previews.cycles.empty());
    // After the menu ends, the transient highlight and its header are cleared.
    EXPECT_EQ(m_ui->m_transientmenuitemhilight, nullptr);
    EXPECT_TRUE(m_ui->m_transientmenuitemhilightheader.isEmpty());
}

TEST_F(HistoryMenuPreviewTest, ResetPreviewClosesItAndStopsTheDelay)
{
    const RECT anchor = {100, 100, 300, 120};
    // Arms the preview directly, without a menu, with a shared entry from the monitor.
    m_ui->armEntryPreview(g_clipboardMonitor->sharedEntryFor(older), anchor);
    ASSERT_TRUE(previewAsked(1));
    ASSERT_NE(m_ui->m_entrypreview, nullptr);
    EXPECT_TRUE(sameRect(m_previews.calls[0].anchor, anchor));

    m_ui->resetPreview();
    EXPECT_EQ(m_previews.deleted, 1);
    EXPECT_EQ(m_ui->m_entrypreview, nullptr);
    EXPECT_FALSE(m_ui->m_curmenuitemhilight);

    // Armed again and reset before the delay ran out: nothing shows.
    m_ui->armEntryPreview(g_clipboardMonitor->sharedEntryFor(older), anchor);
    m_ui->resetPreview();
    // Waits past the delay to show that the cancelled timer never fires.
    pumpOutsideKeysUntil([] { return false; }, 800);
    EXPECT_EQ(m_previews.calls.size(), 1u);
}
