/*
 * Tests the preview's size and placement arithmetic, its text splitting and measuring, its fonts
 * and the capture-exclusion helper. The geometry cases are plain numbers. Text is measured on the
 * screen DC with the preview font selected through PreviewFontDc, so widths depend on the
 * installed font and are only compared with each other. The affinity test routes
 * setExcludedFromCapture through recordAffinity, which logs each request into g_affinities and
 * refuses exclusion unless g_acceptExclusion is set, and it restores the system setter before it
 * ends.
 */
#include "base/ScopedHandles.h"
#include "wnd/DisplayAffinity.h"
#include "wnd/view/PreviewGeometry.h"
#include "wnd/view/PreviewText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Splits the text with splitLinesMarked and copies the resulting Strings into std::string, so
// whole cases can be compared with EXPECT_EQ.
std::vector<std::string> linesOf(const char* text, bool marks)
{
    std::vector<String> lines;
    splitLinesMarked(text, lines, marks);
    std::vector<std::string> out;
    for (const String& line : lines)
        out.emplace_back(line.getValueSafe());
    return out;
}

// The screen DC with the preview's body font selected.
class PreviewFontDc
{
public:
    // m_dc is declared before m_font, so the DC is already fetched when createPreviewFont uses it.
    PreviewFontDc() : m_dc(GetDC(nullptr)), m_font(createPreviewFont(m_dc, false, false, false, 8))
    {
        m_selection = ScopedSelectObject(m_dc, m_font.get());
    }
    ~PreviewFontDc()
    {
        // The font is deselected before the DC is released, so m_font, destroyed after this body,
        // is no longer selected into any DC.
        m_selection.reset();
        ReleaseDC(nullptr, m_dc);
    }
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
    ScopedGdiObject<HFONT> m_font;
    ScopedSelectObject m_selection;
};

// Every affinity passed to the fake setter, in order; each affinity check clears it first.
std::vector<DWORD> g_affinities;
bool g_acceptExclusion = false;

bool recordAffinity(HWND, DWORD affinity)
{
    g_affinities.push_back(affinity);
    // Accepts every affinity except capture exclusion, which it accepts only while
    // g_acceptExclusion is set.
    return affinity != kAffinityExcludeCapture || g_acceptExclusion;
}

}

