/*
 * Checks IniFile's typed reads, its encodings, its name matching and its batches on real files in
 * a scratch folder. Files that tests write themselves are ANSI text with CRLF line ends; files
 * that IniFile creates are expected to start with a UTF-16 little-endian mark. iniText turns
 * either kind into UTF-8 with "\n" only, so expected contents can be written as plain strings.
 * Batches are opened with beginBatch and must be closed by the same number of endBatch calls;
 * BatchGuard closes any left open when a test fails early.
 */
#include "base/IniFile.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/WideStrings.h"
#include "fixtures/Wine.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The file's text as UTF-8 with line feeds only, whatever its encoding.
std::string iniText(const std::string& path)
{
    std::string bytes;
    if (!readTestFile(path, &bytes))
        return "<missing>";
    std::string text = bytes;
    // A leading FF FE marks UTF-16 little-endian; the rest is read as wchar_t pairs, and a
    // trailing odd byte is dropped by the division.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        text = toUtf8(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2));
    std::string lines;
    for (char c : text) {
        if (c != '\r')
            lines += c;
    }
    return lines;
}

bool startsWithUtf16Mark(const std::string& path)
{
    std::string bytes;
    return readTestFile(path, &bytes) && bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

std::vector<std::string> names(const PtrList<String>& list)
{
    std::vector<std::string> out;
    for (String* s : list)
        out.emplace_back(s->getValueSafe());
    return out;
}

// Ends a batch however the test ends, so no later test finds it open.
class BatchGuard
{
public:
    explicit BatchGuard(const IniFile& ini) : m_ini(ini) {}
    ~BatchGuard()
    {
        // Batches nest, so one endBatch is not enough; ending them until the call fails closes
        // every level the test opened.
        while (m_ini.endBatch()) {
        }
    }

private:
    const IniFile& m_ini;
};

}

TEST(IniFile, BooleansAreTrueOnlyForTheTextTrue)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("bool.ini");
    ASSERT_TRUE(writeTestFile(path, "[s]\r\nupper=TRUE\r\nlower=true\r\none=1\r\nyes=yes\r\nempty=\r\n"));
    IniFile ini(path.c_str());
    const struct
    {
        const char* key;
        bool def;
        bool expected;
    } cases[] = {
        {"upper", false, true}, {"lower", false, true}, {"one", true, false},     {"yes", true, false},
        {"empty", true, false}, {"missing", true, true}, {"missing", false, false},
    };
    // Only the text "true", in any case, reads as true; "1", "yes" and an empty value are false,
    // and only a missing key falls back to the default.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.getBool("s", c.key, c.def), c.expected);
    }
}

TEST(IniFile, IntegersReadTheLeadingNumber)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("int.ini");
    ASSERT_TRUE(writeTestFile(path, "[s]\r\nmixed=12abc\r\nneg=-5\r\nspaced=  7  \r\nword=x\r\nempty=\r\n"));
    IniFile ini(path.c_str());
    const struct
    {
        const char* key;
        int expected;
    } cases[] = {{"mixed", 12}, {"neg", -5}, {"spaced", 7}, {"word", 0}, {"empty", 0}, {"missing", 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The leading number is read after any spaces: "12abc" gives 12 and "  7  " gives 7, while
        // "x" or an empty value gives 0, not the default.
        EXPECT_EQ(ini.getInt("s", c.key, 42), c.expected);
    }
    EXPECT_TRUE(ini.hasValue("s", "mixed"));
    // An empty value does not count as having a value.
    EXPECT_FALSE(ini.hasValue("s", "empty"));
    EXPECT_FALSE(ini.hasValue("s", "missing"));
    EXPECT_FALSE(ini.hasValue(nullptr, "mixed"));
    EXPECT_FALSE(ini.hasValue("s", nullptr));

    EXPECT_STREQ(ini.getString("s", "missing", "def").getValueSafe(), "def");
    EXPECT_STREQ(ini.getString("s", "missing", nullptr).getValueSafe(), "");
    char small[4];
    // A 4-byte buffer holds three characters and the terminator, so "12abc" comes back as "12a"; a
    // null buffer returns null.
    EXPECT_STREQ(ini.getStringBuf("s", "mixed", small, sizeof(small), nullptr), "12a");
    EXPECT_EQ(ini.getStringBuf("s", "mixed", nullptr, 4, nullptr), nullptr);

    // A path the file functions refuse reads as the defaults and takes no writes.
    IniFile refused("\\\\?\\C:\\x.ini");
    EXPECT_EQ(refused.getInt("s", "k", 9), 9);
    EXPECT_FALSE(refused.setString("s", "k", "v"));
}

