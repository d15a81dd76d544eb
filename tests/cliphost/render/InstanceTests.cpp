/*
 * Tests renderer instances below the entry level. It covers how a content adapter validates and
 * copies what a renderer reads, and how instances are rasterised into thumbnails or drawn onto a
 * device context with or without alpha. It also covers how entries bind, reuse and give back
 * instances. The fixture offers lab renderer 1 and wraps the text "abc" in an adapter that it
 * keeps until the next instance is made. Each test releases what it creates so the lab's live
 * count can be checked.
 */
#include "cliphost/render/EngineEntries.h"
#include "cliphost/render/RendererLab.h"

#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"
#include "cliphost/render/EntryInstances.h"
#include "cliphost/render/InstanceDrawing.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "cliphost/render/ScopedContentAccessAdapter.h"
#include "cliphost/render/SlotContent.h"
#include "cliphost/render/ViewRows.h"
#include "entries/view/ResidentThumbnail.h"
#include "entries/view/ThumbnailDrawing.h"
#include "wnd/theme/PaintState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// RGB stores red in the low byte, whereas labPixel spells the same colour as 0xAARRGGBB, the order
// the DIB holds it in.
constexpr COLORREF kLabColour = RGB(200, 40, 40);

uint32_t labPixel(int alpha)
{
    // For example, labPixel(0x80) gives 0x80C82828.
    return (static_cast<uint32_t>(alpha) << 24) | 0xC82828;
}

// A 32-bit top-down DIB section selected into a memory DC, zeroed.
class PixelSurface
{
public:
    // Members initialise in declaration order. m_bits, defaulted to nullptr, comes before
    // m_section, so the pointer written through &m_bits is not overwritten afterwards. m_selected,
    // declared last, is destroyed before the DC and the section.
    PixelSurface(int width, int height)
        : m_width(width), m_section(createTopDownDibSection(width, height, &m_bits)),
          m_dc(CreateCompatibleDC(nullptr)), m_selected(m_dc.get(), m_section.get())
    {
    }
    HDC dc() const { return m_dc.get(); }
    uint32_t pixel(int x, int y) const
    {
        // GdiFlush makes GDI finish batched drawing before the bits are read directly.
        GdiFlush();
        // Rows lie m_width pixels apart with no padding, since 32-bit rows are always whole
        // DWORDs.
        return static_cast<const uint32_t*>(m_bits)[static_cast<size_t>(y) * m_width + x];
    }

private:
    int m_width;
    void* m_bits = nullptr;
    ScopedGdiObject<HBITMAP> m_section;
    ScopedMemoryDC m_dc;
    ScopedSelectObject m_selected;
};

class InstanceTest : public RenderEngineTest
{
protected:
    // An instance of lab renderer 1 configured as given, over "abc".
    RendererInstance* instanceOf(const LabRendererConfig& config)
    {
        // Works on the renderer object directly rather than through the registry the entry tests
        // rebuild.
        lab.setRenderer(1, config);
        lab.offer(0, {1});
        // The new adapter replaces, and so frees, the previous one, which is why tests release
        // each instance before asking for the next.
        m_adapter = std::make_unique<ScopedContentAccessAdapter>(0, "CF_UNICODETEXT", "abc", 3, 0, 0);
        return createInstance(lab.renderer(1), *m_adapter);
    }
    void release(RendererInstance* instance) { releaseRendererInstance(lab.renderer(1), instance); }

private:
    std::unique_ptr<ScopedContentAccessAdapter> m_adapter;
};

// One adapter input and whether it must be accepted; a rejected adapter reports form -1.
struct AdapterCase
{
    const char* what;
    int form;
    const void* bytes;
    int size;
    int width;
    int height;
    bool valid;
};

} // namespace

