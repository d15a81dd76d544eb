/*
 * Checks the 64-bit FNV-1a hash and the CaptureFingerprint builders for text, generic bytes,
 * bitmaps and file lists. The tests cover the type code each builder sets, the size and hash it
 * records, and the 4096-byte cap on the prefix. They also check that a failing builder leaves its
 * output as it was.
 */
#include "base/Fnv1a.h"
#include "entries/classes/CaptureFingerprint.h"
#include "fixtures/DropHandle.h"

#include <gtest/gtest.h>

#include <string>

TEST(Fnv1a64, PublishedValues)
{
    // A null pointer hashes as no bytes whatever length is given, so it yields the same value as
    // an empty input.
    EXPECT_EQ(fnv1a64(nullptr, 5), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("", 0), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a", 1), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64("foobar", 6), 0x85944171f73967e8ULL);
}

TEST(CaptureFingerprint, PrefixHoldsAtMost4096Bytes)
{
    const std::string text(5000, 'x');
    CaptureFingerprint fingerprint;
    ASSERT_TRUE(fingerprintText(text.c_str(), fingerprint));
    EXPECT_EQ(fingerprint.type, 0u);
    EXPECT_EQ(fingerprint.size, 5000);
    // Only 4096 of the 5000 bytes go into the prefix, while size and hash cover them all.
    EXPECT_EQ(fingerprint.prefix.size(), 4096u);
    EXPECT_EQ(fingerprint.hash, fnv1a64(text.data(), text.size()));

    ASSERT_TRUE(fingerprintText(nullptr, fingerprint));
    EXPECT_EQ(fingerprint.size, 0);
    EXPECT_TRUE(fingerprint.prefix.empty());
    EXPECT_EQ(fingerprint.hash, kFnv1a64OffsetBasis);
}

TEST(CaptureFingerprint, FailuresLeaveTheOutputUntouched)
{
    CaptureFingerprint fingerprint;
    ASSERT_TRUE(fingerprintGenericBytes("Kept", "abc", 3, fingerprint));
    // Each of these calls fails: null bytes with a nonzero size, a size of 2^31, an empty or null
    // format name, a negative size, an empty PixelCopy and a null drop handle. The fields written
    // by the first call survive all of them.
    EXPECT_FALSE(makeFingerprint(0, nullptr, 3, fingerprint));
    EXPECT_FALSE(makeFingerprint(0, "abc", 0x80000000LL, fingerprint));
    EXPECT_FALSE(fingerprintGenericBytes("", "abc", 3, fingerprint));
    EXPECT_FALSE(fingerprintGenericBytes(nullptr, "abc", 3, fingerprint));
    EXPECT_FALSE(fingerprintGenericBytes("X", "abc", -1, fingerprint));
    EXPECT_FALSE(fingerprintBitmap(PixelCopy(), fingerprint));
    EXPECT_FALSE(fingerprintFileList(nullptr, fingerprint));
    EXPECT_STREQ(fingerprint.formatName.getValue(), "Kept");
    EXPECT_EQ(fingerprint.type, 4u);
    EXPECT_EQ(fingerprint.size, 3);
}

TEST(CaptureFingerprint, BitmapTakesItsSizeAndHashFromThePixels)
{
    PixelCopy pixels;
    const uint32_t rows[2] = {1, 2};
    pixels.pixels = MemBlock(8, rows);
    pixels.width = 2;
    pixels.height = 1;
    pixels.hash = fnv1a64(rows, 8);
    CaptureFingerprint fingerprint;
    ASSERT_TRUE(fingerprintBitmap(pixels, fingerprint));
    EXPECT_EQ(fingerprint.type, 1u);
    EXPECT_EQ(fingerprint.size, 8);
    EXPECT_EQ(fingerprint.width, 2u);
    EXPECT_EQ(fingerprint.height, 1u);
    EXPECT_EQ(fingerprint.hash, pixels.hash);
    // A bitmap's prefix holds its 8 pixel bytes whole, below the 4096-byte cap.
    EXPECT_EQ(fingerprint.prefix.size(), 8u);
}

TEST(CaptureFingerprint, FileListNamesAreSortedByteWise)
{
    DropHandle drop({"C:\\b.txt", "C:\\a.txt", "C:\\B.txt", "D:\\\xC3\xA9t\xC3\xA9.txt"});
    CaptureFingerprint fingerprint;
    ASSERT_TRUE(fingerprintFileList(drop.get(), fingerprint));
    EXPECT_EQ(fingerprint.type, 2u);
    // A file list records neither size nor hash; its content is the sorted names.
    EXPECT_EQ(fingerprint.size, 0);
    EXPECT_EQ(fingerprint.hash, 0u);
    ASSERT_EQ(fingerprint.fileNames.size(), 4u);
    // Byte order puts the uppercase 'B' before the lowercase 'a', and the D: name comes last.
    EXPECT_STREQ(fingerprint.fileNames[0].getValue(), "C:\\B.txt");
    EXPECT_STREQ(fingerprint.fileNames[1].getValue(), "C:\\a.txt");
    EXPECT_STREQ(fingerprint.fileNames[2].getValue(), "C:\\b.txt");
    EXPECT_STREQ(fingerprint.fileNames[3].getValue(), "D:\\\xC3\xA9t\xC3\xA9.txt");
}
