/*
 * Drives the preview window that the history menu shows beside its highlighted entry, through
 * MenuDriver scripts run inside the menu loop, and through ClipPreview built directly. The tests
 * check that the window appears and is replaced as the highlight moves, that it sits beside the
 * item or menu within the work area, that TAB steps through views, and that a delayed preview of a
 * removed entry never appears. They also check how a long text is cut off, classic colours and
 * title bands, how a translucent backdrop is ordered in a recording composition, and that the
 * entry snapshot stays alive as long as the preview. SetUp installs a HostFacetEngine, an empty
 * renderer registry, a classic light menu theme and the real preview windows, and TearDown
 * restores the engine and empties the registry.
 */
#include "clipui/HistoryMenuTestSupport.h"
#include "cliphost/render/RendererLab.h"

#include "base/ScopedHandles.h"
#include "cliphost/preview/ClipPreview.h"
#include "cliphost/preview/PreviewWindows.h"
#include "cliphost/render/HostFacetEngine.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainSettings.h"
#include "clipui/PopupMenuParams.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/WindowCapture.h"
#include "fixtures/clipboard/ClipboardWriter.h"
#include "fixtures/menu/MenuDriver.h"
#include "wnd/RecordingComposition.h"
#include "wnd/Windows11Look.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuText.h"
#include "wnd/theme/ThemeResolution.h"
#include "wnd/view/PreviewGeometry.h"

#include <memory>
#include <string>

namespace {

// Both texts are longer than one menu row, so a preview shows more than the row itself.
constexpr char kOlderText[] = "an older text that is longer than the menu shows of it in one row";
constexpr char kNewerText[] = "a newer text that is longer than the menu shows of it in one row too";
// kAnchor is a 200 x 20 item rectangle that the direct ClipPreview tests use as their anchor.
const RECT kAnchor = {100, 100, 300, 120};

// windowTheme and windowVariantAt read this value once it is installed through setMenuThemeSource,
// and SetUp resets it to classic light so each test starts the same.
ResolvedTheme g_windowTheme = {kThemeClassicSystem, kVariantLight};

ResolvedTheme windowTheme()
{
    return g_windowTheme;
}

int windowVariantAt(int, int, HWND)
{
    return g_windowTheme.variant;
}

HWND previewWindowNow()
{
    // This finds the preview by its window class and gives null when no preview window exists.
    return FindWindowW(kPreviewWindowClass, nullptr);
}

RECT windowRectOf(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

// The height of one line of the preview's body font.
int bodyLineHeight(bool spacious)
{
    // The preview's own body font and size are used, so the height matches what the window lays
    // out; the font is deselected before the DC is released.
    HDC screen = GetDC(nullptr);
    int height = 0;
    {
        ScopedGdiObject<HFONT> font(createPreviewFont(screen, false, false, false, previewMetrics(spacious).bodyPoints));
        ScopedSelectObject selection(screen, font.get());
        height = measureTextLine(screen, "x", 0).cy;
    }
    ReleaseDC(nullptr, screen);
    return height;
}

std::string manyLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "WWWW line " + std::to_string(i) + "\n";
    return text;
}

class PreviewWindowTest : public HistoryMenuTest
{
protected:
    void SetUp() override
    {
        HistoryMenuTest::SetUp();
        // A lab that failed to load would make every renderer test meaningless, so the test stops
        // here.
        ASSERT_TRUE(m_lab.loaded());
        // The previous engine is kept so TearDown can put it back.
        m_previousEngine = setFacetEngine(&m_engine);
        // An empty registry and no lookup hook mean that only renderers a test offers explicitly
        // are visible.
        adoptRendererRegistry(RendererRegistry());
        setRendererLookupHook(nullptr);
        startShell();
        g_settings.addsearch = 0;
        g_windowTheme = {kThemeClassicSystem, kVariantLight};
        // The menu takes its theme and variant from g_windowTheme through these two callbacks.
        setMenuThemeSource(windowTheme, windowVariantAt);
        // The real preview windows instead of the recording ones.
        setEntryPreviewWindows(&clipPreviewWindows());
    }

    void TearDown() override
    {
        // The menu is torn down before the registry and engine it uses are replaced.
        HistoryMenuTest::TearDown();
        adoptRendererRegistry(RendererRegistry());
        setFacetEngine(m_previousEngine);
    }