TEST(IniFile, NewFilesKeepEveryCharacter)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("\xE4\xB8\xAD.ini");
    IniFile ini(path.c_str());
    const char* section = "Se\xC3\xA7\xC3\xA3o \xE4\xB8\xAD";
    const char* key = "cl\xC3\xA9";
    const char* value = "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xC3\xA9";
    ASSERT_TRUE(ini.setString(section, key, value));
    // A file that IniFile creates itself starts with the UTF-16 mark, which lets non-ASCII
    // sections, keys and values survive the round trip.
    EXPECT_TRUE(startsWithUtf16Mark(path));
    ASSERT_TRUE(ini.setInt(section, "n", -3));

    IniFile reread(path.c_str());
    EXPECT_STREQ(reread.getString(section, key, "").getValueSafe(), value);
    EXPECT_EQ(reread.getInt(section, "n", 0), -3);

    PtrList<String> sections;
    // listSections and listKeys return the count and fill the list with allocated Strings, which
    // the caller deletes.
    EXPECT_EQ(reread.listSections(sections), 1);
    EXPECT_EQ(names(sections), std::vector<std::string>{section});
    PtrList<String> keys;
    EXPECT_EQ(reread.listKeys(section, keys), 2);
    EXPECT_EQ(names(keys), (std::vector<std::string>{key, "n"}));
    for (String* s : sections)
        delete s;
    for (String* s : keys)
        delete s;

    ASSERT_TRUE(reread.deleteKey(section, key));
    EXPECT_STREQ(reread.getString(section, key, "gone").getValueSafe(), "gone");
    ASSERT_TRUE(reread.deleteSection(section));
    EXPECT_EQ(reread.getInt(section, "n", 5), 5);
}

TEST(IniFile, NonAsciiSectionsAreFoundRegardlessOfCase)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("case.ini");
    IniFile ini(path.c_str());
    {
        // Pending writes are matched by the program itself.
        BatchGuard guard(ini);
        // Inside a batch the read is answered from the pending writes, so the program's own case
        // folding must match the non-ASCII names.
        ASSERT_TRUE(ini.beginBatch());
        ASSERT_TRUE(ini.setString("\xC3\x84rger", "Schl\xC3\xBCssel", "1"));
        EXPECT_STREQ(ini.getString("\xC3\xA4RGER", "SCHL\xC3\x9CSSEL", "").getValueSafe(), "1");
    }
    SKIP_UNDER_WINE("Wine's private-profile functions fold the case of ASCII letters only");
    // After the guard has ended the batch, the same read goes to the file through the system's
    // profile functions, which must fold non-ASCII case too.
    EXPECT_STREQ(ini.getString("\xC3\xA4RGER", "SCHL\xC3\x9CSSEL", "").getValueSafe(), "1");
}

TEST(IniFile, ExistingAnsiFilesAreStillReadAndWritten)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("old.ini");
    ASSERT_TRUE(writeTestFile(path, "[quibo]\r\nhistorysize=50\r\n"));
    IniFile ini(path.c_str());
    EXPECT_EQ(ini.getInt("quibo", "historysize", 0), 50);
    ASSERT_TRUE(ini.setString("quibo", "storagemode", "1"));
    // An existing file without the UTF-16 mark stays ANSI when a key is added, and the new key is
    // appended to its section.
    EXPECT_FALSE(startsWithUtf16Mark(path));
    EXPECT_EQ(iniText(path), "[quibo]\nhistorysize=50\nstoragemode=1\n");
}

TEST(IniFile, NamesAreEqualIgnoringCaseAlsoBeyondAscii)
{
    EXPECT_TRUE(iniNamesEqual("abc", "ABC"));
    EXPECT_TRUE(iniNamesEqual("\xC3\x84rger", "\xC3\xA4RGER"));
    EXPECT_TRUE(iniNamesEqual("D:\\Data\\Quibo.ini", "d:\\data\\quibo.INI"));
    EXPECT_FALSE(iniNamesEqual("a", "b"));
    EXPECT_FALSE(iniNamesEqual("\xC3\xA4", "a"));
    // A null name is never equal, not even to another null.
    EXPECT_FALSE(iniNamesEqual(nullptr, nullptr));
    EXPECT_FALSE(iniNamesEqual("a", nullptr));
}

TEST(IniBatch, ReadsOnTheBatchThreadSeePendingWrites)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("batch.ini");
    ASSERT_TRUE(writeTestFile(path, "[s]\r\nk=old\r\n[t]\r\nx=1\r\n"));
    const std::string before = iniText(path);
    IniFile ini(path.c_str());
    BatchGuard guard(ini);
    ASSERT_TRUE(ini.beginBatch());

    ASSERT_TRUE(ini.setString("s", "k", "v"));
    EXPECT_STREQ(ini.getString("s", "k", "").getValueSafe(), "v");
    // The same file under another spelling shares the batch.
    EXPECT_STREQ(IniFile(scratch.file("BATCH.INI").c_str()).getString("S", "K", "").getValueSafe(), "v");
    ASSERT_TRUE(ini.deleteKey("s", "k"));
    EXPECT_STREQ(ini.getString("s", "k", "def").getValueSafe(), "def");
    ASSERT_TRUE(ini.setInt("t", "x", 2));
    ASSERT_TRUE(ini.deleteSection("t"));
    EXPECT_EQ(ini.getInt("t", "x", 7), 7);

    // Nothing has reached the file, and another thread reads it as it was.
    EXPECT_EQ(iniText(path), before);
    std::string seen;
    std::thread([&] { seen = IniFile(path.c_str()).getString("s", "k", "").getValueSafe(); }).join();
    EXPECT_EQ(seen, "old");

    ASSERT_TRUE(ini.endBatch());
    EXPECT_STREQ(ini.getString("s", "k", "def").getValueSafe(), "def");
    EXPECT_EQ(ini.getInt("t", "x", 7), 7);
}

