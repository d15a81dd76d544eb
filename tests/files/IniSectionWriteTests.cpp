#include "base/IniFile.h"
#include "base/IniSectionCalls.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// How the recording calls answer the batch.
enum class SectionRefusal
{
    None,
    // The read fails with an error of its own.
    ReadFails,
    // The read stops at the documented 32,767 characters, as if the buffer
    // had been no larger.
    ReadStopsAtDocumentedSize,
    // The write fails.
    WriteFails,
    // The write keeps the first half of the block and reports success.
    WriteCutsBlock,
};

// Counts the section calls of the write batch and passes them to the system,
// or refuses them the way the case asks.
class RecordingSectionCalls : public IniSectionCalls
{
public:
    explicit RecordingSectionCalls(SectionRefusal refusal = SectionRefusal::None)
        : m_refusal(refusal), m_previous(setIniSectionCalls(this))
    {
    }
    ~RecordingSectionCalls() override { setIniSectionCalls(m_previous); }
    RecordingSectionCalls(const RecordingSectionCalls&) = delete;
    RecordingSectionCalls& operator=(const RecordingSectionCalls&) = delete;

    DWORD readSection(const wchar_t* section, wchar_t* buffer, DWORD chars, const wchar_t* file) override
    {
        ++reads;
        if (m_refusal == SectionRefusal::ReadFails) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        if (m_refusal == SectionRefusal::ReadStopsAtDocumentedSize)
            chars = std::min<DWORD>(chars, 32767);
        return IniSectionCalls::readSection(section, buffer, chars, file);
    }

    bool writeSection(const wchar_t* section, const wchar_t* block, const wchar_t* file) override
    {
        ++writes;
        if (m_refusal == SectionRefusal::WriteFails)
            return false;
        if (m_refusal == SectionRefusal::WriteCutsBlock) {
            std::vector<std::wstring> lines;
            for (const wchar_t* line = block; *line != L'\0'; line += wcslen(line) + 1)
                lines.emplace_back(line);
            std::wstring half;
            for (size_t i = 0; i < lines.size() / 2; ++i)
                half += lines[i] + L'\0';
            half += L'\0';
            IniSectionCalls::writeSection(section, half.c_str(), file);
            return true;
        }
        return IniSectionCalls::writeSection(section, block, file);
    }

    bool deleteSection(const wchar_t* section, const wchar_t* file) override
    {
        ++deletes;
        return IniSectionCalls::deleteSection(section, file);
    }

    int reads = 0;
    int writes = 0;
    int deletes = 0;

private:
    SectionRefusal m_refusal;
    IniSectionCalls* m_previous;
};

std::string utf16File(const std::string& utf8)
{
    const std::wstring wide = toWide(utf8);
    return std::string("\xFF\xFE", 2) + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

std::string folderName(int index)
{
    return "CLIP-20240101-120000-" + std::to_string(index);
}

// The history index as the program writes it: the count, the schema, one
// folder key per entry, the older keys of each index removed, and the keys
// of a longer earlier history removed.
void writeHistoryIndexKeys(const IniFile& ini, int count, int previousCount)
{
    static const char* const legacyKeys[] = {"entry%d", "entry%d_type", "entry%d_typeguid", "entry%d_render", "entry%d_facets",
                                             "entry%d_base"};
    const auto key = [](const char* format, int index) {
        char text[64];
        std::snprintf(text, sizeof(text), format, index);
        return std::string(text);
    };
    ini.setInt("quibo", "entries", count);
    ini.setInt("quibo", "schemaversion", 3);
    for (int i = 0; i < std::max(count, previousCount); ++i) {
        if (i < count) {
            ini.setString("quibo", key("entry%d_dir", i).c_str(), folderName(i).c_str());
        } else {
            ini.deleteKey("quibo", key("entry%d_dir", i).c_str());
        }
        for (const char* format : legacyKeys)
            ini.deleteKey("quibo", key(format, i).c_str());
    }
}

std::string oldIndexLines(int count)
{
    std::string lines = "entries=" + std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i)
        lines += "entry" + std::to_string(i) + "_dir=CLIP-20230101-090000-" + std::to_string(i) + "\r\n";
    return lines;
}

std::vector<std::string> keysOf(const IniFile& ini, const char* section)
{
    PtrList<String> list;
    ini.listKeys(section, list);
    std::vector<std::string> keys;
    for (String* key : list) {
        keys.emplace_back(key->getValueSafe());
        delete key;
    }
    return keys;
}

