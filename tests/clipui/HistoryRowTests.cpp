#include "HistoryMenuTestSupport.h"

#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/HistoryItemLabel.h"
#include "clipui/HistoryMenuHost.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/PluginMenuHooks.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/diagnostics/PayloadDiagnostics.h"
#include "fixtures/clipboard/ClipboardWriter.h"
#include "fixtures/clipmon/MixedHistory.h"
#include "fixtures/menu/MenuDriver.h"
#include "liveclipboard/LiveCaptureResult.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/theme/ThemeResolution.h"

#include <string>
#include <vector>

namespace {

uint64_t payloadReloads(const PayloadDiagnostics& diagnostics)
{
    uint64_t total = 0;
    for (const PayloadReloadRow& row : diagnostics.counts().reloads)
        total += row.attempts;
    return total;
}

// Counts the payload reloads at the return of the first WM_PAINT of the
// popup's window.
struct FirstPaintWatch
{
    static inline WNDPROC original = nullptr;
    static inline const PayloadDiagnostics* diagnostics = nullptr;
    static inline bool painted = false;
    static inline uint64_t reloads = 0;

    static void subclass(HWND menu)
    {
        painted = false;
        original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(menu, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FirstPaintWatch::windowProc)));
    }

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const LRESULT result = CallWindowProcW(original, window, message, wParam, lParam);
        if (message == WM_PAINT && !painted) {
            painted = true;
            reloads = payloadReloads(*diagnostics);
        }
        return result;
    }
};

class HistoryRowTest : public HistoryMenuTest
{
protected:
    void SetUp() override
    {
        HistoryMenuTest::SetUp();
        setPayloadDiagnostics(&m_diagnostics);
        FirstPaintWatch::diagnostics = &m_diagnostics;
    }
    void TearDown() override
    {
        HistoryMenuTest::TearDown();
        setPayloadDiagnostics(nullptr);
    }

    // Deletes PREFIX of the long texts of a history in the folders, as a
    // crash between two writes leaves it: their cached views need repair.
    // The newest first.
    std::vector<std::string> makeLongTextsStale()
    {
        captureSettings().historySize = 1024;
        std::vector<std::string> folders;
        {
            ClipboardMonitor reader;
            reader.loadHistory(false, nullptr, nullptr);
            for (int i = 0; i < reader.entryCount(); ++i) {
                ClipboardEntry* entry = reader.entryAt(i);
                if (entry->typeCode() == TextEntryType && entry->isLargePayload())
                    folders.emplace_back(entry->folderPath.getValueSafe());
            }
        }
        captureSettings() = CaptureSettings();
        for (const std::string& folder : folders)
            DeleteFileW(toWidePath(folder + "\\PREFIX").c_str());
        return folders;
    }

    static std::wstring toWidePath(const std::string& utf8)
    {
        std::wstring wide(utf8.size(), L'\0');
        wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()),
                                                            wide.data(), static_cast<int>(wide.size()))));
        return wide;
    }

    PayloadDiagnostics m_diagnostics;
    ClipboardWriter m_writer;
};

