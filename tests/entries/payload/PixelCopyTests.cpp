/*
 * Tests copying 32-bit DIB pixels into a PixelCopy in top-down row order, with width, height and
 * an FNV-1a 64-bit hash of the copied pixels. The pixels can come from packed DIB bytes, from a
 * global memory handle holding such bytes, or from an HBITMAP. packedDib builds the packed layout,
 * and pixelsOf reads width times height words back from a copy. Unusable headers or sizes must
 * leave the copy empty, with width reset to 0.
 */
#include "base/Fnv1a.h"
#include "entries/payload/PixelCopy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// planes and bits can be overridden to build the headers that must be refused; coloursUsed
// reserves zero-filled 4-byte colour entries between the header and the rows.
std::vector<unsigned char> packedDib(int width, int height, const std::vector<uint32_t>& rows,
                                     uint32_t coloursUsed = 0, uint16_t planes = 1, uint16_t bits = 32)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = planes;
    header.biBitCount = bits;
    header.biClrUsed = coloursUsed;
    // The product is 32-bit unsigned, so coloursUsed 0x40000000 times 4 wraps to 0. That case then
    // holds only the header and rows while its header claims that many colours.
    std::vector<unsigned char> bytes(sizeof(header) + coloursUsed * 4);
    std::memcpy(bytes.data(), &header, sizeof(header));
    const unsigned char* first = reinterpret_cast<const unsigned char*>(rows.data());
    bytes.insert(bytes.end(), first, first + rows.size() * 4);
    return bytes;
}

// Assumes the copy holds width times height contiguous 32-bit words starting at data().
std::vector<uint32_t> pixelsOf(const PixelCopy& copy)
{
    const uint32_t* first = static_cast<const uint32_t*>(copy.data());
    return std::vector<uint32_t>(first, first + copy.width * copy.height);
}

} // namespace

TEST(PixelCopy, BottomUpRowsAreReversedAndTopDownKept)
{
    // Rows as stored: bottom-up means the first stored row is the lowest.
    const std::vector<uint32_t> stored = {1, 2, 3, 4};
    PixelCopy bottomUp;
    const std::vector<unsigned char> up = packedDib(2, 2, stored);
    ASSERT_TRUE(copyDibPixels(up.data(), up.size(), bottomUp));
    // With height 2, stored {1, 2} is the bottom row and {3, 4} the top row, so the top-down copy
    // is {3, 4, 1, 2}.
    EXPECT_EQ(pixelsOf(bottomUp), (std::vector<uint32_t>{3, 4, 1, 2}));

    PixelCopy topDown;
    const std::vector<unsigned char> down = packedDib(2, -2, {3, 4, 1, 2});
    ASSERT_TRUE(copyDibPixels(down.data(), down.size(), topDown));
    EXPECT_EQ(pixelsOf(topDown), pixelsOf(bottomUp));
    EXPECT_EQ(topDown.hash, bottomUp.hash);
    // The hash covers exactly the 2 × 2 × 4 = 16 bytes of top-down pixels, so both orders hash the
    // same.
    EXPECT_EQ(topDown.hash, fnv1a64(topDown.data(), 16));
    EXPECT_EQ(topDown.width, 2u);
    EXPECT_EQ(topDown.height, 2u);
}

TEST(PixelCopy, ColourTableIsSkipped)
{
    // The two colour entries, 8 bytes, sit between the header and the one pixel and must be
    // skipped.
    std::vector<unsigned char> dib = packedDib(1, -1, {0xAABBCCDD}, 2);
    PixelCopy copy;
    ASSERT_TRUE(copyDibPixels(dib.data(), dib.size(), copy));
    EXPECT_EQ(pixelsOf(copy), (std::vector<uint32_t>{0xAABBCCDD}));
}

TEST(PixelCopy, UnusableDibsGiveNoCopy)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> shortHeader = packedDib(1, 1, {7});
    shortHeader.resize(39);
    std::vector<unsigned char> shortRows = packedDib(2, 2, {1, 2, 3, 4});
    shortRows.pop_back();
    const Case cases[] = {
        {"header of 39 bytes", shortHeader},
        {"planes 2", packedDib(1, 1, {7}, 0, 2)},
        {"24 bits", packedDib(1, 1, {7}, 0, 1, 24)},
        {"zero width", packedDib(0, 1, {7})},
        {"zero height", packedDib(1, 0, {7})},
        {"colour count beyond the bytes", packedDib(1, 1, {7}, 0x40000000)},
        {"rows one byte short", shortRows},
    };
    for (const Case& c : cases) {
        PixelCopy copy;
        // A stale width is preset so the test sees that each failure resets the copy to zero.
        copy.width = 9;
        EXPECT_FALSE(copyDibPixels(c.bytes.data(), c.bytes.size(), copy)) << c.name;
        EXPECT_FALSE(copy.hasPixels()) << c.name;
        EXPECT_EQ(copy.width, 0u) << c.name;
    }
}

TEST(PixelCopy, GlobalMemoryAndBitmapHandles)
{
    const std::vector<unsigned char> dib = packedDib(2, -1, {0xFF102030, 0x80405060});
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, dib.size());
    std::memcpy(GlobalLock(memory), dib.data(), dib.size());
    GlobalUnlock(memory);
    PixelCopy fromHandle;
    // The memory is freed right after the copy and only read afterwards, which shows that the copy
    // holds pixels of its own.
    EXPECT_TRUE(copyDibHandlePixels(memory, fromHandle));
    GlobalFree(memory);
    EXPECT_EQ(pixelsOf(fromHandle), (std::vector<uint32_t>{0xFF102030, 0x80405060}));
    // A null handle fails and also clears the pixels copied before.
    EXPECT_FALSE(copyDibHandlePixels(nullptr, fromHandle));
    EXPECT_FALSE(fromHandle.hasPixels());

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // A top-down 2 by 1 section whose bits are written directly.
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    const uint32_t source[2] = {0x00112233, 0x00445566};
    std::memcpy(bits, source, sizeof(source));
    PixelCopy fromBitmap;
    EXPECT_TRUE(copyBitmapPixels(bitmap, &fromBitmap));
    DeleteObject(bitmap);
    EXPECT_EQ(pixelsOf(fromBitmap), (std::vector<uint32_t>{0x00112233, 0x00445566}));
    // The hash equals fnv1a64 over the 8 source bytes, because the section is already top-down.
    EXPECT_EQ(fromBitmap.hash, fnv1a64(source, sizeof(source)));
    EXPECT_FALSE(copyBitmapPixels(nullptr, &fromBitmap));
    EXPECT_FALSE(copyBitmapPixels(bitmap, nullptr));
}