    // R2 shows every text its own way in the preview: each text entry has
    // a second view.
    void offerTextView()
    {
        // Renderer 2 probes every text and returns one fixed line; once it is offered for slot 0
        // and the registry is rebuilt, each text entry gains a second view.
        LabRendererConfig prober = labRenderer(2, 1, 2);
        prober.probe = 1;
        giveText(prober, "what R2 makes of it");
        m_lab.setRenderer(2, prober);
        m_lab.offer(0, {2});
        rebuildRendererRegistry();
    }

    ClipboardWriter m_writer;
    RendererLab m_lab;

private:
    HostFacetEngine m_engine;
    FacetEngine* m_previousEngine = nullptr;
};

}

TEST_F(PreviewWindowTest, TheHighlightedEntryIsPreviewedBesideItUntilTheHighlightMoves)
{
    addText(kOlderText);
    addText(kNewerText);
    ASSERT_NE(m_writer.writeText(kNewerText), 0u);
    HWND first = nullptr;
    HWND second = nullptr;
    RECT row = {};
    RECT menuRect = {};
    RECT shown = {};
    std::wstring title;
    LONG_PTR exStyle = 0;
    // This starts true, so if the first step never runs, the not-activated check fails rather than
    // passing.
    bool activated = true;
    bool firstGone = false;
    MenuDriver driver;
    // The second row (the older entry) is highlighted when the menu opens.
    driver.forMenu(0)
        .run([&](HWND menu) {
            // Waits up to 5000 ms while still pumping messages, because the preview appears only
            // after a delay.
            pumpOutsideKeysUntil([] { return previewWindowNow() != nullptr; }, 5000);
            first = previewWindowNow();
            MenuWnd::fromWindow(menu)->itemScreenRect(1, &row);
            GetWindowRect(menu, &menuRect);
            shown = windowRectOf(first);
            wchar_t text[64] = {};
            GetWindowTextW(first, text, 64);
            title = text;
            exStyle = GetWindowLongPtrW(first, GWL_EXSTYLE);
            activated = GetForegroundWindow() == first || GetActiveWindow() == first;
        })
        .key(VK_UP)
        .run([&](HWND) {
            // The old window must already be destroyed when the highlight moves, not just hidden.
            firstGone = !IsWindow(first);
            pumpOutsideKeysUntil([] { return previewWindowNow() != nullptr; }, 5000);
            second = previewWindowNow();
        })
        .key(VK_ESCAPE);
    // The hotkey opens the menu, which runs the scripted steps in order: first look, move up, look
    // again, then Escape.
    pressHistoryHotkey();

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(title, L"QUIBO_PREVIEW");
    EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
    EXPECT_NE(exStyle & WS_EX_TOOLWINDOW, 0);
    EXPECT_FALSE(activated);
    // Beside the menu the row is in, off its frame.
    EXPECT_TRUE(shown.left == menuRect.right || shown.right == menuRect.left)
        << shown.left << " " << shown.right << " / " << menuRect.left << " " << menuRect.right;
    // The window lines up with the row's top when it fits below the row, or with its bottom when
    // it is flipped upward.
    EXPECT_TRUE(shown.top == row.top || shown.bottom == row.bottom);
    EXPECT_TRUE(firstGone);
    // The newer entry's own preview came after the highlight moved up.
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(previewWindowNow(), nullptr);
    // Closing the menu also clears the UI's pointer to the preview, not just the window.
    EXPECT_EQ(m_ui->m_entrypreview, nullptr);
}