// A row as the host draws it into a 32-bit bitmap whose DC holds, before
// the host draws, a TrueType font twice the menu font's size and bold (as
// the menu window's DC holds one of its own under Wine).
class DrawnRow
{
public:
    DrawnRow(QuiboHistoryMenuHost& host, MenuItem* item, int width, int height, int dpi)
        : m_width(width), m_height(height)
    {
        m_dc.reset(CreateCompatibleDC(nullptr));
        void* bits = nullptr;
        m_bitmap.reset(createTopDownDibSection(width, height, &bits));
        if (!m_dc || !m_bitmap)
            return;
        m_pixels = static_cast<const uint32_t*>(bits);
        const ScopedSelectObject bitmap(m_dc.get(), m_bitmap.get());
        LOGFONTW other = {};
        GetObjectW(getMenuFont(false, dpi), sizeof(other), &other);
        other.lfHeight *= 2;
        other.lfWeight = FW_BOLD;
        other.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        ScopedGdiObject<HFONT> font(CreateFontIndirectW(&other));
        const ScopedSelectObject selected(m_dc.get(), font.get());
        TEXTMETRICW metrics = {};
        m_foreignTrueType = GetTextMetricsW(m_dc.get(), &metrics) && (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0 &&
                            metrics.tmWeight >= FW_BOLD;
        const RECT rect = {0, 0, width, height};
        host.drawItem(item, m_dc.get(), &rect, 0, dpi);
        GdiFlush();
    }

    bool drawn() const { return m_pixels != nullptr; }
    bool dcHeldAnotherTrueTypeFont() const { return m_foreignTrueType; }

    // Text was drawn in the column: a pixel of it differs from the row's
    // background at the top of the column, where no text reaches.
    bool inked(int x) const
    {
        for (int y = 1; y < m_height; ++y) {
            if (pixel(x, y) != pixel(x, 0))
                return true;
        }
        return false;
    }
    // The first and the last column with text in [from, to); -1 when none.
    int firstInk(int from, int to) const
    {
        for (int x = std::max(from, 0); x < std::min(to, m_width); ++x) {
            if (inked(x))
                return x;
        }
        return -1;
    }
    int lastInk(int from, int to) const
    {
        for (int x = std::min(to, m_width) - 1; x >= std::max(from, 0); --x) {
            if (inked(x))
                return x;
        }
        return -1;
    }
    // The columns [from, from + count) show what the other row shows at
    // [otherFrom, otherFrom + count).
    bool sameColumns(int from, const DrawnRow& other, int otherFrom, int count) const
    {
        for (int x = 0; x < count; ++x) {
            for (int y = 0; y < std::min(m_height, other.m_height); ++y) {
                if (pixel(from + x, y) != other.pixel(otherFrom + x, y))
                    return false;
            }
        }
        return true;
    }

private:
    uint32_t pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x] & 0xFFFFFFu; }

    int m_width;
    int m_height;
    ScopedMemoryDC m_dc;
    ScopedGdiObject<HBITMAP> m_bitmap;
    const uint32_t* m_pixels = nullptr;
    bool m_foreignTrueType = false;
};

// Plug-in menus whose one item, CMD_FIRST_PLUGIN_ITEM, shows an entry a
// plug-in hosts; installed for the object's life.
class OneHostedEntryItem : public PluginMenuHooks
{
public:
    explicit OneHostedEntryItem(std::shared_ptr<ClipboardEntry> entry)
        : m_entry(std::move(entry)), m_previous(setPluginMenuHooks(this))
    {
    }
    ~OneHostedEntryItem() override { setPluginMenuHooks(m_previous); }
    OneHostedEntryItem(const OneHostedEntryItem&) = delete;
    OneHostedEntryItem& operator=(const OneHostedEntryItem&) = delete;

    bool entryItem(int commandId, std::shared_ptr<ClipboardEntry>* entry) override
    {
        if (commandId != CMD_FIRST_PLUGIN_ITEM)
            return false;
        *entry = m_entry;
        return true;
    }

private:
    std::shared_ptr<ClipboardEntry> m_entry;
    PluginMenuHooks* m_previous;
};

// A row measured, then drawn at that width and, for comparison, wider.
struct RowCase
{
    const char* name;
    uint32_t id;
    const char* text;
    uint32_t flags;
    int dpi;
    // The row has a number in the accelerator column.
    bool numbered;
};

void checkRowDrawnAsMeasured(QuiboHistoryMenuHost& host, MenuItem* item, const RowCase& c)
{
    int width = 0;
    int height = 0;
    host.measureItem(item, &width, &height, c.dpi);
    ASSERT_GT(width, 0);
    ScopedScreenDC screen(GetDC(nullptr));
    MenuItemMetrics m;
    getMenuItemMetrics(screen.get(), &m, c.dpi);
    const int column = c.numbered ? host.acceleratorColumnWidth(c.dpi) : 0;
    const int textWidth = width - m.checkColumnWidth - m.textPadding - m.arrowColumnWidth - column;
    const int left = m.checkColumnWidth + m.textPadding;

    // Wider than measured, as in a menu with a wider row: the label ends
    // where its measured width does and the number stays in its column.
    const int extra = width / 2;
    const DrawnRow wide(host, item, width + extra, height, c.dpi);
    ASSERT_TRUE(wide.drawn());
    ASSERT_TRUE(wide.dcHeldAnotherTrueTypeFont());
    const int wideRight = width + extra - m.arrowColumnWidth;
    const int split = left + textWidth + extra / 2;
    const int labelEnd = wide.lastInk(left, split) + 1;
    EXPECT_LE(labelEnd, left + textWidth) << "the label is wider than measured";
    // The last glyph's ink may stop short of its advance by a pixel or two.
    EXPECT_GE(labelEnd, left + textWidth - c.dpi / 32) << "the label is narrower than measured";
    const int numberStart = wide.firstInk(split, wideRight);
    if (c.numbered) {
        EXPECT_GE(numberStart, wideRight - column) << "the number is wider than its column";
        EXPECT_NE(numberStart, -1);
    } else {
        EXPECT_EQ(numberStart, -1) << "a number where there is none";
    }

    // At its measured width, as the widest row of a menu: label and number
    // as when wider, neither drawn over the other.
    const DrawnRow exact(host, item, width, height, c.dpi);
    ASSERT_TRUE(exact.drawn());
    const int exactRight = width - m.arrowColumnWidth;
    EXPECT_TRUE(exact.sameColumns(0, wide, 0, exactRight - column)) << "the label, cut or overdrawn";
    EXPECT_TRUE(exact.sameColumns(exactRight - column, wide, wideRight - column, column))
        << "the number, overdrawn";
    if (c.numbered) {
        // The widest label reads apart from its number.
        const int exactLabelEnd = exact.lastInk(left, exactRight - column) + 1;
        const int exactNumberStart = exact.firstInk(exactRight - column, exactRight);
        EXPECT_GE(exactNumberStart - exactLabelEnd, c.dpi / 24) << "the label runs into its number";
    }
}

}