TEST_F(InstanceTest, AnAdapterHoldsACopyOnlyOfWhatItsFormPromises)
{
    const uint32_t pixels[4] = {1, 2, 3, 4};
    // A size must be non-negative and backed by bytes unless it is zero, and text may not claim
    // 0x7FFFFFFF bytes. Pixels need bytes, a width, and exactly width*height*4 bytes: for 2x2 that
    // is 16, so 12 fails. Only forms 0, 1 and 4 are accepted here.
    const AdapterCase cases[] = {
        {"text", 0, "abc", 3, 0, 0, true},
        {"empty text", 0, "", 0, 0, 0, true},
        {"empty bytes", 4, nullptr, 0, 0, 0, true},
        {"pixels of their size", 1, pixels, 16, 2, 2, true},
        {"a negative size", 4, "abc", -1, 0, 0, false},
        {"a size without bytes", 4, nullptr, 2, 0, 0, false},
        {"a text of 0x7FFFFFFF bytes", 0, "abc", 0x7FFFFFFF, 0, 0, false},
        {"pixels of another size", 1, pixels, 12, 2, 2, false},
        {"pixels without bytes", 1, nullptr, 0, 0, 0, false},
        {"pixels of no width", 1, pixels, 0, 0, 2, false},
        {"another form", 2, "abc", 3, 0, 0, false},
    };
    for (const AdapterCase& c : cases) {
        ScopedContentAccessAdapter adapter(c.form, "Lab Format", c.bytes, c.size, c.width, c.height);
        EXPECT_EQ(adapter.isValid(), c.valid) << c.what;
        EXPECT_EQ(adapter.getForm(), c.valid ? c.form : -1) << c.what;
    }

    ScopedContentAccessAdapter text(0, nullptr, "abc", 3, 0, 0);
    EXPECT_EQ(text.getSize(), 3);
    EXPECT_STREQ(text.getText(), "abc");
    // The text copy is the data itself, with a terminating zero after the three bytes. A null
    // format name reads back as "", and text has no width (-1) and no pixels.
    EXPECT_EQ(text.getData(), text.getText());
    EXPECT_EQ(static_cast<const char*>(text.getData())[3], '\0');
    EXPECT_STREQ(text.getFormatName(), "");
    EXPECT_EQ(text.getWidth(), -1);
    EXPECT_EQ(text.getPixels(), nullptr);

    ScopedContentAccessAdapter bitmap(1, "CF_BITMAP", pixels, 16, 2, 2);
    EXPECT_EQ(bitmap.getText(), nullptr);
    EXPECT_EQ(bitmap.getWidth(), 2);
    EXPECT_EQ(bitmap.getHeight(), 2);
    ASSERT_NE(bitmap.getPixels(), nullptr);
    EXPECT_EQ(std::memcmp(bitmap.getPixels(), pixels, 16), 0);
    // The pixels are a copy, equal in content but at a different address.
    EXPECT_NE(bitmap.getPixels(), static_cast<const void*>(pixels));

    // A record whose pixels do not fit its size never makes an adapter, so
    // no renderer is handed it.
    SlotContentRecord record;
    record.form = 1;
    record.width = 2;
    record.height = 2;
    record.bytes = MemBlock(12, pixels);
    // Records follow the same 16-byte rule: 12 bytes for 2x2 pixels give no adapter.
    EXPECT_EQ(adapterForRecord(record), nullptr);
    record.bytes = MemBlock(16, pixels);
    EXPECT_NE(adapterForRecord(record), nullptr);
}

TEST_F(InstanceTest, ARendererReadsItsContentThroughTheAdapter)
{
    LabRendererConfig config = labRenderer(1);
    giveBitmap(config, 8, 8);
    RendererInstance* instance = instanceOf(config);
    ASSERT_NE(instance, nullptr);
    const LabRendererStats seen = lab.stats(1);
    // The renderer saw form 0 text "abc" of size 3 with its zero terminator, no width and no
    // pixels. Releasing the instance brings the live count back to 0.
    EXPECT_EQ(seen.form, 0);
    EXPECT_EQ(seen.size, 3);
    EXPECT_STREQ(seen.text, "abc");
    EXPECT_TRUE(seen.dataIsText);
    EXPECT_TRUE(seen.zeroAfterData);
    EXPECT_STREQ(seen.formatName, "CF_UNICODETEXT");
    EXPECT_EQ(seen.width, -1);
    EXPECT_FALSE(seen.pixelsPresent);
    release(instance);
    EXPECT_EQ(lab.stats(1).instancesReleased, 1);
    EXPECT_EQ(lab.liveInstances(), 0);
}