TEST_F(PreviewWindowTest, BesideTheItemLevelWithItsTopOrOnItsLeftNearTheEdge)
{
    ClipboardEntry* entry = addText(kOlderText);
    // The work area around kAnchor bounds every placement below, and the edge cases are built from
    // it.
    const RECT work = previewWorkArea(kAnchor);
    struct Case
    {
        const char* where;
        RECT item;
        bool toTheLeft;
        bool bottomAligned;
    } const cases[] = {
        {"in the open", kAnchor, false, false},
        {"near the right edge", {work.right - 150, 300, work.right - 10, 320}, true, false},
        {"near the bottom", {200, work.bottom - 10, 400, work.bottom}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::unique_ptr<ClipPreview> preview(
            ClipPreview::fromEntry(entry, c.item, kPreviewHistoryEntry, false, kThemeClassicSystem));
        ASSERT_NE(preview, nullptr);
        const RECT shown = windowRectOf(preview->window());
        // Only 10 pixels remain right of the near-edge item, so the preview flips to end at the
        // item's left edge.
        EXPECT_EQ(c.toTheLeft ? shown.right : shown.left, c.toTheLeft ? c.item.left : c.item.right);
        // An item at the work area's bottom leaves no room below, so the preview ends level with
        // the item's bottom instead.
        EXPECT_EQ(c.bottomAligned ? shown.bottom : shown.top, c.bottomAligned ? c.item.bottom : c.item.top);
        EXPECT_TRUE(IsWindowVisible(preview->window()));
    }
}

TEST_F(PreviewWindowTest, BesideAWideMenuTheLargePreviewNarrowsInsteadOfCoveringIt)
{
    // A 3000-character line: its preview wants half the work area.
    std::string line;
    while (line.size() < 3000)
        line += "wide preview line ";
    // Repeating the phrase and then truncating gives exactly 3000 characters.
    line.resize(3000);
    addText(line);
    addText(kNewerText);
    ASSERT_NE(m_writer.writeText(kNewerText), 0u);
    const RECT work = previewWorkArea(kAnchor);
    const int workWidth = work.right - work.left;
    // Rows cut to as many characters as take two thirds of the work area:
    // the menu then leaves less room on either side than the preview wants.
    {
        ScopedScreenDC screen(GetDC(nullptr));
        const ScopedSelectObject font(screen.get(), getMenuFont(false, GetDeviceCaps(screen.get(), LOGPIXELSX)));
        int characters = 1;
        // Characters are added until the menu-font width of the prefix reaches two thirds of the
        // work area; that count becomes the menu width, so neither side of the menu has the
        // half-width the preview asks for.
        while (characters < 3000 &&
               measureMenuTextPart(screen.get(), String(line.substr(0, characters).c_str())).cx < workWidth * 2 / 3)
            ++characters;
        g_settings.menuwidth = characters;
    }
    struct Case
    {
        const char* where;
        int placement;
    } const cases[] = {
        {"menu at the top left", 1},
        {"menu at the top right", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        g_settings.popupplacement = c.placement;
        RECT menu = {};
        RECT shown = {};
        MenuDriver driver;
        // The second row (the long line) is highlighted when the menu opens.
        driver.forMenu(0).run([&](HWND window) {
            pumpOutsideKeysUntil([] { return previewWindowNow() != nullptr; }, 5000);
            GetWindowRect(window, &menu);
            shown = windowRectOf(previewWindowNow());
            // The menu is closed from inside the step after the rectangles are taken, so the test
            // needs no further keys.
            MenuWnd::fromWindow(window)->close(0);
        });
        pressHistoryHotkey();

        // If the menu were no wider than half the work area, the no-overlap check below would
        // prove nothing.
        ASSERT_GT(menu.right - menu.left, workWidth / 2) << "the menu is not wide enough to test";
        ASSERT_GT(shown.right, shown.left) << "no preview shown";
        // The preview has to sit fully on one side of the menu, narrowed if needed, and stay
        // inside the work area.
        EXPECT_TRUE(shown.right <= menu.left || shown.left >= menu.right)
            << "preview " << shown.left << ".." << shown.right << " over menu " << menu.left << ".." << menu.right;
        EXPECT_GE(shown.left, work.left);
        EXPECT_LE(shown.right, work.right);
    }
}

TEST_F(PreviewWindowTest, TabShowsTheNextViewAtOnceUnderItsName)
{
    offerTextView();
    addText(kOlderText);
    addText(kNewerText);
    ASSERT_NE(m_writer.writeText(kNewerText), 0u);
    HWND shown = nullptr;
    std::string title;
    MenuDriver driver;
    // TAB is pressed before the step runs, so the preview must already be there without any
    // pumping.
    driver.forMenu(0).key(VK_TAB).run([&](HWND menu) {
        // Nothing is awaited: TAB made it.
        shown = previewWindowNow();
        // m_entrypreview is only known by its base type here, and the title is read only when it
        // is a ClipPreview.
        auto* preview = dynamic_cast<ClipPreview*>(m_ui->m_entrypreview);
        if (preview != nullptr)
            title = preview->title().getValueSafe();
        MenuWnd::fromWindow(menu)->close(0);
    });
    pressHistoryHotkey();

    EXPECT_NE(shown, nullptr);
    // R2's view is the entry's chosen one; TAB steps on to its own text.
    EXPECT_EQ(title, "CF_UNICODETEXT");
    EXPECT_EQ(previewWindowNow(), nullptr);

    // After the delay the chosen view shows, inviting TAB.
    std::unique_ptr<ClipPreview> delayed(ClipPreview::fromEntry(g_clipboardMonitor->entryAt(1), kAnchor,
                                                                kPreviewHistoryEntry, false, kThemeClassicSystem));
    ASSERT_NE(delayed, nullptr);
    EXPECT_STREQ(delayed->title().getValueSafe(), "R2 from CF_UNICODETEXT (press TAB to see more)");
}

TEST_F(PreviewWindowTest, AnEntryRemovedBeforeTheDelayEndsGivesNoPreview)
{
    ClipboardEntry* older = addText(kOlderText);
    // The preview is armed with a shared reference, and the entry is then removed before the delay
    // ends.
    m_ui->armEntryPreview(g_clipboardMonitor->sharedEntryFor(older), kAnchor);
    g_clipboardMonitor->removeEntry(older);
    // The delay has ended once its timer is gone.
    pumpOutsideKeysUntil([] { return false; }, 800);
    EXPECT_EQ(m_ui->m_entrypreview, nullptr);
    EXPECT_EQ(previewWindowNow(), nullptr);
}

TEST_F(PreviewWindowTest, ALongTextShowsTheLinesThatFitAndContinued)
{
    ClipboardEntry* entry = addText(manyLines(3000));
    const RECT work = previewWorkArea(kAnchor);
    for (bool windows11 : {false, true}) {
        SCOPED_TRACE(windows11 ? "Windows 11" : "before Windows 11");
        // The look object is declared before the preview, so it outlives the preview and is in
        // force while the preview is built; a null pointer leaves the older look.
        std::unique_ptr<Windows11Look> look(windows11 ? new Windows11Look() : nullptr);
        std::unique_ptr<ClipPreview> preview(
            ClipPreview::fromEntry(entry, kAnchor, kPreviewHistoryEntry, false, kThemeModern));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->isSpacious(), windows11);
        const PreviewMetrics margins = previewMetrics(windows11);
        const int lineHeight = bodyLineHeight(windows11);
        const int limit = previewBodyLimit(work.bottom - work.top, 0);
        ASSERT_GT(preview->continuedIndex(), 0);
        // The lines before "continued..." fill the body; one more would
        // reach the limit.
        EXPECT_EQ(preview->continuedIndex(), (limit - 1) / lineHeight - 1);
        RECT client = {};
        GetClientRect(preview->window(), &client);
        // The client height is the shown lines plus the "continued..." line, plus top and bottom
        // margins.
        EXPECT_EQ(client.bottom, (preview->continuedIndex() + 1) * lineHeight + 2 * margins.marginY);
        // A wide text may take at most half the work area's width, plus the side margins.
        EXPECT_LE(client.right, (work.right - work.left) / 2 + 2 * margins.marginX);
    }
}

TEST_F(PreviewWindowTest, ClassicLooksPaintTheirColours)
{
    ClipboardEntry* entry = addText("WWWW WWWW\nWWWW");
    const COLORREF background = GetSysColor(COLOR_INFOBK);
    const COLORREF text = GetSysColor(COLOR_INFOTEXT);
    for (int mode : {kThemeClassicSystem, kThemeClassicPalette}) {
        SCOPED_TRACE(mode);
        std::unique_ptr<ClipPreview> body(ClipPreview::fromEntry(entry, kAnchor, kPreviewHistoryEntry, false, mode));
        ASSERT_NE(body, nullptr);
        UpdateWindow(body->window());
        WindowCapture plain(body->window());
        ASSERT_TRUE(plain.isValid());
        // Black opposite corners show the one-pixel frame.
        EXPECT_EQ(plain.at(0, 0), RGB(0, 0, 0));
        EXPECT_EQ(plain.at(plain.width() - 1, plain.height() - 1), RGB(0, 0, 0));
        // x 2 lies inside the margin, so only the background is found there.
        EXPECT_EQ(plain.at(2, plain.height() / 2), background);
        int inked = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x)
                inked += colorsClose(plain.at(x, y), text, 0x30) ? 1 : 0;
        }
        EXPECT_GT(inked, 20);
        body.reset();

        // Under a title: its band, then the rule above the body.
        std::unique_ptr<ClipPreview> titled(
            ClipPreview::fromEntryTitled(entry, kAnchor, kPreviewDirectEntry, false, mode, "Not recorded"));
        ASSERT_NE(titled, nullptr);
        ASSERT_GT(titled->titleHeight(), 0);
        UpdateWindow(titled->window());
        WindowCapture capture(titled->window());
        ASSERT_TRUE(capture.isValid());
        const int right = capture.width() - 3;
        EXPECT_EQ(capture.at(right, 2), background);
        // The row just above the body is the black rule between the title band and the body.
        EXPECT_EQ(capture.at(right, titled->titleHeight() - 1), RGB(0, 0, 0));
        EXPECT_EQ(capture.at(right, titled->titleHeight() + 2), background);
        // The titled window's height is its band plus the untitled window's height captured just
        // before.
        EXPECT_EQ(capture.height(), titled->titleHeight() + plain.height());
    }
}