TEST(HistoryPicture, SizeFollowsTheSettingsAndTheProposedHeight)
{
    struct Case
    {
        int width, height, proposed;
        SIZE expected;
    };
    const Case cases[] = {
        // Cut to "menuwidthgfx", the height following the aspect.
        {1000, 100, 0, {512, 51}},
        {1000, 100, 60, {512, 60}},
        // As high as "menuheightgfx" + 2 from that height on.
        {64, 64, 0, {66, 66}},
        {300, 200, 0, {99, 66}},
        // Lower pictures keep their height, at least the proposed one.
        {100, 32, 0, {100, 32}},
        {100, 32, 40, {125, 40}},
        {0, 32, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " proposed " << c.proposed);
        const SIZE size = historyPictureSize(c.width, c.height, c.proposed, 512, 64);
        EXPECT_EQ(size.cx, c.expected.cx);
        EXPECT_EQ(size.cy, c.expected.cy);
    }
}

TEST_F(HistoryRowTest, PictureRowOfAWidePictureMeasures512By51)
{
    startShell();
    g_settings.usegfxmenu = 1;
    g_settings.menuwidthgfx = 512;
    g_settings.menuheightgfx = 64;
    const std::vector<uint32_t> pixels(1000 * 100, 0xFF336699u);
    ClipboardEntry* entry =
        g_clipboardMonitor->insertEntryOwned(new ClipboardBitmapEntry(1000, 100, pixels.data()), 0, false);
    MenuModel model;
    MenuItem* row = model.appendOwnerDrawnItem(CMD_FIRST_HISTORY_ENTRY, "Bitmap - 1000x100\t(&1)", 64, entry->id);

    QuiboHistoryMenuHost host(m_ui, nullptr, 1);
    int width = 0;
    int height = 0;
    host.measureItem(row, &width, &height, 96);

    ScopedScreenDC screen(GetDC(nullptr));
    MenuItemMetrics m;
    getMenuItemMetrics(screen.get(), &m, 96);
    const int gutters = m.checkColumnWidth + m.textPadding + m.arrowColumnWidth;
    EXPECT_EQ(width - gutters - host.acceleratorColumnWidth(96), 512);
    EXPECT_EQ(height, std::max(51 + 2 * m.verticalPadding, m.itemHeight));

    // As text, the same row is one line high.
    g_settings.usegfxmenu = 0;
    host.measureItem(row, &width, &height, 96);
    EXPECT_LT(height, 51);
}

TEST_F(HistoryRowTest, StatusSuffixTellsAPendingRepairAndAMissingView)
{
    useFolders();
    writeFolderHistory(8);
    makeLongTextsStale();
    startShell();
    // Newest first: a short text, then a long one whose PREFIX is gone.
    ASSERT_EQ(g_clipboardMonitor->entryCount(), 8);
    ClipboardEntry* fresh = g_clipboardMonitor->entryAt(0);
    ClipboardEntry* stale = g_clipboardMonitor->entryAt(1);
    ASSERT_TRUE(stale->isLargePayload());
    EXPECT_STREQ(entryViewStatusSuffix(fresh), "");
    EXPECT_STREQ(entryViewStatusSuffix(stale), " (view repair pending...)");
    // No view, as when one could not be built; the entry gets it back for
    // the rest of its life.
    const std::shared_ptr<ResidentViewState> view = std::move(fresh->viewState);
    EXPECT_STREQ(entryViewStatusSuffix(fresh), " (view unavailable)");
    fresh->viewState = view;
}

