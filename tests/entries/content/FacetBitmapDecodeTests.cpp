/*
 * Checks the lazy bitmap decoding of facet generations whose format name is exactly CF_DIB or
 * CF_DIBV5. Each test builds a DIB byte block from Windows header structs, wraps it with
 * makeFacetGeneration, and reads pixels through a ContentRef or ensureDecoded. The decode runs at
 * most once per generation, and its result, status, attempt count and decoded size stay on the
 * generation. A successful decode adds its bytes to the generation's counted size and to the
 * registered reference records.
 */
#include "entries/DiagnosticsFixture.h"
#include "entries/content/ContentGeneration.h"
#include "entries/content/ContentRef.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// Copies raw bytes in the machine's own byte order, so headers and masks go in exactly as the
// structs and integers hold them.
void append(std::vector<unsigned char>& bytes, const void* data, size_t size)
{
    const unsigned char* first = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), first, first + size);
}

void appendU32(std::vector<unsigned char>& bytes, uint32_t value)
{
    append(bytes, &value, sizeof(value));
}

MemBlock blockOf(const std::vector<unsigned char>& bytes)
{
    // MemBlock takes an int size, which the small test blocks fit.
    return MemBlock(static_cast<int>(bytes.size()), bytes.data());
}

// A 2 x 1 CF_DIBV5 whose masks put red in the low byte, so only a decoder
// that honours the masks inside the 124-byte header gets the colours right.
std::vector<unsigned char> dibV5WithBitfields()
{
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(BITMAPV5HEADER);
    header.bV5Width = 2;
    // A negative height marks a top-down DIB of one row. The test still expects a height of 1.
    header.bV5Height = -1;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x000000FF;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x00FF0000;
    std::vector<unsigned char> bytes;
    append(bytes, &header, sizeof(header));
    // With red in the low byte per the masks above, a decoder using standard positions would swap
    // red and blue.
    appendU32(bytes, 0x000000FF);   // red
    appendU32(bytes, 0x00FF0000);   // blue
    return bytes;
}

// A 2 x 1 16-bpp 5-6-5 DIB with a 40-byte header and its masks behind it.
std::vector<unsigned char> dib565(bool cutLastByte)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = 2;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 16;
    header.biCompression = BI_BITFIELDS;
    std::vector<unsigned char> bytes;
    // The three masks follow the 40-byte header because BI_BITFIELDS is set and this header has no
    // mask fields of its own.
    append(bytes, &header, sizeof(header));
    appendU32(bytes, 0xF800);
    appendU32(bytes, 0x07E0);
    appendU32(bytes, 0x001F);
    // Two 16-bit pixels make a 4-byte row, already aligned to 4 bytes, so the block ends exactly
    // where the row ends.
    const uint16_t row[2] = {0xF800, 0x001F};   // red, blue
    append(bytes, row, sizeof(row));
    if (cutLastByte)
        bytes.pop_back();
    return bytes;
}

FacetContentGeneration* facetOf(const std::shared_ptr<ContentGeneration>& generation)
{
    return asFacetGeneration(generation.get());
}

} // namespace

TEST(FacetBitmapDecode, DibV5MasksInsideTheHeaderAreHonoured)
{
    std::shared_ptr<ContentGeneration> generation = makeFacetGeneration("CF_DIBV5", blockOf(dibV5WithBitfields()));
    ASSERT_TRUE(generation);
    ContentRef ref(generation, makeContentRequest(1, 6), 1, 1, false, false);
    // Asking for pixels triggers the decode.
    const uint32_t* pixels = static_cast<const uint32_t*>(ref.bitmapPixels());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(facetOf(generation)->decodeStatus(), FacetDecoded);
    EXPECT_EQ(ref.bitmapWidth(), 2);
    EXPECT_EQ(ref.bitmapHeight(), 1);
    // The decoded pixels put red in bits 16 to 23 and blue in bits 0 to 7. The alpha byte is
    // masked off.
    EXPECT_EQ(pixels[0] & 0x00FFFFFF, 0x00FF0000u);
    EXPECT_EQ(pixels[1] & 0x00FFFFFF, 0x000000FFu);
}

TEST(FacetBitmapDecode, FortyByteHeaderWithBitfieldsNeedsItsMasks)
{
    std::shared_ptr<ContentGeneration> whole = makeFacetGeneration("CF_DIB", blockOf(dib565(false)));
    ContentRef ref(whole, makeContentRequest(1, 6), 1, 1, false, false);
    const uint32_t* pixels = static_cast<const uint32_t*>(ref.bitmapPixels());
    ASSERT_NE(pixels, nullptr);
    // Red's top five bits expand to at least 0xF0 in the red byte, and green and blue stay 0.
    EXPECT_GE((pixels[0] >> 16) & 0xFF, 0xF0u);
    EXPECT_EQ(pixels[0] & 0xFFFF, 0u);
    EXPECT_GE(pixels[1] & 0xFF, 0xF0u);

    std::shared_ptr<ContentGeneration> cut = makeFacetGeneration("CF_DIB", blockOf(dib565(true)));
    ContentRef cutRef(cut, makeContentRequest(1, 6), 1, 1, false, false);
    // One missing byte makes the whole block unusable: no pixels and a width of 0.
    EXPECT_EQ(cutRef.bitmapPixels(), nullptr);
    EXPECT_EQ(cutRef.bitmapWidth(), 0);
    EXPECT_EQ(facetOf(cut)->decodeStatus(), FacetUnusableDib);
}