TEST_F(PreviewWindowTest, ATitleWithoutEntryShowsOnlyItsBand)
{
    std::unique_ptr<ClipPreview> preview(
        ClipPreview::fromEntryTitled(nullptr, kAnchor, kPreviewDirectEntry, false, kThemeClassicSystem, "Empty"));
    ASSERT_NE(preview, nullptr);
    RECT client = {};
    GetClientRect(preview->window(), &client);
    EXPECT_EQ(client.bottom, preview->titleHeight());
    // With neither entry nor title there is nothing to show, so no preview is created.
    EXPECT_EQ(ClipPreview::fromEntryTitled(nullptr, kAnchor, kPreviewDirectEntry, false, kThemeClassicSystem, ""),
              nullptr);
}

TEST_F(PreviewWindowTest, TheModernLookShowsOverABackdropWhereTheGateAllowsIt)
{
    ClipboardEntry* entry = addText("WWWW WWWW");
    TranslucentMachine machine;
    RecordingComposition& composition = machine.composition;
    // Translucency is turned on in the settings, and TranslucentMachine provides a composition
    // that records every call into a log.
    g_settings.translucentmenus = 1;
    {
        std::unique_ptr<ClipPreview> preview(
            ClipPreview::fromEntry(entry, kAnchor, kPreviewHistoryEntry, true, kThemeModern));
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->hasBackdrop());
        RECT client = {};
        GetClientRect(preview->window(), &client);
        const std::string created =
            "create " + std::to_string(client.right) + "x" + std::to_string(client.bottom) + " dark";
        // Cloaked until its first frame is painted onto the backdrop.
        const size_t create = composition.indexOf(created);
        const size_t cloak = composition.indexOf("attr 13=1");
        const size_t paint = composition.indexOf("paint " + std::to_string(client.right) + "x" +
                                                 std::to_string(client.bottom));
        const size_t uncloak = composition.indexOf("attr 13=0");
        EXPECT_LT(create, cloak);
        EXPECT_LT(cloak, paint);
        EXPECT_LT(paint, uncloak);
        EXPECT_LT(uncloak, composition.log.size());
        // The text is drawn opaque over the translucent body.
        size_t opaque = 0;
        for (DWORD pixel : composition.pixels)
            opaque += (pixel >> 24) == 0xFF ? 1 : 0;
        EXPECT_GT(opaque, 0u);
    }
    // The backdrop is torn down while its window still exists, at the end of the scope above.
    EXPECT_TRUE(composition.has("destroy, window alive"));

    // Any no of the gate gives an opaque window.
    composition.log.clear();
    g_settings.translucentmenus = 0;
    std::unique_ptr<ClipPreview> opaque(ClipPreview::fromEntry(entry, kAnchor, kPreviewHistoryEntry, true, kThemeModern));
    ASSERT_NE(opaque, nullptr);
    EXPECT_FALSE(opaque->hasBackdrop());
    // With translucency turned off in the settings, no backdrop surface is created at all.
    EXPECT_FALSE(composition.hasPrefix("create"));
}