TEST_F(InstanceTest, InstancesAreRasterisedAtTheirSizeReducedToTheThumbnailBox)
{
    struct Size
    {
        int width;
        int height;
        int thumbWidth;
        int thumbHeight;
    };
    // Worked sizes against a 1024x128 box, keeping the aspect ratio. 4000x100 scales by 1024/4000
    // to 1024x25.6, rounded to 26. 300x600 scales by 128/600 to 64x128. 10x6 already fits and is
    // not enlarged. 1x20000 would be far under one pixel wide, yet keeps a width of 1.
    for (const Size& size : {Size{4000, 100, 1024, 26}, Size{300, 600, 64, 128}, Size{10, 6, 10, 6},
                             Size{1, 20000, 1, 128}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        LabRendererConfig config = labRenderer(1);
        giveBitmap(config, size.width, size.height);
        config.colour = kLabColour;
        config.alpha = 255;
        RendererInstance* instance = instanceOf(config);
        GraphicalThumbnail thumbnail;
        ASSERT_TRUE(rasterizeInstance(instance, thumbnail));
        EXPECT_EQ(thumbnail.width, size.thumbWidth);
        EXPECT_EQ(thumbnail.height, size.thumbHeight);
        EXPECT_EQ(thumbnail.sourceWidth, size.width);
        EXPECT_EQ(thumbnail.sourceHeight, size.height);
        EXPECT_EQ(thumbnail.alphaMode, ThumbnailOpaque);
        // Four bytes per pixel, with no padding between rows.
        ASSERT_EQ(thumbnail.pixels.getSize(), size.thumbWidth * size.thumbHeight * 4);
        const uint32_t* pixels = static_cast<const uint32_t*>(thumbnail.pixels.getMemory());
        // The renderer drew the left half into a zeroed bitmap.
        if (size.thumbWidth >= 2) {
            EXPECT_EQ(pixels[0], labPixel(255));
            EXPECT_EQ(pixels[size.thumbWidth - 1], 0u);
        }
        release(instance);
    }
}

TEST_F(InstanceTest, OnlyBitmapsOfKindOneAreRasterisedButATextStillOffersAView)
{
    LabRendererConfig config = labRenderer(1);
    giveBitmap(config, 20, 10);
    giveText(config, "a text");
    // With kind 2 there is no rasterising and no draw call, but the text still makes the instance
    // offer a view and count as text only.
    config.bitmapKind = 2;
    RendererInstance* instance = instanceOf(config);
    GraphicalThumbnail thumbnail;
    EXPECT_FALSE(rasterizeInstance(instance, thumbnail));
    EXPECT_EQ(lab.stats(1).draws, 0);
    EXPECT_FALSE(instanceHasUsableBitmap(instance));
    EXPECT_TRUE(instanceOffersView(instance));
    EXPECT_TRUE(instanceIsTextOnly(instance));
    release(instance);

    // With kind 1, the same configuration counts as a picture, so rendererPreviewKind reports
    // PreviewPicture even though the instance also has text.
    config.bitmapKind = 1;
    instance = instanceOf(config);
    EXPECT_TRUE(instanceOffersView(instance));
    EXPECT_FALSE(instanceIsTextOnly(instance));
    String text;
    EXPECT_EQ(rendererPreviewKind(instance, &text), PreviewPicture);
    release(instance);
}

TEST_F(InstanceTest, AnInstanceKeepsTheAlphaItDrewOnlyWhenItSaysSo)
{
    struct AlphaCase
    {
        const char* what;
        int capabilities;
        int background;
        uint32_t left;
        bool checkerboard;
        uint32_t right;
        int alphaMode;
    };
    // With the surface painted for a composition backdrop, everything drawn
    // is made opaque unless the instance keeps its own alpha.
    const AlphaCase cases[] = {
        {"alpha kept", 2 | 4, 0, labPixel(0x80), false, 0u, ThumbnailBlended},
        {"alpha over a checkerboard", 2 | 4, 1, labPixel(0xFF), true, 0, ThumbnailOverCheckerboard},
        {"no background answer", 2 | 4, kLabUnanswered, labPixel(0xFF), true, 0, ThumbnailOverCheckerboard},
        {"no alpha", 2, 0, labPixel(0xFF), false, 0xFF000000u, ThumbnailOpaque},
    };
    // The previous alpha paint mode is kept and restored after the loop, so other tests see it
    // unchanged.
    const bool previousMode = setAlphaPaintMode(true);
    for (const AlphaCase& c : cases) {
        SCOPED_TRACE(c.what);
        LabRendererConfig config = labRenderer(1);
        // With capabilities 2|4, the left half keeps the drawn alpha 0x80. Background 1, or no
        // background answer at all, puts a checkerboard behind the drawing and leaves the left
        // half at alpha 0xFF. Without bit 4, the left half comes out at alpha 0xFF and the
        // untouched right half at 0xFF000000.
        config.capabilities = c.capabilities;
        config.width = 32;
        config.height = 16;
        config.background = c.background;
        config.alpha = 0x80;
        RendererInstance* instance = instanceOf(config);
        PixelSurface surface(32, 16);
        // Drawn at 96 dpi over the whole 32x16 surface.
        drawRendererInstance(surface.dc(), instance, RECT{0, 0, 32, 16}, 96, false);
        EXPECT_EQ(surface.pixel(0, 0), c.left);
        if (c.checkerboard) {
            // 8-pixel squares at 96 dpi from the top-left corner: (16, 0) is
            // light, (24, 0) dark.
            EXPECT_EQ(surface.pixel(16, 0), 0xFF000000u | kCheckerboardLight);
            EXPECT_EQ(surface.pixel(24, 0), 0xFF000000u | kCheckerboardDark);
            EXPECT_EQ(surface.pixel(16, 8), 0xFF000000u | kCheckerboardDark);
        } else {
            EXPECT_EQ(surface.pixel(16, 0), c.right);
            EXPECT_EQ(surface.pixel(31, 15), c.right);
        }
        GraphicalThumbnail thumbnail;
        ASSERT_TRUE(rasterizeInstance(instance, thumbnail));
        // The thumbnail's alpha mode mirrors the same three outcomes: blended, over a
        // checkerboard, or opaque.
        EXPECT_EQ(thumbnail.alphaMode, c.alphaMode);
        release(instance);
    }
    setAlphaPaintMode(previousMode);
}

TEST_F(InstanceTest, BoundInstancesAreReusedAcrossRepaintsAndGoBackOnlyWhileOffered)
{
    LabRendererConfig config = labRenderer(1, 1, 2);
    rankFormat(config, "CF_UNICODETEXT", 0);
    giveText(config, "preview");
    lab.setRenderer(1, config);
    lab.offer(0, {1});
    rebuildRendererRegistry();
    std::unique_ptr<ClipboardEntry> entry = textEntry("some words");
    std::vector<FacetDescriptor> rows;
    listEntryViewRows(entry.get(), 2, rows);
    ASSERT_EQ(rows.size(), 2u);
    // Counts are taken relative to before, so only instances made by createRowRendererInstance are
    // measured.
    const int before = lab.stats(1).instancesMade;
    RendererInstance* first = createRowRendererInstance(entry.get(), rows[0]);
    ASSERT_NE(first, nullptr);
    for (int repaint = 0; repaint < 3; ++repaint)
        EXPECT_EQ(createRowRendererInstance(entry.get(), rows[0]), first);
    EXPECT_EQ(lab.stats(1).instancesMade, before + 1);
    // The binding stores the instance and, as its source name, the renderer's GUID.
    EXPECT_EQ(entry->rendererBindings.row().instance, first);
    EXPECT_EQ(entry->rendererBindings.row().sourceName.getValueSafe(), labGuidText(1));

    // Given back while the renderer is offered.
    invalidateEntryRenderers(entry.get());
    EXPECT_EQ(lab.stats(1).instancesReleased, before + 1);
    EXPECT_EQ(entry->rendererBindings.row().instance, nullptr);

    // Not once nobody offers it: its library may be gone.
    ASSERT_NE(createRowRendererInstance(entry.get(), rows[0]), nullptr);
    const int released = lab.stats(1).instancesReleased;
    lab.offer(0, {});
    invalidateEntryRenderers(entry.get());
    EXPECT_EQ(lab.stats(1).instancesReleased, released);
    EXPECT_EQ(entry->rendererBindings.row().instance, nullptr);

    // A renderer disabled in the registry makes no instance for its row.
    lab.offer(0, {1});
    // With renderer 1 disabled in the settings, no instance is made for the row even though it is
    // offered again.
    applyRendererSettings(1, "", labGuidText(1).c_str());
    EXPECT_EQ(createRowRendererInstance(entry.get(), rows[0]), nullptr);
}

TEST_F(InstanceTest, AGenericEntrysRendererIsBoundOnceAndNamesItselfOnlyWithACleanIdentity)
{
    // The second format name contains a newline, which makes the identity unclean.
    for (const char* format : {"Lab Format", "Lab\nFormat"}) {
        SCOPED_TRACE(format);
        // lab.reset clears the previous iteration's renderer and stats.
        lab.reset();
        LabRendererConfig config = labRenderer(1, 1, 1);
        rankFormat(config, format, 0);
        giveBitmap(config, 16, 16);
        lab.setRenderer(1, config);
        lab.offer(0, {1});
        std::unique_ptr<ClipboardEntry> entry = genericEntry(format, "payload bytes");
        const int before = lab.stats(1).instancesMade;
        RendererInstance* instance = getViewFormatRenderer(entry.get());
        ASSERT_NE(instance, nullptr);
        // The view and main lookups share one bound instance, made once. The renderer read it as
        // form 4 bytes under the entry's format name.
        EXPECT_EQ(getViewFormatRenderer(entry.get()), instance);
        EXPECT_EQ(getMainFormatRenderer(entry.get()), instance);
        EXPECT_EQ(lab.stats(1).instancesMade, before + 1);
        EXPECT_EQ(lab.stats(1).form, 4);
        EXPECT_STREQ(lab.stats(1).formatName, format);

        String guid;
        String name;
        const bool clean = std::strchr(format, '\n') == nullptr;
        // The cached identity is returned only for the name without a newline; otherwise both
        // strings stay empty.
        EXPECT_EQ(getCachedRendererIdentity(entry.get(), guid, name), clean);
        EXPECT_EQ(guid.getValueSafe(), clean ? labGuidText(1) : std::string());
        EXPECT_STREQ(name.getValueSafe(), clean ? format : "");
    }
}
