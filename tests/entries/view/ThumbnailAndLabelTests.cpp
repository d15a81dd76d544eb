/*
 * Checks the thumbnail and menu-label helpers against fixed cases. It covers the box a bitmap is
 * reduced into, how the pixels are averaged or copied, when a ResidentThumbnail keeps or drops its
 * pixels, and how text becomes a menu label, a size label or a normalized title.
 */
#include "entries/view/MenuLabel.h"
#include "entries/view/ResidentThumbnail.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The cases bound the result to 1024 wide and 128 high and truncate the other side. For example,
// 3000 x 300 gives 1024 x 300·1024/3000 = 102.4, so 102, and 50 x 1000 gives 6 x 128. A side never
// drops below 1, and a bitmap already inside the box stays as it is.
TEST(ThumbnailBox, SizesFitTheBoxKeepingTheAspect)
{
    struct Case
    {
        int width, height, thumbWidth, thumbHeight;
    };
    for (const Case& c : {Case{3000, 300, 1024, 102}, Case{1000, 1000, 128, 128}, Case{50, 1000, 6, 128},
                          Case{1000, 100, 1000, 100}, Case{1, 20000, 1, 128}, Case{20000, 1, 1024, 1}}) {
        int w = 0, h = 0;
        thumbnailBoxSize(c.width, c.height, &w, &h);
        EXPECT_EQ(w, c.thumbWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.thumbHeight) << c.width << "x" << c.height;
    }
}

TEST(ThumbnailBox, LargeBitmapIsReducedByAveraging)
{
    // Alternate black and white columns: a reduction that averages gives
    // mid grey, one that drops columns gives black or white.
    const int width = 3000, height = 300;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = (x % 2) ? 0xFFFFFFFF : 0xFF000000;
    MemBlock out;
    int w = 0, h = 0;
    makeBitmapThumbnail(pixels.data(), width, height, out, &w, &h);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 102);
    ASSERT_EQ(out.getSize(), 1024 * 102 * 4);
    // Row 51, column 512 is the middle of the 1024 x 102 result. With alternating columns, its
    // green byte lands between 0x40 and 0xC0 only if neighbouring columns were mixed.
    const uint32_t middle = static_cast<const uint32_t*>(out.getMemory())[51 * 1024 + 512];
    const unsigned green = (middle >> 8) & 0xFF;
    EXPECT_GT(green, 0x40u);
    EXPECT_LT(green, 0xC0u);

    // Without pixels, the output is emptied and the width reported as 0, even though out still
    // held the previous thumbnail.
    makeBitmapThumbnail(nullptr, width, height, out, &w, &h);
    EXPECT_EQ(out.getSize(), 0);
    EXPECT_EQ(w, 0);
}

TEST(ThumbnailBox, SmallBitmapIsCopiedUnchanged)
{
    const uint32_t pixels[2] = {0x11223344, 0x55667788};
    MemBlock out;
    int w = 0, h = 0;
    makeBitmapThumbnail(pixels, 2, 1, out, &w, &h);
    ASSERT_EQ(out.getSize(), 8);
    EXPECT_EQ(std::memcmp(out.getMemory(), pixels, 8), 0);
}

TEST(ResidentThumbnail, ConstructorsKeepOrDropThePixels)
{
    const uint32_t pixels[2] = {1, 2};
    ResidentThumbnail made(pixels, 2, 1);
    EXPECT_TRUE(made.isShown());
    EXPECT_TRUE(made.isPlain());
    EXPECT_EQ(made.sourceWidth, 2);
    EXPECT_EQ(made.sourceIndex, -1);

    ResidentThumbnail none(nullptr, 2, 1);
    EXPECT_FALSE(none.hasPixels());
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.sourceWidth, 0);

    GraphicalThumbnail drawn;
    drawn.pixels = MemBlock(8, pixels);
    drawn.width = 2;
    drawn.height = 1;
    drawn.probe = 1;
    drawn.sourceKind = 2;
    drawn.rendererName = "{renderer}";
    drawn.sourceName = "SVG";
    ResidentThumbnail copied(drawn);
    EXPECT_TRUE(copied.isShown());
    EXPECT_TRUE(copied.isRendererMade());
    EXPECT_FALSE(copied.isPlain());

    drawn.width = 3;   // more than the pixels hold
    // 3 x 1 pixels at 4 bytes need 12 bytes against the 8 held, so no pixels are kept and the
    // width falls to 0.
    ResidentThumbnail refused(drawn);
    EXPECT_FALSE(refused.hasPixels());
    EXPECT_EQ(refused.width, 0);
}

TEST(MenuLabel, LabelTable)
{
    struct Case
    {
        const char* text;
        bool doubled;
        const char* label;
    };
    // Leading whitespace is dropped while trailing spaces stay. Each \r, \n or \t inside becomes
    // one space, so "a  \r\nb  " ends with four spaces between a and b. doubled turns each & into
    // &&, and empty, null or whitespace-only text becomes "<empty>".
    const Case cases[] = {
        {"\r\n\t  x&y", true, "x&&y"},
        {"\r\n\t  x&y", false, "x&y"},
        {"     ", true, "<empty>"},
        {"", false, "<empty>"},
        {nullptr, false, "<empty>"},
        {"a  \r\nb  ", false, "a    b  "},
        {"tab\there", false, "tab here"},
    };
    for (const Case& c : cases) {
        String label;
        makeMenuLabel(c.text, label, c.doubled);
        EXPECT_STREQ(label.getValue(), c.label) << (c.text ? c.text : "(null)");
    }
}

TEST(MenuLabel, CutsTo512Characters)
{
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += "\xC3\xA9";   // two bytes a character
    String label;
    makeMenuLabel(text.c_str(), label, false);
    EXPECT_EQ(label.len(), 1024);
    EXPECT_EQ(label.numCharacters(), 512);

    // Doubled ampersands do not count against the limit.
    makeMenuLabel(std::string(600, '&').c_str(), label, true);
    // 512 ampersands survive the cut and each is doubled, giving 1024 bytes.
    EXPECT_EQ(label.len(), 1024);
}

TEST(MenuLabel, BitmapSizeLabels)
{
    String label;
    bitmapSizeLabel(640, 480, label);
    EXPECT_STREQ(label.getValue(), "Bitmap - 640x480");
    bitmapSizeLabel(0, 50, label);
    EXPECT_STREQ(label.getValue(), "Bitmap - dimensions unavailable");
}

TEST(MenuLabel, TitlesAreCutToValidUtf8)
{
    std::string title(16383, 'a');
    title += "\xE2\x82\xAC\xE2\x82\xAC";   // two euro signs: 16,389 bytes
    const String normalized = normalizeTitle(title.c_str());
    // 16,383 letters plus the first euro sign make the 16,384 characters kept, and the second sign
    // is dropped whole.
    EXPECT_EQ(normalized.numCharacters(), 16384);
    EXPECT_EQ(normalizeTitle(nullptr).len(), 0);
    EXPECT_STREQ(normalizeTitle("short").getValue(), "short");
}