TEST_F(HistoryRowTest, FirstStaleRowIsRepairedOnceTheMenuIsOnScreenAndOnlyThatOne)
{
    useFolders();
    writeFolderHistory(8);
    ASSERT_EQ(makeLongTextsStale().size(), 2u);
    startShell();
    ASSERT_NE(m_writer.writeText(mixedHistoryNewestText(8)), 0u);
    ASSERT_EQ(g_clipboardMonitor->entryCount(), 8);
    ClipboardEntry* first = g_clipboardMonitor->entryAt(1);
    ClipboardEntry* last = g_clipboardMonitor->entryAt(7);
    ASSERT_TRUE(first->needsCacheRepair());
    ASSERT_TRUE(last->needsCacheRepair());

    std::vector<std::string> texts;
    MenuDriver driver;
    driver.whenCreated(FirstPaintWatch::subclass);
    driver.forMenu(0).run([&](HWND menu) {
        pumpOutsideKeysUntil([first] { return !first->needsCacheRepair(); }, 5000);
        // Long enough for a second repair, were there one.
        pumpOutsideKeysUntil([] { return false; }, 300);
        texts = rowTexts(*MenuWnd::fromWindow(menu)->model());
        MenuWnd::fromWindow(menu)->close(0);
    });
    const uint64_t before = payloadReloads(m_diagnostics);
    pressHistoryHotkey();

    ASSERT_TRUE(FirstPaintWatch::painted);
    EXPECT_EQ(FirstPaintWatch::reloads, before) << "the repair read a payload before the menu was on screen";
    EXPECT_GT(payloadReloads(m_diagnostics), before);
    EXPECT_FALSE(first->needsCacheRepair());
    EXPECT_TRUE(last->needsCacheRepair());
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[1].find("(view repair pending...)"), std::string::npos) << texts[1];
    EXPECT_NE(texts[1].find("\t(&2)"), std::string::npos) << texts[1];
    EXPECT_NE(texts[7].find(" (view repair pending...)\t(&8)"), std::string::npos) << texts[7];
}