std::vector<std::string> expectedIndexKeys(int count)
{
    std::vector<std::string> keys = {"historysize", "storagemode", "entries", "schemaversion"};
    for (int i = 0; i < count; ++i)
        keys.push_back("entry" + std::to_string(i) + "_dir");
    return keys;
}

// Where two file contents first differ, with a few bytes of each around
// it; empty when they are equal. Whole settings files make unreadable
// failure messages.
std::string firstDifference(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return "";
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const size_t from = at > 16 ? at - 16 : 0;
    const auto shown = [from](const std::string& text) {
        std::string out;
        for (char c : text.substr(from, 48))
            out += c >= 0x20 && c < 0x7F ? std::string(1, c) : "\\x" + std::to_string(static_cast<unsigned char>(c));
        return out;
    };
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) + ", first difference at byte " +
           std::to_string(at) + ":\n  actual   " + shown(actual) + "\n  expected " + shown(expected);
}

// The files the scratch folder holds besides the settings file: a rewrite
// must leave no temporary file behind.
std::vector<std::string> otherFiles(const ScratchFolder& scratch, const std::string& keep)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(toWide(scratch.file("*")).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = toUtf8(found.cFileName);
        if (name != "." && name != ".." && name != keep)
            names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

}

// The "key=value" lines of a section as the system reads them.
std::vector<std::string> sectionLines(const std::string& path, const wchar_t* section)
{
    std::vector<wchar_t> block(1u << 20);
    const DWORD length = GetPrivateProfileSectionW(section, block.data(), static_cast<DWORD>(block.size()), toWide(path).c_str());
    std::vector<std::string> lines;
    for (const wchar_t* line = block.data(); line < block.data() + length && *line != L'\0'; line += wcslen(line) + 1)
        lines.push_back(toUtf8(line));
    return lines;
}

TEST(IniSectionWrite, IndexOf1024EntriesIsOneSectionReadAndOneWrite)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("quibo.ini");
    const std::string before = "[hotkeys]\r\nquibo.1=65,3,0,0\r\n[quibo]\r\nhistorysize=1024\r\n";
    const std::string after = "storagemode=0\r\n[debug]\r\nlevel=1\r\n";
    ASSERT_TRUE(writeTestFile(path, utf16File(before + oldIndexLines(1100) + after)));

    IniFile ini(path.c_str());
    RecordingSectionCalls calls;
    ASSERT_TRUE(ini.beginBatch());
    writeHistoryIndexKeys(ini, 1024, 1100);
    ASSERT_TRUE(ini.endBatch());

    EXPECT_EQ(calls.reads, 1);
    EXPECT_EQ(calls.writes, 1);
    EXPECT_EQ(calls.deletes, 0);

    // Untouched keys keep their place, written ones follow in write order.
    EXPECT_EQ(keysOf(ini, "quibo"), expectedIndexKeys(1024));
    EXPECT_EQ(ini.getInt("quibo", "entries", 0), 1024);
    EXPECT_STREQ(ini.getString("quibo", "entry0_dir", "").getValueSafe(), folderName(0).c_str());
    EXPECT_STREQ(ini.getString("quibo", "entry1023_dir", "").getValueSafe(), folderName(1023).c_str());
    EXPECT_STREQ(ini.getString("quibo", "entry1024_dir", "gone").getValueSafe(), "gone");
    EXPECT_STREQ(ini.getString("hotkeys", "quibo.1", "").getValueSafe(), "65,3,0,0");
    EXPECT_EQ(ini.getInt("debug", "level", 0), 1);

    // Past the 32,767 characters and 65,535 bytes the documentation gives.
    std::string bytes;
    ASSERT_TRUE(readTestFile(path, &bytes));
    EXPECT_GT(bytes.size(), 2u * 32767u);
}

