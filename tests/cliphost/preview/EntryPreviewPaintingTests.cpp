/*
 * Checks that paintEntryPreview and its measuring helpers lay out bitmaps, text, file lists,
 * scrolled pictures and fixed-pitch selections by painting into a DibSurface and reading pixels
 * back. PaintedPreview paints a classic-system preview body, and paintDetails paints the framed
 * details view from a PreviewPaint the caller has partly filled in. Pixels are compared as
 * 0xRRGGBB with the alpha byte masked off, so system COLORREFs, which keep red in the low byte,
 * are reordered before comparison. The fixture restores default MainSettings after each test, so a
 * changed preview setting does not leak into later tests.
 */
#include "cliphost/render/EngineEntries.h"
#include "cliphost/render/RendererLab.h"

#include "base/ScopedHandles.h"
#include "cliphost/preview/EntryPreviewPainting.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "clipui/MainSettings.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "wnd/DibSurface.h"
#include "wnd/theme/ThemeResolution.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The same 0xRRGGBB value is handed to bitmapEntry with an opaque alpha byte, and the tests
// compare it with pixels read back after that byte is masked off.
constexpr DWORD kPictureColour = 0x336699;

// A classic-look preview body painted into a 200 x 100 surface.
class PaintedPreview
{
public:
    explicit PaintedPreview(ClipboardEntry* entry, int width = 200, int height = 100)
    {
        // A failed create is only reported, because painting and reading still go on against
        // whatever surface exists.
        EXPECT_TRUE(m_surface.create(nullptr, width, height));
        PreviewPaint paint;
        paint.dc = m_surface.dc();
        paint.rect = {0, 0, width, height};
        paint.entry = entry;
        paint.themeMode = kThemeClassicSystem;
        paintEntryPreview(paint);
        // GDI may batch drawing calls, so the batch is flushed before the DIB's pixels are read
        // directly.
        GdiFlush();
    }
    // The top byte is dropped because GDI text and fill calls do not set alpha in a predictable
    // way.
    DWORD rgb(int x, int y) const { return m_surface.pixel(x, y) & 0xFFFFFF; }
    int width() const { return m_surface.width(); }
    int height() const { return m_surface.height(); }
    // Pixels in the columns [from, to) that are not the background.
    int inkIn(int from, int to) const
    {
        int ink = 0;
        for (int y = 0; y < height(); ++y) {
            for (int x = from; x < to; ++x)
                ink += rgb(x, y) != background() ? 1 : 0;
        }
        return ink;
    }
    static DWORD background()
    {
        // COLORREF stores red in the low byte, so it is reordered to 0xRRGGBB to match the
        // surface; for example, R=0xFF, G=0xFF, B=0xE1 becomes 0xFFFFE1.
        const COLORREF c = GetSysColor(COLOR_INFOBK);
        return (static_cast<DWORD>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }

private:
    DibSurface m_surface;
};

// This is the same reordering as background(), for any system colour the details view uses.
DWORD rgbOf(COLORREF c)
{
    return (static_cast<DWORD>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The details view: system colours, a frame, and what the caller asks.
DibSurface& paintDetails(DibSurface& surface, PreviewPaint paint)
{
    EXPECT_TRUE(surface.create(nullptr, 200, 100));
    paint.dc = surface.dc();
    paint.rect = {0, 0, 200, 100};
    paint.previewWindow = false;
    paint.frame = true;
    paintEntryPreview(paint);
    GdiFlush();
    return surface;
}

class EntryPreviewPaintingTest : public RenderEngineTest
{
protected:
    void TearDown() override
    {
        // Tests change g_settings directly, so a fresh MainSettings puts the defaults back before
        // the engine fixture tears down.
        g_settings = MainSettings();
        RenderEngineTest::TearDown();
    }
};

}

TEST_F(EntryPreviewPaintingTest, ASmallBitmapIsCentredUnscaledAndALargeOneShrunkWithItsAspect)
{
    // Inside the margins (6, 4) the box is 188 x 92.
    std::unique_ptr<ClipboardEntry> small = bitmapEntry(40, 20, 0xFF000000 | kPictureColour);
    // 40 x 20 fits in the box, so it is centred at full size: left 6 + (188 - 40) / 2 = 80 and top
    // 4 + (92 - 20) / 2 = 40, which covers x 80..119 and y 40..59.
    const PaintedPreview smallPainted(small.get());
    EXPECT_EQ(smallPainted.rgb(80, 40), kPictureColour);
    EXPECT_EQ(smallPainted.rgb(119, 59), kPictureColour);
    EXPECT_EQ(smallPainted.rgb(79, 40), PaintedPreview::background());
    EXPECT_EQ(smallPainted.rgb(120, 40), PaintedPreview::background());
    EXPECT_EQ(smallPainted.rgb(80, 60), PaintedPreview::background());

    // 400 x 100 shrinks to 188 x 47, centred from y 26.
    std::unique_ptr<ClipboardEntry> large = bitmapEntry(400, 100, 0xFF000000 | kPictureColour);
    // The scale is 188 / 400, so 100 becomes 47 and the top is 4 + (92 - 47) / 2 = 26 after
    // integer division, which covers y 26..72 and x 6..193.
    const PaintedPreview largePainted(large.get());
    EXPECT_EQ(largePainted.rgb(6, 26), kPictureColour);
    EXPECT_EQ(largePainted.rgb(193, 72), kPictureColour);
    EXPECT_EQ(largePainted.rgb(100, 24), PaintedPreview::background());
    EXPECT_EQ(largePainted.rgb(100, 74), PaintedPreview::background());
    // x 3 lies inside the 6-pixel left margin.
    EXPECT_EQ(largePainted.rgb(3, 50), PaintedPreview::background());
}

TEST_F(EntryPreviewPaintingTest, ALongLineStopsAtTheMarginInsteadOfWrapping)
{
    // 5000 W's are far wider than the box, so any wrapping would push later glyphs onto following
    // rows instead of stopping them.
    std::unique_ptr<ClipboardEntry> entry = textEntry(std::string(5000, 'W') + "\nsecond line");
    const PaintedPreview painted(entry.get());
    // Some ink just left of x 194 shows the line ran all the way to the margin at 200 - 6.
    EXPECT_GT(painted.inkIn(150, 194), 0);
    // Nothing in the right margin.
    EXPECT_EQ(painted.inkIn(194, 200), 0);
}

TEST_F(EntryPreviewPaintingTest, AFileListPreviewsTheTextOfItsView)
{
    std::unique_ptr<ClipboardEntry> files = fileListEntry({"C:\\Reports\\first.txt", "C:\\Reports\\second.txt"});
    ASSERT_FALSE(files->viewText().isEmpty());
    PreviewView view;
    // A file list counts as having preview content even though it offers no picture, which the
    // zero extent below confirms.
    EXPECT_TRUE(previewViewHasContent(files.get(), view));
    int width = -1;
    int height = -1;
    previewViewExtent(files.get(), view, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    // Measured as its view text would be, and painted.
    const PreviewTextBlock block = measureTextBlock(files.get(), 1000, 960, view, false, false);
    HDC screen = GetDC(nullptr);
    PreviewTextBlock expected;
    {
        // The expected block uses an 8-point preview font selected on the screen DC, and the
        // scoped selection is undone before ReleaseDC.
        ScopedGdiObject<HFONT> font(createPreviewFont(screen, false, false, false, 8));
        ScopedSelectObject selection(screen, font.get());
        expected = measurePreviewLines(screen, files->viewText().getValue(), true, 1000, 960);
    }
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(block.width, expected.width);
    EXPECT_EQ(block.height, expected.height);
    EXPECT_GT(block.height, 0);
    EXPECT_GT(PaintedPreview(files.get()).inkIn(0, 200), 0);
}

TEST_F(EntryPreviewPaintingTest, WhitespaceMarksFollowTheSettingAndNeverShowInFixedPitch)
{
    g_settings.showpreviewstextformat = 1;
    // With the setting on, marks show only in proportional text, and fixed pitch never shows them.
    EXPECT_TRUE(previewMarksWhitespace(false));
    EXPECT_FALSE(previewMarksWhitespace(true));
    g_settings.showpreviewstextformat = 0;
    EXPECT_FALSE(previewMarksWhitespace(false));

    // A text override wins over the entry's own text.
    std::unique_ptr<ClipboardEntry> entry = textEntry("short");
    PreviewView view;
    const PreviewTextBlock own = measureTextBlock(entry.get(), 1000, 960, view, false, false);
    view.textOverride = "a\nb\nc";
    const PreviewTextBlock overridden = measureTextBlock(entry.get(), 1000, 960, view, false, false);
    // Three short lines against one line, with each line the same height, gives exactly three
    // times the height.
    EXPECT_EQ(overridden.height, 3 * own.height);
}

TEST_F(EntryPreviewPaintingTest, ActualSizeShowsThePictureFromTheClampedScrollOffset)
{
    // Red on the left half, blue on the right.
    std::vector<uint32_t> pixels(400 * 100);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 400) < 200 ? 0xFFFF0000 : 0xFF0000FF;
    ClipboardBitmapEntry entry(400, 100, pixels.data());
    struct Case
    {
        int scrollX;
        DWORD left;
        DWORD right;
    } const cases[] = {
        {0, 0xFF0000, 0xFF0000},
        {100, 0xFF0000, 0x0000FF},
        // Past the end: the last box-wide part.
        {1000, 0x0000FF, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scrollX);
        PreviewPaint paint;
        paint.entry = &entry;
        paint.actualSize = true;
        paint.scrollX = c.scrollX;
        DibSurface surface;
        paintDetails(surface, paint);
        // The box is 188 x 92 inside the margins, filled by the picture.
        EXPECT_EQ(surface.pixel(6, 50) & 0xFFFFFF, c.left);
        EXPECT_EQ(surface.pixel(193, 50) & 0xFFFFFF, c.right);
        // The corner pixel is the frame that paintDetails asks for, drawn in COLOR_WINDOWFRAME.
        EXPECT_EQ(surface.pixel(0, 0) & 0xFFFFFF, rgbOf(GetSysColor(COLOR_WINDOWFRAME)));
    }
}

TEST_F(EntryPreviewPaintingTest, ScrolledFixedPitchTextHighlightsTheSelection)
{
    std::unique_ptr<ClipboardEntry> entry = textEntry("abcdefghijklmnop\nsecond line");
    const int charWidth = previewFixedCharWidth();
    const PreviewSelection selection = {0, 4, 0, 7};
    PreviewPaint paint;
    paint.entry = entry.get();
    paint.fixedPitch = true;
    // Two columns are scrolled out, so column c starts at 6 + (c - 2) * charWidth.
    paint.firstColumn = 2;
    paint.selection = &selection;
    DibSurface surface;
    paintDetails(surface, paint);
    const DWORD highlight = rgbOf(GetSysColor(COLOR_HIGHLIGHT));
    const DWORD window = rgbOf(GetSysColor(COLOR_WINDOW));
    // Columns 4 to 7 sit at (column - 2) character widths from the margin;
    // the top row of the line box holds no glyph.
    EXPECT_EQ(surface.pixel(6 + 2 * charWidth + 1, 4) & 0xFFFFFF, highlight);
    EXPECT_EQ(surface.pixel(6 + 5 * charWidth - 2, 4) & 0xFFFFFF, highlight);
    // The first visible character, column 2, lies outside the selection and keeps the window
    // colour.
    EXPECT_EQ(surface.pixel(6 + 1, 4) & 0xFFFFFF, window);
    EXPECT_EQ(surface.pixel(6 + 5 * charWidth + 2, 4) & 0xFFFFFF, window);
}

TEST_F(EntryPreviewPaintingTest, ARenderersTextIsWhatItsViewShows)
{
    LabRendererConfig prober = labRenderer(2, 1, 2);
    // The lab's renderer 2 is set to probe, hands back two lines of text, and is offered for slot
    // 0; the registry is rebuilt so the preview code can find it.
    prober.probe = 1;
    giveText(prober, "what R2 makes of it\nin two lines");
    lab.setRenderer(2, prober);
    lab.offer(0, {2});
    rebuildRendererRegistry();
    std::unique_ptr<ClipboardEntry> entry = textEntry("one line of its own");
    const std::string guid = labGuidText(2);
    PreviewView byRenderer;
    // The view keeps only the pointer from guid.c_str(), so guid has to outlive both measurements.
    byRenderer.rendererId = guid.c_str();
    PreviewView asText;
    asText.textOverride = "what R2 makes of it\nin two lines";
    const PreviewTextBlock rendered = measureTextBlock(entry.get(), 1000, 960, byRenderer, false, false);
    const PreviewTextBlock expected = measureTextBlock(entry.get(), 1000, 960, asText, false, false);
    EXPECT_EQ(rendered.height, expected.height);
    EXPECT_EQ(rendered.width, expected.width);
    // The entry's own payload is one line.
    PreviewView own;
    own.viewIndex = -2;
    // Two rendered lines measure taller than the entry's own single line, which shows the
    // renderer's text was used.
    EXPECT_GT(rendered.height, measureTextBlock(entry.get(), 1000, 960, own, false, false).height);
}