TEST_F(HistoryRowTest, TrayMenusRepairTheirFirstStaleRowLikeThePopup)
{
    useFolders();
    writeFolderHistory(8);
    ASSERT_EQ(makeLongTextsStale().size(), 2u);
    startShell();
    struct Case
    {
        const char* menu;
        LPARAM click;
        // The menu window the rows are in: the left click's own, or the
        // right click's "Clipboard &History", opened from its first item.
        int rowsMenu;
    } const cases[] = {
        {"left-click menu", WM_LBUTTONUP, 0},
        {"tray menu's history submenu", WM_RBUTTONUP, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        ClipboardEntry* stale = nullptr;
        for (int i = 0; i < g_clipboardMonitor->entryCount() && stale == nullptr; ++i) {
            if (g_clipboardMonitor->entryAt(i)->needsCacheRepair())
                stale = g_clipboardMonitor->entryAt(i);
        }
        ASSERT_NE(stale, nullptr);
        std::string row;
        MenuDriver driver;
        if (c.rowsMenu == 1)
            driver.forMenu(0).key(VK_DOWN).key(VK_RIGHT);
        driver.forMenu(c.rowsMenu).run([&](HWND menu) {
            pumpOutsideKeysUntil([stale] { return !stale->needsCacheRepair(); }, 5000);
            const MenuModel& model = *MenuWnd::fromWindow(menu)->model();
            const MenuItem* item = model.findById(static_cast<uint32_t>(
                CMD_FIRST_HISTORY_ENTRY + historyIndexOfEntryId(stale->id)));
            row = item != nullptr ? item->text.getValueSafe() : "<no row>";
            MenuWnd::fromWindow(menu)->close(0);
        });
        SendMessageW(g_hwnd, MSG_TRAY, 0, c.click);

        EXPECT_FALSE(driver.watchdogFired());
        EXPECT_FALSE(stale->needsCacheRepair());
        EXPECT_EQ(row.find("(view repair pending...)"), std::string::npos) << row;
        EXPECT_NE(row.find("\t("), std::string::npos) << row;
    }
}

TEST_F(HistoryRowTest, PopupOver1024EntriesFromFoldersReadsNoPayloadBeforeItsFirstPaint)
{
    useFolders();
    writeFolderHistory(1024);
    startShell();
    ASSERT_EQ(g_clipboardMonitor->entryCount(), 1024);
    g_settings.usegfxmenu = 1;
    // Only history rows: no search item, and the clipboard holds the newest
    // entry (no live row).
    g_settings.addsearch = 0;
    ASSERT_NE(m_writer.writeText(mixedHistoryNewestText(1024)), 0u);

    uint32_t highest = 0;
    int rows = 0;
    MenuDriver driver;
    driver.whenCreated(FirstPaintWatch::subclass);
    driver.forMenu(0).run([&](HWND menu) {
        pumpOutsideKeysUntil([] { return FirstPaintWatch::painted; }, 20000);
        const MenuModel& model = *MenuWnd::fromWindow(menu)->model();
        for (int i = 0; i < model.count(); ++i)
            highest = std::max(highest, model.itemAt(i)->id);
        rows = static_cast<int>(rowTexts(model).size());
        MenuWnd::fromWindow(menu)->close(0);
    });
    const uint64_t before = payloadReloads(m_diagnostics);
    pressHistoryHotkey();

    ASSERT_TRUE(FirstPaintWatch::painted);
    EXPECT_EQ(FirstPaintWatch::reloads, before);
    EXPECT_EQ(rows, 1024);
    EXPECT_LE(highest, static_cast<uint32_t>(CMD_LAST_HISTORY_ENTRY));
}

TEST_F(HistoryRowTest, RowsAreDrawnInTheFontTheyWereMeasuredInWhateverFontTheDcHolds)
{
    startShell();
    g_settings.usegfxmenu = 0;
    ClipboardEntry* entry = addText("burst entry number 12");
    const MenuAppearance classic = {static_cast<uint32_t>(kThemeClassicPalette), 1, true, false};
    const ScopedMenuAppearance appearance(classic);
    LiveCaptureResult live;
    live.state = LiveNotRecorded;
    // Nine rows: the column is measured for one digit, as wide as each
    // row's own number, so nothing but the column's gap keeps them apart.
    QuiboHistoryMenuHost host(m_ui, &live, 9);

    const RowCase cases[] = {
        {"history row", CMD_FIRST_HISTORY_ENTRY, "burst entry number 12\t(&1)", kMenuItemOwnAlpha, 96, true},
        {"history row", CMD_FIRST_HISTORY_ENTRY, "burst entry number 12\t(&1)", kMenuItemOwnAlpha, 144, true},
        {"live row", CMD_LIVE_CLIPBOARD, "System Clipboard (unrecorded)\t(&0)",
         kMenuItemOwnAlpha | kMenuItemRadio | kMenuItemChecked, 96, true},
        {"live row", CMD_LIVE_CLIPBOARD, "System Clipboard (unrecorded)\t(&0)",
         kMenuItemOwnAlpha | kMenuItemRadio | kMenuItemChecked, 144, true},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.dpi << " dpi");
        MenuModel model;
        MenuItem* item = model.appendOwnerDrawnItem(c.id, c.text, c.flags, entry->id);
        checkRowDrawnAsMeasured(host, item, c);
    }
}

TEST_F(HistoryRowTest, AHostedEntryRowHasNoNumberColumn)
{
    startShell();
    g_settings.usegfxmenu = 0;
    // An entry of the history stands in for one a plug-in hosts: the host
    // draws both from the entry alone.
    ClipboardEntry* entry = addText("hosted by a plug-in");
    const OneHostedEntryItem hooks(g_clipboardMonitor->sharedEntryFor(entry));
    const MenuAppearance classic = {static_cast<uint32_t>(kThemeClassicPalette), 1, true, false};
    const ScopedMenuAppearance appearance(classic);
    QuiboHistoryMenuHost host(m_ui, nullptr, 12);

    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        const RowCase c = {"hosted entry row", CMD_FIRST_PLUGIN_ITEM, "hosted by a plug-in", kMenuItemOwnAlpha, dpi, false};
        MenuModel model;
        MenuItem* item = model.appendOwnerDrawnItem(c.id, c.text, c.flags);
        checkRowDrawnAsMeasured(host, item, c);
    }
}