TEST(IniSectionWrite, NewOrEmptySectionIsWrittenOnce)
{
    const struct
    {
        const char* name;
        bool exists;
        std::string content;
        std::string expected;
    } cases[] = {
        {"no file", false, "", "[plugin]\r\nk0=v0\r\nk1=v1\r\nk2=v2\r\n"},
        {"no section", true, "[quibo]\r\na=1\r\n", "[quibo]\r\na=1\r\n[plugin]\r\nk0=v0\r\nk1=v1\r\nk2=v2\r\n"},
        {"empty section", true, "[plugin]\r\n[quibo]\r\na=1\r\n", "[plugin]\r\nk0=v0\r\nk1=v1\r\nk2=v2\r\n[quibo]\r\na=1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string path = scratch.file("new.ini");
        if (c.exists) {
            ASSERT_TRUE(writeTestFile(path, utf16File(c.content)));
        }
        IniFile ini(path.c_str());
        RecordingSectionCalls calls;
        ASSERT_TRUE(ini.beginBatch());
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(ini.setString("plugin", ("k" + std::to_string(i)).c_str(), ("v" + std::to_string(i)).c_str()));
        ASSERT_TRUE(ini.endBatch());
        EXPECT_EQ(calls.reads, 1);
        EXPECT_EQ(calls.writes, 1);
        EXPECT_EQ(calls.deletes, 0);
        std::string bytes;
        ASSERT_TRUE(readTestFile(path, &bytes));
        EXPECT_EQ(firstDifference(bytes, utf16File(c.expected)), "");
    }
}

TEST(IniSectionWrite, RefusedSectionIsWrittenWholeWithEveryKeyAndByte)
{
    // Around the index: sections, a comment and spacing the rewrite must
    // leave as they are, and a last line without a line break.
    const std::string head = "; settings\r\n[hotkeys]\r\n  quibo.1 = 65,3,0,0\r\n\r\n[quibo]\r\n";
    const std::string tail = "[debug]\r\nlevel=1";
    std::string oldSection = "historysize=1024\r\nstoragemode=0\r\n" + oldIndexLines(1100);
    std::string newSection = "historysize=1024\r\nstoragemode=0\r\nentries=1024\r\nschemaversion=3\r\n";
    for (int i = 0; i < 1024; ++i)
        newSection += "entry" + std::to_string(i) + "_dir=" + folderName(i) + "\r\n";

    // A write that the system carried out in part has rewritten the file
    // its own way before the batch notices: there only the keys are
    // compared.
    const struct
    {
        const char* name;
        SectionRefusal refusal;
        int writes;
        bool bytesKept;
    } refusals[] = {
        {"read fails", SectionRefusal::ReadFails, 0, true},
        {"read stops at the documented size", SectionRefusal::ReadStopsAtDocumentedSize, 0, true},
        {"write fails", SectionRefusal::WriteFails, 1, true},
        {"write cuts the block", SectionRefusal::WriteCutsBlock, 1, false},
    };
    for (const auto& r : refusals) {
        for (bool utf16 : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (utf16 ? ", UTF-16 file" : ", ANSI file"));
            ScratchFolder scratch;
            const std::string path = scratch.file("quibo.ini");
            const auto encoded = [utf16](const std::string& text) { return utf16 ? utf16File(text) : text; };
            ASSERT_TRUE(writeTestFile(path, encoded(head + oldSection + tail)));

            IniFile ini(path.c_str());
            {
                RecordingSectionCalls calls(r.refusal);
                ASSERT_TRUE(ini.beginBatch());
                writeHistoryIndexKeys(ini, 1024, 1100);
                ASSERT_TRUE(ini.endBatch());
                EXPECT_EQ(calls.writes, r.writes);
                EXPECT_EQ(calls.deletes, 0);
            }
            std::string bytes;
            ASSERT_TRUE(readTestFile(path, &bytes));
            if (r.bytesKept) {
                EXPECT_EQ(firstDifference(bytes, encoded(head + newSection + tail)), "");
            }
            EXPECT_EQ(bytes.compare(0, utf16 ? 2 : 0, "\xFF\xFE", utf16 ? 2 : 0), 0);
            EXPECT_EQ(keysOf(ini, "quibo"), expectedIndexKeys(1024));
            EXPECT_STREQ(ini.getString("quibo", "entry1023_dir", "").getValueSafe(), folderName(1023).c_str());
            EXPECT_STREQ(ini.getString("hotkeys", "quibo.1", "").getValueSafe(), "65,3,0,0");
            EXPECT_EQ(ini.getInt("debug", "level", 0), 1);
            EXPECT_EQ(otherFiles(scratch, "quibo.ini"), std::vector<std::string>{});
        }
    }
}

TEST(IniSectionWrite, RefusedSectionRemovalRemovesOnlyThatSection)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("quibo.ini");
    ASSERT_TRUE(writeTestFile(path, "[a]\r\nx=1\r\n[gone]\r\ny=2\r\n[b]\r\nz=3\r\n"));
    IniFile ini(path.c_str());
    RecordingSectionCalls calls(SectionRefusal::ReadFails);
    ASSERT_TRUE(ini.beginBatch());
    ASSERT_TRUE(ini.deleteKey("gone", "y"));
    ASSERT_TRUE(ini.endBatch());
    std::string bytes;
    ASSERT_TRUE(readTestFile(path, &bytes));
    EXPECT_EQ(bytes, "[a]\r\nx=1\r\n[b]\r\nz=3\r\n");
}

