/*
 * Tests for LongPathName, which takes a UTF-8 path or a wide path and gives back its wide, plain
 * and UTF-8 forms. When the path reaches its limit it is normalised and given the long-path
 * prefix. Paths the program supplies are checked, and one that is refused sets a specific last
 * error and leaves every form empty. Wide paths handed in without a limit are treated as coming
 * from the system, and any prefix they carry is removed. Joining a name with child, and the
 * utf8FromWide and stringFromWide helpers, are tested as well.
 */
#include "base/LongPathName.h"
#include "base/Utf8FromWide.h"
#include "FileTestSupport.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/FrameworkEnvironment.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// One accepted case: the path, its limit, and the forms expected from wideForm and utf8.
// prefixedUtf8 is expected to equal wideForm.
struct Accepted
{
    const char* name;
    std::string input;
    int limit;
    std::string wideForm;  // in UTF-8 for the table
    std::string utf8Form;
};

// One refused case: the path and limit, and the last error the constructor must leave behind.
struct Refused
{
    const char* name;
    std::string input;
    int limit;
    DWORD lastError;
};

}

TEST(LongPathName, AcceptedPathsGetTheirWideAndUtf8Forms)
{
    const std::string longDrive = longPathUnder("D:\\x\\", 300, "f.txt");
    const std::string longUnc = longPathUnder("\\\\srv\\share\\", 300, "f.txt");
    const std::string longDirectory = longPathUnder("D:\\x\\", 250, "last");
    // The case names set the limit rule: a path is prefixed once its length in code units reaches
    // the limit. At 259 units it stays plain; one more character makes 260 and it gets "\\?\".
    const std::string exactFit = longPathUnder("D:\\", 259, "");
    const std::string tooLongByOne = exactFit + "z";

    // A UNC path takes "\\?\UNC\" in place of its two leading backslashes. The same 250-element
    // path needs the prefix under the 248 directory limit but not under 260.
    const Accepted cases[] = {
        {"short path is kept exactly", "D:\\a\\b.txt", 260, "D:\\a\\b.txt", "D:\\a\\b.txt"},
        {"short path keeps forward slashes", "D:/a/b.txt", 260, "D:/a/b.txt", "D:/a/b.txt"},
        {"short relative path is kept", "a\\..\\b", 260, "a\\..\\b", "a\\..\\b"},
        {"short non-ASCII path", "D:\\\xE4\xB8\xAD\\\xC3\xA9.txt", 260, "D:\\\xE4\xB8\xAD\\\xC3\xA9.txt",
         "D:\\\xE4\xB8\xAD\\\xC3\xA9.txt"},
        {"259 code units fit the limit of 260", exactFit, 260, exactFit, exactFit},
        {"260 code units get the prefix", tooLongByOne, 260, "\\\\?\\" + tooLongByOne, tooLongByOne},
        {"long drive path gets the prefix", longDrive, 260, "\\\\?\\" + longDrive, longDrive},
        {"long UNC path gets the UNC prefix", longUnc, 260, "\\\\?\\UNC\\" + longUnc.substr(2), longUnc},
        {"directory limit is 248", longDirectory, 248, "\\\\?\\" + longDirectory, longDirectory},
        {"the same path fits 260", longDirectory, 260, longDirectory, longDirectory},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the last error first means the value printed on failure is the one the
        // constructor set.
        SetLastError(0);
        LongPathName path(c.input.c_str(), c.limit);
        ASSERT_TRUE(path.isValid()) << GetLastError();
        EXPECT_EQ(toUtf8(path.wideForm()), c.wideForm);
        EXPECT_EQ(path.utf8().getValueSafe(), c.utf8Form);
        EXPECT_EQ(path.prefixedUtf8().getValueSafe(), c.wideForm);
        EXPECT_EQ(path.limit(), c.limit);
    }
}