TEST(IniBatch, SectionIsRewrittenOnceWithChangedKeysAtTheEnd)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("order.ini");
    ASSERT_TRUE(writeTestFile(path, "[s]\r\na=1\r\nno equals sign\r\nb=2\r\nc=3\r\nd=4\r\n[other]\r\nz=9\r\n"));
    IniFile ini(path.c_str());
    ASSERT_TRUE(ini.beginBatch());
    ASSERT_TRUE(ini.setString("s", "b", "20"));
    ASSERT_TRUE(ini.setString("s", "e", "5"));
    ASSERT_TRUE(ini.deleteKey("s", "c"));
    ASSERT_TRUE(ini.setString("other", "y", "8"));
    ASSERT_TRUE(ini.endBatch());
    // Untouched keys keep their order, the changed key moves to the end, and
    // the line without "=" went with the rewrite.
    EXPECT_EQ(iniText(path), "[s]\na=1\nd=4\nb=20\ne=5\n[other]\nz=9\ny=8\n");
}

TEST(IniBatch, NestingAndOtherFiles)
{
    ScratchFolder scratch;
    const std::string pathA = scratch.file("a.ini");
    const std::string pathB = scratch.file("b.ini");
    ASSERT_TRUE(writeTestFile(pathA, "[s]\r\nk=0\r\n"));
    IniFile a(pathA.c_str());
    IniFile b(pathB.c_str());
    BatchGuard guard(a);

    ASSERT_TRUE(a.beginBatch());
    ASSERT_TRUE(a.beginBatch());
    // While a's batch is open, another file cannot start one, and ending a batch it never began
    // fails.
    EXPECT_FALSE(b.beginBatch());
    EXPECT_FALSE(b.endBatch());
    ASSERT_TRUE(a.setString("s", "k", "1"));
    EXPECT_FALSE(a.setString(nullptr, "k", "1"));
    // A write to another file goes through at once.
    ASSERT_TRUE(b.setString("s", "k", "b"));
    EXPECT_EQ(iniText(pathB), "[s]\nk=b\n");

    ASSERT_TRUE(a.endBatch());
    // The first endBatch only closes the inner level and writes nothing; the outer one writes
    // "k=1", and a third call fails because no batch is left.
    EXPECT_EQ(iniText(pathA), "[s]\nk=0\n");
    ASSERT_TRUE(a.endBatch());
    EXPECT_EQ(iniText(pathA), "[s]\nk=1\n");
    EXPECT_FALSE(a.endBatch());

    EXPECT_FALSE(IniFile("").beginBatch());
    // An empty path and a refused "\\?\" path cannot start a batch.
    EXPECT_FALSE(IniFile("\\\\?\\C:\\x.ini").beginBatch());
}

TEST(IniBatch, NewFilesAndSectionsAreCreatedInUtf16)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("new.ini");
    IniFile ini(path.c_str());
    ASSERT_TRUE(ini.beginBatch());
    ASSERT_TRUE(ini.setString("s", "k", "\xE4\xB8\xAD"));
    ASSERT_TRUE(ini.setString("s", "k2", "v2"));
    // Deleting a section that does not exist still succeeds and adds nothing to the file.
    ASSERT_TRUE(ini.deleteSection("gone"));
    ASSERT_TRUE(ini.endBatch());
    EXPECT_TRUE(startsWithUtf16Mark(path));
    EXPECT_EQ(iniText(path), "[s]\nk=\xE4\xB8\xAD\nk2=v2\n");
}

// Past the 32,767 characters that the documentation gives as the largest
// section read.
TEST(IniBatch, SectionBeyondTheDocumentedSizeKeepsEveryKey)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("large.ini");
    std::string text = "[big]\r\n";
    for (int i = 0; i < 2000; ++i)
        text += "key" + std::to_string(i) + "=value of key " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(writeTestFile(path, text));
    IniFile ini(path.c_str());
    ASSERT_TRUE(ini.beginBatch());
    ASSERT_TRUE(ini.setString("big", "key5", "changed"));
    ASSERT_TRUE(ini.setString("big", "extra", "added"));
    ASSERT_TRUE(ini.endBatch());
    EXPECT_STREQ(ini.getString("big", "key5", "").getValueSafe(), "changed");
    EXPECT_STREQ(ini.getString("big", "extra", "").getValueSafe(), "added");
    EXPECT_STREQ(ini.getString("big", "key1999", "").getValueSafe(), "value of key 1999");
    PtrList<String> keys;
    // The 2000 original keys plus "extra" give 2001, so even after the rewrite no key of the large
    // section is lost.
    EXPECT_EQ(ini.listKeys("big", keys), 2001);
    for (String* s : keys)
        delete s;
}