TEST(IniSectionWrite, LockedFileFailsTheBatchAndKeepsItsKeys)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("locked.ini");
    const std::string content = utf16File("[quibo]\r\na=1\r\nb=2\r\n");
    ASSERT_TRUE(writeTestFile(path, content));
    IniFile ini(path.c_str());
    ASSERT_TRUE(ini.beginBatch());
    ASSERT_TRUE(ini.setString("quibo", "c", "3"));
    {
        // Another program holds the file without sharing it: the section
        // cannot be read, which must not pass for an empty one.
        HANDLE held = CreateFileW(toWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(ini.endBatch());
        CloseHandle(held);
    }
    std::string bytes;
    ASSERT_TRUE(readTestFile(path, &bytes));
    EXPECT_EQ(bytes, content);
}

// A writer that replaces a family of keys removes whatever the section holds
// of it with one filter: in a batch, within the one read and write of the
// section, and reads on the batch thread see the keys gone; at once, each
// picked key is removed. A key set after the filter stays.
TEST(IniSectionWrite, KeysAFilterPicksAreRemovedWithTheSection)
{
    const IniKeyFilter olderKeys = [](const char* key) { return std::strncmp(key, "old", 3) == 0; };
    for (const bool batch : {true, false}) {
        SCOPED_TRACE(batch ? "in a batch" : "at once");
        ScratchFolder scratch;
        const std::string path = scratch.file("quibo.ini");
        ASSERT_TRUE(writeTestFile(path, utf16File("[quibo]\r\na=1\r\nold1=x\r\nkeep=z\r\nold2=y\r\n[other]\r\nold3=w\r\n")));
        IniFile ini(path.c_str());
        RecordingSectionCalls calls;
        if (batch) {
            ASSERT_TRUE(ini.beginBatch());
        }
        ASSERT_TRUE(ini.deleteKeysWhere("quibo", olderKeys));
        EXPECT_STREQ(ini.getString("quibo", "old1", "gone").getValueSafe(), "gone");
        ASSERT_TRUE(ini.setString("quibo", "old2", "new"));
        EXPECT_STREQ(ini.getString("quibo", "old2", "").getValueSafe(), "new");
        EXPECT_STREQ(ini.getString("quibo", "keep", "").getValueSafe(), "z");
        if (batch) {
            ASSERT_TRUE(ini.endBatch());
            EXPECT_EQ(calls.reads, 1);
            EXPECT_EQ(calls.writes, 1);
        }
        EXPECT_EQ(keysOf(ini, "quibo"), (std::vector<std::string>{"a", "keep", "old2"}));
        EXPECT_STREQ(ini.getString("quibo", "old2", "").getValueSafe(), "new");
        EXPECT_EQ(keysOf(ini, "other"), std::vector<std::string>{"old3"});
    }
}

// Writes that leave every key and value as the file holds them (a key set
// to its own value, a key removed that is not there, a filter that picks
// nothing) leave the file alone; a key set to its own value keeps its place
// in a section that changes otherwise.
TEST(IniSectionWrite, BatchThatChangesNothingWritesNothing)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("quibo.ini");
    const std::string content = utf16File("[quibo]\r\na=1\r\nb=2\r\nc=3\r\n");
    ASSERT_TRUE(writeTestFile(path, content));
    IniFile ini(path.c_str());
    {
        RecordingSectionCalls calls;
        ASSERT_TRUE(ini.beginBatch());
        ASSERT_TRUE(ini.setString("quibo", "a", "1"));
        ASSERT_TRUE(ini.setString("quibo", "c", "3"));
        ASSERT_TRUE(ini.deleteKey("quibo", "absent"));
        ASSERT_TRUE(ini.deleteKeysWhere("quibo", [](const char* key) { return std::strcmp(key, "z") == 0; }));
        ASSERT_TRUE(ini.endBatch());
        EXPECT_EQ(calls.reads, 1);
        EXPECT_EQ(calls.writes + calls.deletes, 0);
        std::string bytes;
        ASSERT_TRUE(readTestFile(path, &bytes));
        EXPECT_EQ(bytes, content);
    }
    RecordingSectionCalls calls;
    ASSERT_TRUE(ini.beginBatch());
    ASSERT_TRUE(ini.setString("quibo", "a", "1"));
    ASSERT_TRUE(ini.setString("quibo", "b", "changed"));
    ASSERT_TRUE(ini.endBatch());
    EXPECT_EQ(calls.writes, 1);
    EXPECT_EQ(keysOf(ini, "quibo"), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_STREQ(ini.getString("quibo", "b", "").getValueSafe(), "changed");
}