// A 260-character tail pushes each input past the default limit, so every case goes through
// normalisation. The first test shows that short paths are kept exactly as given.
TEST(LongPathName, LongPathsAreNormalisedBeforeTheyArePrefixed)
{
    const std::string tail(260, 'n');
    const struct
    {
        std::string input;
        std::string plain;
    } cases[] = {
        // "." goes, ".." takes the element before it, slashes become backslashes.
        {"D:\\a\\.\\b\\..\\c/" + tail, "D:\\a\\c\\" + tail},
        {"d:/a//b\\" + tail + "\\", "d:\\a\\b\\" + tail + "\\"},
        // ".." never climbs above the root.
        {"D:\\..\\..\\a\\" + tail, "D:\\a\\" + tail},
        {"\\\\srv\\share\\..\\a\\" + tail, "\\\\srv\\share\\a\\" + tail},
        {"//srv//share/a/" + tail, "\\\\srv\\share\\a\\" + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        LongPathName path(c.input.c_str());
        ASSERT_TRUE(path.isValid()) << GetLastError();
        EXPECT_EQ(path.utf8().getValueSafe(), c.plain);
        EXPECT_EQ(toUtf8(path.plainForm()), c.plain);
    }

    // A long input that normalises to a short path needs no prefix.
    std::string detour = "D:\\a\\";
    // Each "x\..\" adds five characters and removes itself again. The input passes 300 characters,
    // yet it normalises to "D:\a\f.txt", which is short enough to need no prefix.
    while (detour.size() < 300)
        detour += "x\\..\\";
    LongPathName shortened((detour + "f.txt").c_str());
    ASSERT_TRUE(shortened.isValid());
    EXPECT_EQ(toUtf8(shortened.wideForm()), "D:\\a\\f.txt");
}

// Malformed UTF-8 is refused with ERROR_NO_UNICODE_TRANSLATION, whatever the length. Structural
// problems are refused with ERROR_INVALID_NAME: a prefix the program supplies, a relative or
// driveless rooted long path, a device name, a trailing dot or blank, or a UNC path with no share.
TEST(LongPathName, RefusedPathsSetTheSpecifiedLastError)
{
    const std::string pad(270, 'p');
    const Refused cases[] = {
        {"null path", "", 260, ERROR_INVALID_PARAMETER},
        {"limit below 2", "D:\\a", 1, ERROR_INVALID_PARAMETER},
        {"overlong encoding of a slash", "D:\\a\xC0\xAF" "b", 260, ERROR_NO_UNICODE_TRANSLATION},
        {"encoded surrogate", "D:\\\xED\xA0\x80", 260, ERROR_NO_UNICODE_TRANSLATION},
        {"above U+10FFFF", "D:\\\xF4\x90\x80\x80", 260, ERROR_NO_UNICODE_TRANSLATION},
        {"cut sequence", "D:\\\xE4\xB8", 260, ERROR_NO_UNICODE_TRANSLATION},
        {"stray continuation byte", "D:\\\x80", 260, ERROR_NO_UNICODE_TRANSLATION},
        {"long-path prefix from the program", "\\\\?\\D:\\x", 260, ERROR_INVALID_NAME},
        {"device prefix from the program", "\\\\.\\pipe\\x", 260, ERROR_INVALID_NAME},
        {"prefix with slashes", "//?/D:/x", 260, ERROR_INVALID_NAME},
        {"long relative path", "a\\" + pad, 260, ERROR_INVALID_NAME},
        {"long rooted path without a drive", "\\a\\" + pad, 260, ERROR_INVALID_NAME},
        {"long path with con.txt", "D:\\con.txt\\" + pad, 260, ERROR_INVALID_NAME},
        {"long path with lpt1", "D:\\x\\LPT1\\" + pad, 260, ERROR_INVALID_NAME},
        {"long path with COM and a superscript digit", "D:\\x\\com\xC2\xB9\\" + pad, 260, ERROR_INVALID_NAME},
        {"long path with nul:stream", "D:\\x\\nul:s\\" + pad, 260, ERROR_INVALID_NAME},
        {"long path with an element ending in a dot", "D:\\name.\\" + pad, 260, ERROR_INVALID_NAME},
        {"long path with an element ending in a blank", "D:\\name \\" + pad, 260, ERROR_INVALID_NAME},
        {"long UNC path without a share", "\\\\srv" + std::string(270, '\\'), 260,
         ERROR_INVALID_NAME},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        // An empty input string in the table stands for a null pointer. The empty string itself is
        // tested separately below.
        LongPathName path(c.input.empty() ? nullptr : c.input.c_str(), c.limit);
        EXPECT_FALSE(path.isValid());
        EXPECT_EQ(GetLastError(), c.lastError);
        // A refused path must leave no usable form, so a caller cannot pass its leftovers to a
        // file call.
        EXPECT_STREQ(path.wideForm(), L"");
        EXPECT_TRUE(path.prefixedUtf8().isEmpty());
    }

    SetLastError(0);
    // An empty path is refused with the same error as a null one.
    EXPECT_FALSE(LongPathName("").isValid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // Names of devices are fine in short paths, which the system parses itself.
    EXPECT_TRUE(LongPathName("D:\\con.txt").isValid());
    // Reserved only as a whole stem: "console" and "com10" are plain names.
    EXPECT_TRUE(LongPathName(("D:\\console\\com10\\" + pad).c_str()).isValid());
}

// A wide path given without a limit comes from the system. Its prefix is removed for utf8 and
// plainForm, while wideForm keeps it exactly as received.
TEST(LongPathName, PathsFromTheSystemLoseTheirPrefix)
{
    LongPathName prefixed(L"\\\\?\\D:\\x");
    ASSERT_TRUE(prefixed.isValid());
    EXPECT_EQ(prefixed.utf8().getValueSafe(), std::string("D:\\x"));
    EXPECT_STREQ(prefixed.plainForm(), L"D:\\x");
    EXPECT_STREQ(prefixed.wideForm(), L"\\\\?\\D:\\x");

    LongPathName unc(L"\\\\?\\UNC\\srv\\share\\d\\f");
    ASSERT_TRUE(unc.isValid());
    EXPECT_EQ(unc.utf8().getValueSafe(), std::string("\\\\srv\\share\\d\\f"));

    // Without a prefix the system's path is taken as it is, however long.
    const std::wstring longOne = toWide(longPathUnder("C:\\x\\", 400, "f.txt"));
    // A 400-element system path with no prefix is kept as it is; it is neither prefixed nor
    // checked against the limit.
    LongPathName plainLong(longOne.c_str());
    ASSERT_TRUE(plainLong.isValid());
    EXPECT_EQ(plainLong.wideForm(), longOne);

    // A prefixed path must need no parsing to lose its prefix.
    const wchar_t* refused[] = {L"\\\\?\\D:\\a\\..\\b", L"\\\\?\\D:\\a\\.\\b", L"\\\\?\\D:/a", L"\\\\?\\relative",
                                L"\\\\.\\pipe\\x", L"\\\\?\\D:\\con"};
    // A prefix is removed only when what remains is already a plain absolute path. Anything with
    // ".", "..", forward slashes, no drive, a device prefix or a device name is refused instead.
    for (const wchar_t* path : refused) {
        SCOPED_TRACE(toUtf8(path));
        SetLastError(0);
        EXPECT_FALSE(LongPathName(path).isValid());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    }

    SetLastError(0);
    EXPECT_FALSE(LongPathName(L"").isValid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // An unpaired surrogate has no UTF-8 form.
    SetLastError(0);
    // A lone high surrogate has no UTF-8 form, so the whole path is refused.
    LongPathName surrogate(L"C:\\\xD800x");
    EXPECT_FALSE(surrogate.isValid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_STREQ(surrogate.wideForm(), L"");
}

// The child joins with a backslash, converts the wide name to UTF-8, and inherits the parent's
// limit.
TEST(LongPathName, ChildJoinsANameAndKeepsTheLimit)
{
    LongPathName folder("D:\\a", 248);
    LongPathName file = folder.child(L"b\x00E9.txt");
    ASSERT_TRUE(file.isValid());
    EXPECT_EQ(file.utf8().getValueSafe(), std::string("D:\\a\\b\xC3\xA9.txt"));
    EXPECT_EQ(file.limit(), 248);

    // Joining can push a path over the limit: the child gets the prefix.
    const std::string nearLimit = longPathUnder("D:\\", 250, "");
    // A 250-unit parent plus a backslash-free 14-character name comes to 264 units, which is over
    // 260, so only the joined path gets the prefix.
    LongPathName deep = LongPathName(nearLimit.c_str()).child(L"0123456789.txt");
    ASSERT_TRUE(deep.isValid());
    EXPECT_EQ(toUtf8(deep.wideForm()), "\\\\?\\" + nearLimit + "0123456789.txt");

    SetLastError(0);
    EXPECT_FALSE(folder.child(nullptr).isValid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(folder.child(L"\xDC00").isValid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // The parent is invalid because a UTF-8 path may not carry a prefix, and a child of an invalid
    // parent is invalid too.
    EXPECT_FALSE(LongPathName("\\\\?\\D:\\a").child(L"b").isValid());
}

TEST(LongPathName, WidePathsOfTheProgramFollowTheSameRules)
{
    const std::wstring longOne = toWide(longPathUnder("D:\\a\\.\\", 300, "f.txt"));
    // With a limit given, a wide path is treated like a program path: the "." is removed and the
    // prefix added. Only the start of the wide form is checked.
    LongPathName path(longOne.c_str(), 260);
    ASSERT_TRUE(path.isValid());
    EXPECT_EQ(std::wstring(path.wideForm()).rfind(L"\\\\?\\D:\\a\\segment", 0), 0u);

    SetLastError(0);
    // Under the same two-argument form, a wide path that already carries a prefix is refused
    // rather than having the prefix stripped.
    EXPECT_FALSE(LongPathName(L"\\\\?\\D:\\x", 260).isValid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    SetLastError(0);
    EXPECT_FALSE(LongPathName(L"D:\\x", 1).isValid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(LongPathName, WithoutTheStringConverterUtf8PathsAreRefused)
{
    // With the framework stopped there is no string-converter service. UTF-8 input cannot be
    // converted, so the path is refused and the converter's assertion must fire.
    FrameworkStopped stopped;
    CapturedAssertions assertions;
    SetLastError(0);
    LongPathName path("C:\\a.txt");
    EXPECT_FALSE(path.isValid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_TRUE(assertions.fired("encodingType == SvcStrCnv::OSNATIVE",
                                 "EncodedStr::convertFromUTF8: non-OSNATIVE target requested with no string-converter service"));
}

TEST(Utf8FromWide, ConvertsThroughTheConverterAndRefusesUnpairedSurrogates)
{
    String out("old");
    // A surrogate pair becomes one four-byte UTF-8 sequence.
    ASSERT_TRUE(utf8FromWide(L"a\x00E9\xD834\xDD1E", out));
    EXPECT_EQ(std::string(out.getValueSafe()), "a\xC3\xA9\xF0\x9D\x84\x9E");
    // A high surrogate at the end or a low one at the start fails the conversion, and out keeps
    // its earlier value.
    EXPECT_FALSE(utf8FromWide(L"a\xD834", out));
    EXPECT_FALSE(utf8FromWide(L"\xDD1E" L"a", out));
    EXPECT_EQ(std::string(out.getValueSafe()), "a\xC3\xA9\xF0\x9D\x84\x9E");
    // A null input succeeds and empties out.
    EXPECT_TRUE(utf8FromWide(nullptr, out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_STREQ(stringFromWide(L"x\x00E9").getValueSafe(), "x\xC3\xA9");
    // stringFromWide reports failure as an empty string.
    EXPECT_TRUE(stringFromWide(L"\xD800").isEmpty());
}