TEST(PreviewGeometry, PictureBoxKeepsTheAspectInSinglePrecision)
{
    struct Case
    {
        int width, height, widest, limit;
        LONG boxWidth, boxHeight;
    } const cases[] = {
        // Half of a 1920-wide work area, the aspect kept.
        {4000, 100, 960, 810, 960, 24},
        // 1 / 7 in single precision times 1 is just below 1/7 of 7.
        {1, 7, 960, 810, 1, 6},
        // Never larger than the picture, nor higher than the limit.
        {200, 100, 960, 810, 200, 100},
        {500, 1000, 960, 500, 250, 500},
        // A picture without height counts as square.
        {50, 0, 960, 810, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // 4000×100 in a 960 box gives 960 / 4000 × 100 = 24 high. For 500×1000 under a limit of
        // 500, the height is 500 and the width follows the aspect to 250.
        const SIZE box = previewPictureBox(c.width, c.height, c.widest, c.limit);
        EXPECT_EQ(box.cx, c.boxWidth);
        EXPECT_EQ(box.cy, c.boxHeight);
    }
}

TEST(PreviewGeometry, BodyLimitIsThreeQuartersOfTheWorkAreaLessTheTitle)
{
    // 1000 × 3 / 4 − 20 = 730; for 10 − 40 the result would be negative and is raised to 1.
    EXPECT_EQ(previewBodyLimit(1000, 0), 750);
    EXPECT_EQ(previewBodyLimit(1000, 20), 730);
    EXPECT_EQ(previewBodyLimit(10, 40), 1);
}

TEST(PreviewGeometry, PlacementBesideTheMenuNeverCoversIt)
{
    const RECT work = {0, 0, 1280, 1000};
    const RECT secondMonitor = {1280, 0, 2560, 1000};
    struct Case
    {
        const char* name;
        // The highlighted item's lines across its whole menu.
        RECT menu;
        SIZE preview;
        RECT work;
        RECT placed;
    } const cases[] = {
        {"right of the menu, level with the item's top", {100, 200, 300, 220}, {400, 300}, work, {300, 200, 700, 500}},
        {"near the right edge it opens to the left", {900, 200, 1100, 220}, {400, 300}, work, {500, 200, 900, 500}},
        {"near the bottom the bottoms align", {100, 900, 300, 920}, {400, 300}, work, {300, 620, 700, 920}},
        {"never above the work area", {100, 10, 300, 30}, {400, 1200}, work, {300, 0, 700, 1200}},
        // Fitting neither side, it takes the side with more room, as wide as
        // that room.
        {"a wide menu on the left: its right, narrowed", {100, 200, 1000, 220}, {640, 300}, work,
         {1000, 200, 1280, 500}},
        {"a wide menu on the right: its left, narrowed", {380, 200, 1270, 220}, {640, 300}, work,
         {0, 200, 380, 500}},
        {"a large preview beside a menu in the middle", {500, 200, 700, 220}, {960, 300}, work,
         {700, 200, 1280, 500}},
        {"equal room keeps the right", {440, 200, 840, 220}, {640, 300}, work, {840, 200, 1280, 500}},
        {"a menu as wide as the work area leaves no room", {0, 200, 1280, 220}, {640, 300}, work,
         {1280, 200, 1280, 500}},
        {"the room is measured on the menu's own monitor", {1300, 200, 2000, 220}, {900, 300}, secondMonitor,
         {2000, 200, 2560, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Near the right edge, 1100 + 400 passes 1280, so the preview opens left: 900 − 400 = 500.
        // In the middle case the right has 580 of room and the left 500, so it goes right,
        // narrowed to 580.
        const RECT placed = placePreviewBeside(c.menu, c.preview, c.work);
        EXPECT_EQ(placed.left, c.placed.left);
        EXPECT_EQ(placed.top, c.placed.top);
        EXPECT_EQ(placed.right, c.placed.right);
        EXPECT_EQ(placed.bottom, c.placed.bottom);
        // Beside the menu, never over it, and within the work area across.
        EXPECT_TRUE(placed.right <= c.menu.left || placed.left >= c.menu.right);
        // Only the horizontal extent is bounded here; the tall case shows the bottom may pass the
        // work area.
        EXPECT_GE(placed.left, c.work.left);
        EXPECT_LE(placed.right, c.work.right);
    }
}

TEST(PreviewText, LinesSplitWithAndWithoutWhitespaceMarks)
{
    struct Case
    {
        const char* text;
        bool marks;
        std::vector<std::string> lines;
    } const cases[] = {
        {"a b\tc\nnext", true, {"a\xC2\xB7" "b\xE2\x86\x92" "c\xC2\xB6", "next"}},
        {"a b\tc\nnext", false, {"a b    c", "next"}},
        // CR, LF and CR LF end lines; a final break gives no empty line.
        {"one\r\ntwo\rthree\n", false, {"one", "two", "three"}},
        {"one\r\ntwo\n", true, {"one\xC2\xB6", "two\xC2\xB6"}},
        {"\n\nx", false, {"", "", "x"}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // With marks, a space, a tab and each line break become visible mark characters, and a
        // last line without a break gets none. Without marks, a tab becomes four blanks, as in "a
        // b" + 4 blanks + "c".
        EXPECT_EQ(linesOf(c.text, c.marks), c.lines);
    }
    // A capped reader cuts a long line at a character boundary and goes on
    // with the next line.
    PreviewLineReader reader("ab\xE2\x82\xAC" "cd\nnext", true, 4);
    String line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_STREQ(line.getValueSafe(), "ab");
    ASSERT_TRUE(reader.next(line));
    EXPECT_STREQ(line.getValueSafe(), "next");
    EXPECT_FALSE(reader.next(line));
    // The length is not a byte count: the second line has 10 bytes, yet the longest length is 6.
    EXPECT_EQ(longestLineLength("ab\n\xE2\x82\xAC\xF0\x9F\x98\x80xyz\n"), 6);
}

TEST(PreviewText, EmptyLineIsOneBlankHighAndNoWidth)
{
    PreviewFontDc dc;
    // An empty line measures 0 wide but as high as a blank, so it still takes one row.
    const SIZE empty = measureTextLine(dc.get(), "", 0);
    const SIZE blank = measureTextLine(dc.get(), " ", 0);
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, blank.cy);
    // Confirms that widths come from the selected font: four W's measure wider than one.
    EXPECT_GT(measureTextLine(dc.get(), "WWWW", 0).cx, measureTextLine(dc.get(), "W", 0).cx);
}

TEST(PreviewText, BlockStopsAtTheLineThatReachesTheLimit)
{
    PreviewFontDc dc;
    const int lineHeight = measureTextLine(dc.get(), "x", 0).cy;
    ASSERT_GT(lineHeight, 0);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\n";

    // Room for 10 lines and a bit: the eleventh reaches the limit, so the
    // tenth becomes "continued...".
    PreviewTextBlock block = measurePreviewLines(dc.get(), text.c_str(), false, lineHeight * 10 + 1, 0);
    EXPECT_EQ(block.continuedIndex, 9);
    EXPECT_EQ(block.height, lineHeight * 10);

    // With room for 100 lines, all 40 fit, so no line is continued and the height is 40 line
    // heights.
    block = measurePreviewLines(dc.get(), text.c_str(), false, lineHeight * 100, 0);
    EXPECT_EQ(block.continuedIndex, -1);
    EXPECT_EQ(block.height, lineHeight * 40);
    EXPECT_EQ(block.width, measureTextLine(dc.get(), "line 39", 0).cx);
}

TEST(PreviewText, HugeTextsMeasureOnlyWhatTheRoomShows)
{
    PreviewFontDc dc;
    const int lineHeight = measureTextLine(dc.get(), "x", 0).cy;
    const std::string oneLine(10 * 1024 * 1024, 'x');
    // The last argument, 960, bounds the measured width. The 10 MiB line is measured in pieces,
    // and measuring stops after the piece that passes 960.
    const PreviewTextBlock wide = measurePreviewLines(dc.get(), oneLine.c_str(), false, lineHeight * 30, 960);
    EXPECT_EQ(wide.continuedIndex, -1);
    EXPECT_EQ(wide.height, lineHeight);
    // One chunk past the widest allowed, not the whole line's width.
    EXPECT_GT(wide.width, 960);
    EXPECT_LE(wide.width, 960 + measureTextLine(dc.get(), std::string(8192, 'x').c_str(), 0).cx);

    std::string manyLines;
    manyLines.reserve(10 * 1024 * 1024);
    while (manyLines.size() < 10 * 1024 * 1024)
        manyLines += "a short line\n";
    const PreviewTextBlock tall = measurePreviewLines(dc.get(), manyLines.c_str(), true, lineHeight * 30, 960);
    EXPECT_EQ(tall.continuedIndex, 28);

    // The drawn start of a huge line is only what fills the width.
    int bytes = 0;
    const std::wstring start = previewLineForWidth(dc.get(), oneLine.c_str(), 960, &bytes);
    EXPECT_LE(start.size(), 8192u);
    // Each character of the huge line is one byte, so the bytes consumed equal the characters
    // returned.
    EXPECT_EQ(static_cast<size_t>(bytes), start.size());
}

TEST(PreviewText, FontsAreTheNamedFacesAtTheirSize)
{
    HDC screen = GetDC(nullptr);
    struct Case
    {
        bool fixed;
        const char* face;
    } const cases[] = {{false, "Segoe UI"}, {true, "Consolas"}};
    for (const Case& c : cases) {
        // The two true flags give bold and italic, and c.fixed picks the face. The size is in
        // points, so the height is minus 9 points scaled to the screen's dots per inch, for
        // example 9 × 96 / 72 = 12 at 96.
        ScopedGdiObject<HFONT> font(createPreviewFont(screen, true, c.fixed, true, 9));
        ASSERT_TRUE(font);
        LOGFONTA logFont = {};
        ASSERT_NE(GetObjectA(font.get(), sizeof(logFont), &logFont), 0);
        EXPECT_STREQ(logFont.lfFaceName, c.face);
        EXPECT_EQ(logFont.lfHeight, -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72));
        EXPECT_EQ(logFont.lfWeight, FW_BOLD);
        EXPECT_TRUE(logFont.lfItalic);
    }
    ReleaseDC(nullptr, screen);
    EXPECT_GT(previewFontHeight(false), 0);
    EXPECT_GT(previewFixedCharWidth(), 0);
    EXPECT_EQ(previewMetrics(true).marginX, 14);
    EXPECT_EQ(previewMetrics(false).marginY, 4);
}

TEST(DisplayAffinity, ExclusionFallsBackToMonitorOnlyAndOffClearsIt)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // From here, setExcludedFromCapture calls recordAffinity instead of the system until the
    // setter is reset to nullptr.
    setDisplayAffinitySetter(recordAffinity);
    struct Case
    {
        bool on;
        bool acceptExclusion;
        std::vector<DWORD> asked;
        bool result;
    } const cases[] = {
        {true, true, {kAffinityExcludeCapture}, true},
        {true, false, {kAffinityExcludeCapture, kAffinityMonitor}, true},
        {false, false, {kAffinityNone}, true},
    };
    for (const Case& c : cases) {
        g_affinities.clear();
        g_acceptExclusion = c.acceptExclusion;
        // A refused exclusion is retried as monitor-only and still counts as success. Turning
        // exclusion off asks for no affinity at all.
        EXPECT_EQ(setExcludedFromCapture(window, c.on), c.result);
        EXPECT_EQ(g_affinities, c.asked);
    }
    g_affinities.clear();
    // A null window fails before any affinity is requested.
    EXPECT_FALSE(setExcludedFromCapture(nullptr, true));
    EXPECT_TRUE(g_affinities.empty());
    setDisplayAffinitySetter(nullptr);

    // The system's call: Wine refuses every affinity; it must only say so.
    setExcludedFromCapture(window, true);
    setExcludedFromCapture(window, false);
    EXPECT_TRUE(IsWindow(window));
    DestroyWindow(window);
}
