#include "base/PathText.h"
#include "base/TimeFunctions.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

TEST(PathText, ExtensionsAndFileNameParts)
{
    const struct
    {
        const char* path;
        bool withDot;
        const char* extension;
    } cases[] = {
        {"a\\b.txt", false, "txt"},
        {"a\\b.txt", true, ".txt"},
        {"a.d\\b", false, ""},
        {"a.d/b", false, ""},
        {"b.tar.gz", false, "gz"},
        {"\xC3\xA9.\xE4\xB8\xAD", false, "\xE4\xB8\xAD"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(getExtension(c.path, c.withDot), c.extension);
    }
    EXPECT_EQ(getExtension(nullptr), nullptr);

    EXPECT_STREQ(getFilenamePart("a/b\\c"), "c");
    EXPECT_STREQ(getFilenamePart("c"), "c");
    EXPECT_STREQ(getFilenamePart("a\\"), "");
    EXPECT_EQ(getDirSeparatorChar(), '\\');
    EXPECT_STREQ(getDirSeparatorString(), "\\");
    EXPECT_STREQ(getAllFilesMask(), "*.*");
    EXPECT_TRUE(isDirSeparator('/', true));
    EXPECT_FALSE(isDirSeparator('/', false));
    EXPECT_TRUE(isDirSeparator('\\', false));
}

TEST(PathText, FileNameValidity)
{
    for (const char* valid : {"a.b", "name", "\xC3\xA9t\xC3\xA9", "a b"})
        EXPECT_TRUE(isValidFileName(valid)) << valid;
    for (const char* invalid : {"", ".", "..", "a..b", "a:b", "a\tb", "a\"b", "a*b", "a/b", "a\\b", "a<b", "a>b", "a?b", "a|b"})
        EXPECT_FALSE(isValidFileName(invalid)) << invalid;
    EXPECT_FALSE(isValidFileName(nullptr));
    EXPECT_TRUE(isInvalidFileNameChar(31));
    EXPECT_FALSE(isInvalidFileNameChar(' '));
    EXPECT_FALSE(isInvalidFileNameChar(0xC3));
}

TEST(PathText, ReservedDeviceNames)
{
    for (const char* device : {"CON", "con", "Prn", "aux", "NUL", "nul.txt", "con.tar.gz", "COM1", "com9.log",
                               "LPT1", "lpt\xC2\xB9", "COM\xC2\xB2.x", "nul ", "con .txt"})
        EXPECT_TRUE(isReservedDeviceName(device)) << device;
    for (const char* name : {"", "CONSOLE", "nul_", "com0", "com10", "lpt", "COM\xC2\xB4", "xcon", ".con", "CLIP-1"})
        EXPECT_FALSE(isReservedDeviceName(name)) << name;
    EXPECT_FALSE(isReservedDeviceName(nullptr));
}

TEST(PathText, JoiningSplittingAndTrailingSeparators)
{
    EXPECT_STREQ(joinPath("D:\\a", "b").getValueSafe(), "D:\\a\\b");
    EXPECT_STREQ(joinPath("D:\\a\\", "b").getValueSafe(), "D:\\a\\b");
    EXPECT_STREQ(joinPath("D:/a/", "b").getValueSafe(), "D:/a/b");
    EXPECT_STREQ(joinPath("", "b").getValueSafe(), "b");
    EXPECT_STREQ(joinPath("D:\\a", nullptr).getValueSafe(), "D:\\a");
    EXPECT_STREQ(joinPath("D:\\a", "").getValueSafe(), "D:\\a");

    EXPECT_STREQ(parentPath("D:\\a\\b.txt").getValueSafe(), "D:\\a");
    EXPECT_STREQ(parentPath("D:\\a\\b.txt", true).getValueSafe(), "D:\\a\\");
    EXPECT_STREQ(parentPath("D:\\a/b.txt").getValueSafe(), "D:\\a");
    EXPECT_TRUE(parentPath("file").isEmpty());

    EXPECT_STREQ(pathWithoutTrailingSeparator("D:\\a\\\\").getValueSafe(), "D:\\a\\");
    EXPECT_STREQ(pathWithoutTrailingSeparator("D:/a/").getValueSafe(), "D:/a");
    EXPECT_STREQ(pathWithoutTrailingSeparator("D:\\a").getValueSafe(), "D:\\a");
    EXPECT_TRUE(pathWithoutTrailingSeparator(nullptr).isEmpty());

    EXPECT_TRUE(isAbsolutePath("\\x"));
    EXPECT_TRUE(isAbsolutePath("/x"));
    EXPECT_TRUE(isAbsolutePath("D:\\x"));
    EXPECT_TRUE(isAbsolutePath("D:/x"));
    EXPECT_FALSE(isAbsolutePath("D:x"));
    EXPECT_FALSE(isAbsolutePath("x\\y"));
    EXPECT_FALSE(isAbsolutePath(nullptr));
}

TEST(PathText, NormalisingResolvesDotsAsText)
{
    const struct
    {
        const char* path;
        const char* normalised;
    } cases[] = {
        {"D:\\a\\.\\b\\..\\c", "D:\\a\\c"},
        {"a/b/../c", "a/c"},
        {"../x", "../x"},
        {"D:\\a\\\\b", "D:\\a\\\\b"},
        {"D:\\..\\a", "D:\\..\\a"},
        {"\\\\srv\\share\\x\\..\\y", "\\\\srv\\share\\y"},
        {"a\\..\\..\\b", "..\\b"},
        {"../../x", "../../x"},
        {"./../x", "../x"},
        {"a/b/../../../x", "../x"},
        {"D:\\a\\..\\..\\x", "D:\\x"},
        {"./a/./b/", "a/b/"},
        {"D:\\", "D:\\"},
        {"\\", "\\"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(normalizePath(c.path).getValueSafe(), c.normalised);
    }
    EXPECT_TRUE(normalizePath(nullptr).isEmpty());
}

TEST(TimeFunctions, FileTimesAndUnixTimesConvertBothWays)
{
    const uint64_t epoch = 116444736000000000ull;
    EXPECT_EQ(fileTimeToUnixTime(epoch), 0u);
    EXPECT_EQ(fileTimeToUnixTime(epoch + 10000000ull), 1u);
    EXPECT_EQ(fileTimeToUnixTime(epoch + 19999999ull), 1u);
    EXPECT_EQ(fileTimeToUnixTime(epoch - 1), 0u);
    EXPECT_EQ(fileTimeToUnixTime(0), 0u);
    EXPECT_EQ(fileTimeToUnixTime(epoch + 0x1FFFFFFFFull * 10000000ull), 0xFFFFFFFFu);
    EXPECT_EQ(unixTimeToFileTime(0), epoch);
    EXPECT_EQ(unixTimeToFileTime(0xFFFFFFFFu), epoch + 0xFFFFFFFFull * 10000000ull);
    EXPECT_EQ(fileTimeToUnixTime(unixTimeToFileTime(1700000000u)), 1700000000u);

    const double before = getPerfTimeSeconds();
    Sleep(20);
    const double elapsed = getPerfTimeSeconds() - before;
    EXPECT_GT(elapsed, 0.010);
    EXPECT_LT(elapsed, 5.0);
    EXPECT_NEAR(static_cast<double>(getTimeNow()), static_cast<double>(time(nullptr)), 2.0);
}
