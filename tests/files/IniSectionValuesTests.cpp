/*
 * Compares IniSectionValues, which reads one section once, with IniFile's separate per-key reads
 * of the same file. The test file is written as UTF-16 with a leading FF FE mark. It holds
 * mixed-case and repeated keys, an empty value, a 9000-byte value, a long digit run, a non-ASCII
 * key, and a key that exists only in another section. FilePathRecorder counts how often the file
 * is reached, to show that the lookups cost no further reads.
 */
#include "base/IniFile.h"
#include "base/IniSectionValues.h"
#include "fixtures/FilePathRecorder.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

// Every key read from one read of the section gives what IniFile's read of
// that key alone gives, with its default, its cut and its number, and the
// lookups do not reach the file again.
TEST(IniSectionValues, EachKeyReadsAsIniFileReadsItAlone)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("values.ini");
    const std::string longValue(9000, 'v');
    const std::string text = "[s]\r\na=1\r\nMixed=Case\r\nempty=\r\nquoted=\"q\"\r\nnumber=12abc\r\nnegative=-5\r\n"
                             "twice=first\r\nTWICE=second\r\nlong=" + longValue + "\r\nlongnumber=" +
                             std::string(258, '0') + "34\r\n\xC3\x9C" "ber=umlaut\r\n[other]\r\nmissing=elsewhere\r\n";
    const std::wstring wide = toWide(text);
    ASSERT_TRUE(writeTestFile(path, std::string("\xFF\xFE", 2) +
                                        std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)));
    const IniFile ini(path.c_str());

    const char* const keys[] = {"a",    "mixed", "MIXED",      "empty",         "quoted", "number", "negative",
                                "twice", "long", "longnumber", "\xC3\x9C" "ber", "missing"};
    std::vector<std::string> strings;
    std::vector<int> numbers;
    {
        FilePathRecorder files;
        const IniSectionValues values(ini, "s");
        // The count is taken after construction, so any later increase could only come from the
        // key lookups.
        const int uses = files.countIn(path);
        for (const char* key : keys) {
            strings.emplace_back(values.getString(key, "def").getValueSafe());
            numbers.push_back(values.getInt(key, 42));
        }
        EXPECT_EQ(files.countIn(path), uses) << "no read for a key";
        // Index 8 is "long": its 9000 bytes come back cut to 8190, and the loop below expects
        // IniFile alone to cut it the same way.
        EXPECT_EQ(strings[8].size(), 8190u);
        // "longnumber" holds 258 zeros and then "34"; the first 259 bytes end with the 3, so the
        // value read is 3.
        EXPECT_EQ(numbers[9], 3) << "a number is read from the first 259 bytes";
        EXPECT_STREQ(values.getString("missing", nullptr).getValueSafe(), "");
    }
    for (size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(keys[i]);
        // "mixed" and "MIXED" must both find "Mixed", and "missing" must give the default because
        // it exists only under [other].
        EXPECT_EQ(strings[i], ini.getString("s", keys[i], "def").getValueSafe());
        EXPECT_EQ(numbers[i], ini.getInt("s", keys[i], 42));
    }

    const IniSectionValues absent(ini, "absent");
    // A section not in the file gives every key's default.
    EXPECT_STREQ(absent.getString("a", "def").getValueSafe(), "def");
    EXPECT_EQ(absent.getInt("a", 42), 42);
}
