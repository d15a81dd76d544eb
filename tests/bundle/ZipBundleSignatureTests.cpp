/*
 * Checks that isZipBundle decides by the first four bytes alone: a file that begins with the local
 * header signature "PK\3\4" counts even when the rest is junk or missing, while an empty file, a
 * three-byte file, INI text and an archive that begins with its end record do not. A missing path
 * and a folder both give false.
 */
#include "BundleTestSupport.h"
#include "RawZip.h"

#include "clipmon/bundle/ZipBundleSignature.h"

#include <gtest/gtest.h>

TEST(ZipBundleSignature, OnlyTheLocalHeaderSignatureCounts)
{
    ScratchFolder scratch;
    const struct
    {
        const char* what;
        std::string bytes;
        bool bundle;
    } cases[] = {
        {"an archive", rawZip({{"manifest.ini", "[quibo]"}}), true},
        {"a damaged file with the signature", std::string("PK\x03\x04", 4) + "not really a zip", true},
        {"the signature alone", std::string("PK\x03\x04", 4), true},
        {"an empty file", "", false},
        {"a shorter file", "PK\x03", false},
        {"the empty archive, which starts with its end record", emptyRawZip(), false},
        {"an INI history file", "[quibo]\r\nentries=0\r\n", false},
    };
    for (const auto& row : cases) {
        const std::string path = scratch.file("file.qbh");
        ASSERT_TRUE(writeTestFile(path, row.bytes));
        EXPECT_EQ(isZipBundle(path.c_str()), row.bundle) << row.what;
    }
    EXPECT_FALSE(isZipBundle(scratch.file("missing.qbh").c_str()));
    EXPECT_FALSE(isZipBundle(scratch.path().c_str())) << "a folder";
}