// A reader of many keys reads the section once and finds what a read of
// each key finds: the first of two keys equal ignoring case, a value without
// its quotes, and on the batch thread the batch's pending writes, in a
// section the system's read refuses as well.
TEST(IniSectionWrite, SectionReadGivesWhatAReadOfEachKeyGives)
{
    for (const SectionRefusal refusal : {SectionRefusal::None, SectionRefusal::ReadFails}) {
        SCOPED_TRACE(refusal == SectionRefusal::None ? "read by the system" : "read from the file's text");
        ScratchFolder scratch;
        const std::string path = scratch.file("quibo.ini");
        ASSERT_TRUE(writeTestFile(path, utf16File("[quibo]\r\na=1\r\nno line\r\nB=\"two\"\r\nc='3'\r\nb=other\r\n"
                                                  "d=\"4\r\ngone=x\r\nold1=y\r\n[next]\r\ne=5\r\n")));
        IniFile ini(path.c_str());
        RecordingSectionCalls calls(refusal);
        ASSERT_TRUE(ini.beginBatch());
        ASSERT_TRUE(ini.deleteKey("quibo", "gone"));
        ASSERT_TRUE(ini.deleteKeysWhere("quibo", [](const char* key) { return std::strncmp(key, "old", 3) == 0; }));
        ASSERT_TRUE(ini.setString("quibo", "a", "changed"));
        ASSERT_TRUE(ini.setString("quibo", "f", "new"));

        std::vector<IniKeyValue> values;
        ASSERT_TRUE(ini.readSection("quibo", values));
        std::vector<std::string> lines;
        for (const IniKeyValue& value : values) {
            lines.push_back(std::string(value.key.getValueSafe()) + "=" + value.value.getValueSafe());
            EXPECT_STREQ(ini.getString("quibo", value.key.getValueSafe(), "<none>").getValueSafe(), value.value.getValueSafe())
                << value.key.getValueSafe();
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"B=two", "c=3", "d=\"4", "a=changed", "f=new"}));

        ASSERT_TRUE(ini.deleteSection("quibo"));
        ASSERT_TRUE(ini.readSection("quibo", values));
        EXPECT_TRUE(values.empty());
        ASSERT_TRUE(ini.endBatch());
    }
}