TEST(FacetBitmapDecode, OtherFormatNamesAreNotDecoded)
{
    // Only the exact, case-sensitive names are decoded. Other names never start a decode attempt.
    for (const char* name : {"CF_BITMAP", "cf_dib", "PNG"}) {
        std::shared_ptr<ContentGeneration> generation = makeFacetGeneration(name, blockOf(dib565(false)));
        ContentRef ref(generation, makeContentRequest(1, 6), 1, 1, false, false);
        EXPECT_EQ(ref.bitmapPixels(), nullptr) << name;
        EXPECT_EQ(facetOf(generation)->decodeStatus(), FacetNotDib) << name;
        EXPECT_EQ(facetOf(generation)->decodeAttempts(), 0u) << name;
    }
}

TEST(FacetBitmapDecode, BitmapsOverTheSizeCapAreRefused)
{
    // 20,000 x 2,000 pixels at 1 bit are about 5 MB of rows, but would take
    // 160,000,000 bytes at 32 bits.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    // Each 1-bit row holds 20000 bits, which is 2500 bytes and already a multiple of 4. 2000 rows
    // give the 5,000,000 bytes added below.
    header.biWidth = 20000;
    header.biHeight = 2000;
    header.biPlanes = 1;
    header.biBitCount = 1;
    std::vector<unsigned char> bytes;
    append(bytes, &header, sizeof(header));
    // Two palette entries follow the header, as a 1-bit DIB with biClrUsed 0 needs.
    appendU32(bytes, 0x00000000);
    appendU32(bytes, 0x00FFFFFF);
    bytes.resize(bytes.size() + 2500 * 2000, 0x55);

    InstalledDiagnostics diagnostics;
    std::shared_ptr<ContentGeneration> generation = makeFacetGeneration("CF_DIB", blockOf(bytes));
    ContentRef ref(generation, makeContentRequest(1, 6), 1, 1, false, false);
    EXPECT_EQ(ref.bitmapPixels(), nullptr);
    EXPECT_EQ(facetOf(generation)->decodeStatus(), FacetBitmapTooLarge);
    // The size a decode would need is still reported: 20000 × 2000 × 4 = 160,000,000 bytes.
    // Nothing is added to the counted size.
    EXPECT_EQ(facetOf(generation)->decodedBytes(), 160000000u);
    EXPECT_EQ(generation->countedSize(), generation->byteSize());
    EXPECT_EQ(diagnostics.counts().decodeFailures[4], 1u);
}

TEST(FacetBitmapDecode, MalformedHeadersAreUnusable)
{
    struct Case
    {
        const char* name;
        void (*spoil)(BITMAPINFOHEADER&);
    };
    // Each case spoils one field of an otherwise valid 2 × 2, 32-bit header whose 16 bytes of rows
    // fit exactly. A height of 3, for example, needs 24 bytes.
    const Case cases[] = {
        {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"bit count 2", [](BITMAPINFOHEADER& h) { h.biBitCount = 2; }},
        {"JPEG compression", [](BITMAPINFOHEADER& h) { h.biCompression = BI_JPEG; }},
        {"header size 39", [](BITMAPINFOHEADER& h) { h.biSize = 39; }},
        {"header larger than block", [](BITMAPINFOHEADER& h) { h.biSize = 4000; }},
        {"rows do not fit", [](BITMAPINFOHEADER& h) { h.biHeight = 3; }},
    };
    for (const Case& c : cases) {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(header);
        header.biWidth = 2;
        header.biHeight = 2;
        header.biPlanes = 1;
        header.biBitCount = 32;
        c.spoil(header);
        std::vector<unsigned char> bytes;
        append(bytes, &header, sizeof(header));
        bytes.resize(bytes.size() + 16, 0x7F);
        std::shared_ptr<ContentGeneration> generation = makeFacetGeneration("CF_DIB", blockOf(bytes));
        // ensureDecoded is called directly, so no ContentRef is needed to run the decode.
        facetOf(generation)->ensureDecoded();
        EXPECT_EQ(facetOf(generation)->decodeStatus(), FacetUnusableDib) << c.name;
    }
}

TEST(FacetBitmapDecode, TwoThreadsDecodeOnce)
{
    InstalledDiagnostics diagnostics;
    std::shared_ptr<ContentGeneration> generation = makeFacetGeneration("CF_DIBV5", blockOf(dibV5WithBitfields()));
    ContentRef first(generation, makeContentRequest(1, 6), 1, 1, false, false);
    ContentRef second(generation, makeContentRequest(1, 6), 1, 1, false, false);
    // Both references share one generation. Each thread asks through its own reference, so the two
    // requests can race.
    const void* seen[2] = {};
    std::thread a([&] { seen[0] = first.bitmapPixels(); });
    std::thread b([&] { seen[1] = second.bitmapPixels(); });
    a.join();
    b.join();
    ASSERT_NE(seen[0], nullptr);
    // Both threads get the same pixel buffer, and only one decode attempt is made.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(facetOf(generation)->decodeAttempts(), 1u);
    // The decoded bitmap joins the generation's counted size and the
    // references' counted bytes.
    EXPECT_EQ(generation->countedSize(), generation->byteSize() + 8);
    const PayloadDiagnosticsCounts counts = diagnostics.counts();
    EXPECT_EQ(counts.decodeAttempts, 1u);
    EXPECT_EQ(counts.decodeSuccesses, 1u);
    EXPECT_EQ(counts.decodedBytes, 8u);
    EXPECT_EQ(counts.generationsByKind[1].createdBytes, generation->byteSize() + 8);
    // Every live reference record now reports the grown counted size.
    for (const PayloadReferenceRecord& record : diagnostics.registry().referenceRecords())
        EXPECT_EQ(record.countedSize, generation->countedSize());
}
