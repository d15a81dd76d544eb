/*
 * Tests the refusals and error texts of the bundle ZIP writer, reader and extractor. Each test
 * works in a fresh ScratchFolder. The writer's errorText is checked after each refused
 * writeMember, and the reader's and extractor's texts are checked after calls made in the wrong
 * state or against a blocked destination.
 */
#include "BundleTestSupport.h"
#include "RawZip.h"

#include "base/Utf8Sequence.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(BundleErrorTexts, AWriterIsNotCreatedWhereNoFileCanBe)
{
    ScratchFolder scratch;
    // The parent folder does not exist, so no file can be created there.
    EXPECT_FALSE(BundleZipWriter::create(scratch.file("missing\\history.qbh").c_str()));
    EXPECT_FALSE(BundleZipWriter::create(scratch.path().c_str())) << "a folder";
    EXPECT_FALSE(BundleZipWriter::create(""));
    EXPECT_FALSE(BundleZipWriter::create(nullptr));
    EXPECT_FALSE(BundleZipReader::open(scratch.file("missing.qbh").c_str()));
}

TEST(BundleErrorTexts, TheWriterRefusesWhatTheReadersWouldRefuse)
{
    ScratchFolder scratch;
    std::unique_ptr<BundleZipWriter> writer = BundleZipWriter::create(scratch.file("history.qbh").c_str());
    ASSERT_TRUE(writer);
    // A null name and a negative size are refused without setting any error text.
    EXPECT_FALSE(writer->writeMember(nullptr, "x", 1));
    EXPECT_STREQ(writer->errorText(), "");
    EXPECT_FALSE(writer->writeMember("CLIP-1/MAIN", "x", -1));
    EXPECT_STREQ(writer->errorText(), "");
    EXPECT_FALSE(writer->writeMember("../MAIN", "x", 1));
    EXPECT_STREQ(writer->errorText(), "unsafe member path '../MAIN'");
    // 2147483648 is 2^31, one past the largest 32-bit signed size.
    EXPECT_FALSE(writer->writeMember("CLIP-1/MAIN", "x", 2147483648LL));
    EXPECT_STREQ(writer->errorText(), "member 'CLIP-1/MAIN': larger than 2GB");

    // A text cut to its 512 bytes never ends in half a character.
    std::string longName = "CLIP-12/";
    // 600 two-byte characters make a 1200-byte name.
    for (int i = 0; i < 600; ++i)
        longName += "\xD0\x96";
    EXPECT_FALSE(writer->writeMember(longName.c_str(), "x", 1));
    // "unsafe member path '" is 20 bytes and "CLIP-12/" is 8, so 28 bytes. Up to 511 bytes, 241
    // whole pairs fit, giving 28 + 482 = 510; a 242nd pair would reach 512.
    EXPECT_EQ(std::strlen(writer->errorText()), 510u);
    EXPECT_TRUE(isValidUtf8(writer->errorText()));
    EXPECT_EQ(std::string(writer->errorText()).rfind("unsafe member path 'CLIP-12/\xD0\x96", 0), 0u);

    // A null source with a size of zero is accepted.
    EXPECT_TRUE(writer->writeMember("CLIP-1/MAIN", nullptr, 0)) << "no bytes to write";
    String error;
    EXPECT_TRUE(BundleZipWriter::finalize(std::move(writer), error));
    EXPECT_STREQ(error.getValueSafe(), "");
}

TEST(BundleErrorTexts, ReadingWithoutAPositionedMember)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("history.qbh");
    ASSERT_EQ(writeBundle(path, {{"CLIP-1/MAIN", "x"}}), "");
    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    MemBlock bytes;
    int size = -1;
    // Reading before any nextMember call has no member to read.
    EXPECT_FALSE(reader->readCurrentMember(bytes, size));
    EXPECT_STREQ(reader->errorText(), "no member positioned");
    char name[600];
    ASSERT_EQ(reader->nextMember(name, sizeof name), 1);
    EXPECT_TRUE(reader->readCurrentMember(bytes, size));
    // nextMember returns 0 at the end and leaves no member positioned.
    EXPECT_EQ(reader->nextMember(name, sizeof name), 0);
    EXPECT_FALSE(reader->readCurrentMember(bytes, size));
    EXPECT_STREQ(reader->errorText(), "no member positioned");
}

TEST(BundleErrorTexts, AFileThatCannotBeCreatedStopsTheExtraction)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("history.qbh");
    ASSERT_EQ(writeBundle(path, {{"CLIP-1/MAIN", "x"}}), "");
    const std::string destination = scratch.file("staging");
    // A file takes the destination's path, so the folder cannot be created there.
    ASSERT_TRUE(writeLongFile(destination, "a file where the folder should be"));
    std::unique_ptr<BundleZipExtractor> extractor = BundleZipExtractor::open(path.c_str(), destination.c_str());
    ASSERT_TRUE(extractor);
    // extractNext returns -1 on failure and counts nothing as extracted.
    EXPECT_EQ(extractor->extractNext(), -1);
    EXPECT_EQ(std::string(extractor->errorText()).rfind("member 'CLIP-1/MAIN': create failed (OS error ", 0), 0u)
        << extractor->errorText();
    EXPECT_EQ(extractor->extractedCount(), 0);
}