// A key set in a batch replaces every key equal to it ignoring case (ASCII
// or not) and goes to the end; a key that is already there once, spelled so
// and with that value, stays where it is.
TEST(IniSectionWrite, KeysEqualIgnoringCaseAndRepeatedKeysAreReplacedOnce)
{
    struct Change
    {
        const char* key;
        const char* value;
    };
    const struct
    {
        const char* name;
        std::vector<Change> changes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a key set in other case", {{"KEY", "9"}}, {"other=o", "\xC3\x84" "b=3", "x=4", "x=4", "KEY=9"}},
        {"a key held twice set to its value", {{"x", "4"}}, {"Key=1", "other=o", "key=2", "\xC3\x84" "b=3", "x=4"}},
        {"a non-ASCII key set in other case",
         {{"\xC3\xA4" "B", "5"}},
         {"Key=1", "other=o", "key=2", "x=4", "x=4", "\xC3\xA4" "B=5"}},
        {"a key removed, then set", {{"KEY", nullptr}, {"key", "7"}}, {"other=o", "\xC3\x84" "b=3", "x=4", "x=4", "key=7"}},
        {"a key held once set to its value, a new key set twice",
         {{"other", "o"}, {"n", "1"}, {"n", "2"}},
         {"Key=1", "other=o", "key=2", "\xC3\x84" "b=3", "x=4", "x=4", "n=2"}},
        {"a key set to its value in other spelling",
         {{"Other", "o"}},
         {"Key=1", "key=2", "\xC3\x84" "b=3", "x=4", "x=4", "Other=o"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string path = scratch.file("quibo.ini");
        ASSERT_TRUE(writeTestFile(path, utf16File("[quibo]\r\nKey=1\r\nother=o\r\nkey=2\r\n\xC3\x84" "b=3\r\nx=4\r\nx=4\r\n"
                                                  "[next]\r\ne=5\r\n")));
        IniFile ini(path.c_str());
        RecordingSectionCalls calls;
        ASSERT_TRUE(ini.beginBatch());
        for (const Change& change : c.changes)
            ASSERT_TRUE(ini.setString("quibo", change.key, change.value));
        ASSERT_TRUE(ini.endBatch());
        EXPECT_EQ(calls.writes, 1);

        wchar_t block[4096] = {};
        ASSERT_GT(GetPrivateProfileSectionW(L"quibo", block, 4096, toWide(path).c_str()), 0u);
        std::vector<std::string> lines;
        for (const wchar_t* line = block; *line != L'\0'; line += wcslen(line) + 1)
            lines.push_back(toUtf8(line));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(ini.getInt("next", "e", 0), 5);
    }
}

// The batch keeps the memory it works in from one section to the next: a
// section written after a larger one, in another file, holds only its own
// keys, and the larger one written again after it loses none of its own.
TEST(IniSectionWrite, SectionsWrittenInTurnHoldOnlyTheirOwnKeys)
{
    ScratchFolder scratch;
    const std::string large = scratch.file("large.ini");
    const std::string small = scratch.file("small.ini");
    ASSERT_TRUE(writeTestFile(small, utf16File("[quibo]\r\nkept=1\r\n")));
    const IniFile largeIni(large.c_str());
    const IniFile smallIni(small.c_str());

    ASSERT_TRUE(largeIni.beginBatch());
    writeHistoryIndexKeys(largeIni, 1024, 0);
    ASSERT_TRUE(largeIni.endBatch());
    ASSERT_EQ(sectionLines(large, L"quibo").size(), 1026u);

    ASSERT_TRUE(smallIni.beginBatch());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(smallIni.setString("quibo", ("k" + std::to_string(i)).c_str(), ("v" + std::to_string(i)).c_str()));
    ASSERT_TRUE(smallIni.endBatch());
    EXPECT_EQ(sectionLines(small, L"quibo"), (std::vector<std::string>{"kept=1", "k0=v0", "k1=v1", "k2=v2"}));

    ASSERT_TRUE(largeIni.beginBatch());
    writeHistoryIndexKeys(largeIni, 500, 1024);
    ASSERT_TRUE(largeIni.endBatch());
    EXPECT_EQ(sectionLines(large, L"quibo").size(), 502u);
    EXPECT_EQ(largeIni.getInt("quibo", "entries", 0), 500);
    EXPECT_STREQ(largeIni.getString("quibo", "entry499_dir", "").getValueSafe(), folderName(499).c_str());
    EXPECT_STREQ(largeIni.getString("quibo", "entry500_dir", "gone").getValueSafe(), "gone");

    ASSERT_TRUE(smallIni.beginBatch());
    ASSERT_TRUE(smallIni.deleteKey("quibo", "k1"));
    ASSERT_TRUE(smallIni.endBatch());
    EXPECT_EQ(sectionLines(small, L"quibo"), (std::vector<std::string>{"kept=1", "k0=v0", "k2=v2"}));
}

// Threads that end their batches at the same time each write their own
// section whole: the memory one of them keeps is never shared.
TEST(IniSectionWrite, BatchesEndingOnTwoThreadsAtOnceWriteTheirOwnKeys)
{
    constexpr int kThreads = 2;
    constexpr int kRounds = 12;
    ScratchFolder scratch;
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&scratch, &failures, t] {
            const std::string path = scratch.file("thread" + std::to_string(t) + ".ini");
            const IniFile ini(path.c_str());
            for (int round = 0; round < kRounds && failures[t].empty(); ++round) {
                // Sizes that grow and shrink, unlike the other thread's.
                const int keys = 50 + ((round * (t + 3)) % 7) * 60;
                std::vector<std::string> expected;
                if (!ini.beginBatch()) {
                    failures[t] = "no batch";
                    break;
                }
                ini.deleteSection("s");
                for (int i = 0; i < keys; ++i) {
                    const std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                    const std::string value = "round" + std::to_string(round);
                    ini.setString("s", key.c_str(), value.c_str());
                    expected.push_back(key + "=" + value);
                }
                if (!ini.endBatch())
                    failures[t] = "round " + std::to_string(round) + ": the batch failed";
                else if (sectionLines(path, L"s") != expected)
                    failures[t] = "round " + std::to_string(round) + ": the section holds other lines";
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], "") << "thread " << t;
}