TEST_F(PreviewWindowTest, TheEntrySnapshotLivesAsLongAsThePreview)
{
    ClipboardEntry* entry = addText(kOlderText);
    const int before = g_clipboardMonitor->openSnapshotCount();
    // A raw pointer is used because the preview has to be deleted at a chosen point to observe the
    // snapshot count drop.
    auto* preview = ClipPreview::fromEntry(entry, kAnchor, kPreviewHistoryEntry, false, kThemeClassicSystem);
    ASSERT_NE(preview, nullptr);
    // Creating the preview opens exactly one snapshot of the entry.
    EXPECT_EQ(g_clipboardMonitor->openSnapshotCount(), before + 1);
    // The entry leaves the history; the preview still shows what it took.
    g_clipboardMonitor->removeEntry(entry);
    // The preview reads its own snapshot, which keeps the text after the history drops the entry.
    EXPECT_EQ(preview->entry()->viewText().getValueSafe(), std::string(kOlderText));
    UpdateWindow(preview->window());
    // A new preview of an entry no longer in the history shows nothing.
    EXPECT_EQ(ClipPreview::fromEntry(entry, kAnchor, kPreviewHistoryEntry, false, kThemeClassicSystem), nullptr);
    delete preview;
    // Deleting the preview closes its snapshot, and the count goes back to where it was before.
    EXPECT_EQ(g_clipboardMonitor->openSnapshotCount(), before);
}
