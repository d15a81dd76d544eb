/*
 * Tests the PUBLISHED record: its line format, parsing that text back, which texts parsing
 * accepts, the write through a temporary file and a replace, and how a read tells a valid, damaged
 * or missing file apart. RecordWriteSteps is installed as the file system seam to log each file
 * step and, when told, to fail the write or the replace. Failure cases check that the old record
 * and no temporary file remain.
 */
#include "cliphost/hosted/HostedFileSystem.h"
#include "cliphost/hosted/HostedRun.h"
#include "cliphost/hosted/PublishedRecord.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Every field gets a value other than its default, including a UTF-8 key, a negative count and
// policy 9.
PublishedRecord sampleRecord()
{
    PublishedRecord record;
    record.module = "My Plugin~1";
    record.key = "Bookmarks/\xC3\xA9";
    record.published = "20260102-030405";
    record.entries = {"CLIP-1", "CLIP-2"};
    record.incomplete = true;
    record.received = 2;
    record.expected = 5;
    record.publishedTime = 4000000000u;
    record.lastAttemptFailed = true;
    record.lastAttemptReceived = -1;
    record.lastAttemptExpected = 7;
    record.lastAttemptTime = 123;
    record.policy = 9;
    return record;
}

// Module and key are percent-encoded (a space becomes %20, ~ becomes %7E, / becomes %2F, and UTF-8
// bytes are encoded one byte each); policy comes out as 0 even though the record holds 9.
const char kSampleText[] = "version=1\n"
                           "module=My%20Plugin%7E1\n"
                           "key=Bookmarks%2F%C3%A9\n"
                           "published=20260102-030405\n"
                           "entry=CLIP-1\n"
                           "entry=CLIP-2\n"
                           "incomplete=1\n"
                           "received=2\n"
                           "expected=5\n"
                           "publishedtime=4000000000\n"
                           "lastattemptfailed=1\n"
                           "lastattemptreceived=-1\n"
                           "lastattemptexpected=7\n"
                           "lastattempttime=123\n"
                           "policy=0\n";

TEST(PublishedRecord, IsWrittenAsKeyValueLinesInAFixedOrder)
{
    EXPECT_EQ(formatPublishedRecord(sampleRecord()), kSampleText);
    // A default record has no entry lines, and every other key still appears, empty or 0.
    EXPECT_EQ(formatPublishedRecord(PublishedRecord()),
              "version=1\nmodule=\nkey=\npublished=\nincomplete=0\nreceived=0\nexpected=0\npublishedtime=0\n"
              "lastattemptfailed=0\nlastattemptreceived=0\nlastattemptexpected=0\nlastattempttime=0\npolicy=0\n");
}

TEST(PublishedRecord, ParsesWhatItWritesBack)
{
    PublishedRecord parsed;
    ASSERT_TRUE(parsePublishedRecord(formatPublishedRecord(sampleRecord()), parsed));
    PublishedRecord expected = sampleRecord();
    // Formatting writes policy as 0, so the round trip can only expect 0.
    expected.policy = 0;
    EXPECT_EQ(formatPublishedRecord(parsed), formatPublishedRecord(expected));
    EXPECT_EQ(parsed.module, expected.module);
    EXPECT_EQ(parsed.key, expected.key);
    EXPECT_EQ(parsed.entries, expected.entries);
    EXPECT_EQ(parsed.publishedTime, 4000000000u);
    EXPECT_EQ(parsed.lastAttemptReceived, -1);
}

TEST(PublishedRecord, ParsingAcceptsOnlyVersion1AndValidFolderNames)
{
    struct Case
    {
        std::string text;
        bool valid;
        const char* published;
        std::vector<std::string> entries;
        const char* module;
        int received;
    };
    // Among the cases: "version=1x" and CRLF are accepted, a repeated key keeps the last value,
    // empty entries are kept, and a published name containing "..", a backslash or a colon is
    // refused. Bad percent escapes stay as written, lines without "=" and unknown or differently
    // cased keys are ignored, and a NUL refuses any name but ends a number.
    const Case cases[] = {
        {"", false, "", {}, "", 0},
        {"module=a\n", false, "", {}, "", 0},
        {"version=2\npublished=G\n", false, "", {}, "", 0},
        {"version=1x\npublished=G\n", true, "G", {}, "", 0},
        {"version=1\r\npublished=G\r\nentry=CLIP-1\r\n", true, "G", {"CLIP-1"}, "", 0},
        {"version=1\npublished=A\npublished=B\nreceived=3\nreceived=4\n", true, "B", {}, "", 4},
        {"version=1\nentry=CLIP-1\nentry=\nentry=CLIP-2\n", true, "", {"CLIP-1", "", "CLIP-2"}, "", 0},
        {"version=1\npublished=..\n", false, "", {}, "", 0},
        {"version=1\npublished=a\\b\n", false, "", {}, "", 0},
        {"version=1\npublished=a:b\n", false, "", {}, "", 0},
        {"version=1\nmodule=a%2x%41+b\nnoequals\n\nVersion=7\nother=1\n", true, "", {}, "a%2xA+b", 0},
        {"version=1\nreceived=abc\nversion=3\n", false, "", {}, "", 0},
        // A NUL would cut a name short; a number already ends at it.
        {"version=1\npublished=(\0\npolicy=\n"s, false, "", {}, "", 0},
        {"version=1\npublished=G\nentry=CLIP-1\0x\n"s, false, "", {}, "", 0},
        {"version=1\nmodule=a\0b\n"s, false, "", {}, "", 0},
        {"version=1\nkey=a\0b\n"s, false, "", {}, "", 0},
        {"version=1\nreceived=3\0x\n"s, true, "", {}, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PublishedRecord record;
        // A sentinel value that shows whether a refused parse left the record untouched.
        record.published = "untouched";
        const bool valid = parsePublishedRecord(c.text, record);
        EXPECT_EQ(valid, c.valid);
        if (!valid) {
            EXPECT_EQ(record.published, "untouched") << "a refused text gives no record";
            continue;
        }
        EXPECT_EQ(record.published, c.published);
        EXPECT_EQ(record.entries, c.entries);
        EXPECT_EQ(record.module, c.module);
        EXPECT_EQ(record.received, c.received);
    }
}

// Records the steps of a write, and fails the step it is told to.
class RecordWriteSteps : public HostedFileSystem
{
public:
    bool writeWholeFile(const char* path, const std::string& bytes) override
    {
        steps.push_back("write " + leaf(path));
        // The step is logged first; when failing is "write" the real write is skipped and false is
        // returned.
        return failing != "write" && HostedFileSystem::writeWholeFile(path, bytes);
    }
    bool flushFile(const char* path) override
    {
        steps.push_back("flush " + leaf(path));
        return HostedFileSystem::flushFile(path);
    }
    bool replaceFile(const char* source, const char* target) override
    {
        steps.push_back("replace " + leaf(source) + " " + leaf(target));
        if (failing == "replace") {
            // The temporary source is removed before the failure is reported, as a real failed
            // replace would leave none.
            HostedFileSystem::deleteFile(source);
            return false;
        }
        return HostedFileSystem::replaceFile(source, target);
    }
    bool deleteFile(const char* path) override
    {
        steps.push_back("delete " + leaf(path));
        return HostedFileSystem::deleteFile(path);
    }

    // A path without a backslash is kept whole, because npos + 1 wraps to 0.
    static std::string leaf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

    std::vector<std::string> steps;
    std::string failing;
};

TEST(PublishedRecord, AWriteReplacesTheFileInOneStepOrLeavesTheOldOne)
{
    ScratchFolder folder;
    const std::string collection = folder.path() + "\\";
    RecordWriteSteps files;
    InstalledHostedFiles installed(&files);
    ASSERT_TRUE(writePublishedRecord(collection, sampleRecord()));
    // A write takes exactly two steps, a temporary file then a replace onto PUBLISHED, with no
    // flush and no delete.
    ASSERT_EQ(files.steps.size(), 2u);
    EXPECT_EQ(files.steps[0].rfind("write PUBLISHED.tmp.", 0), 0u) << files.steps[0];
    EXPECT_EQ(files.steps[1].rfind("replace PUBLISHED.tmp.", 0), 0u) << files.steps[1];
    EXPECT_NE(files.steps[1].find(" PUBLISHED"), std::string::npos);
    PublishedRecord read;
    ASSERT_TRUE(readPublishedRecord(collection, "My Plugin~1", "Bookmarks/\xC3\xA9", read));
    EXPECT_EQ(read.published, "20260102-030405");
    // Only the key differs, in case, so the module and key match is case-sensitive.
    EXPECT_FALSE(readPublishedRecord(collection, "My Plugin~1", "bookmarks/\xC3\xA9", read))
        << "a record of another collection";

    // Whichever step fails, the earlier record still reads back and only PUBLISHED remains.
    for (const char* failing : {"write", "replace"}) {
        SCOPED_TRACE(failing);
        files.failing = failing;
        PublishedRecord other = sampleRecord();
        other.published = "other";
        EXPECT_FALSE(writePublishedRecord(collection, other));
        ASSERT_TRUE(readPublishedRecord(collection, "My Plugin~1", "Bookmarks/\xC3\xA9", read));
        EXPECT_EQ(read.published, "20260102-030405");
        EXPECT_EQ(std::vector<std::string>{"PUBLISHED"}, [&] {
            std::vector<std::string> names;
            WIN32_FIND_DATAA found;
            HANDLE find = FindFirstFileA((collection + "*").c_str(), &found);
            do {
                // Directory entries, including . and .., are skipped, so only files are compared.
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                    names.push_back(found.cFileName);
            } while (FindNextFileA(find, &found));
            FindClose(find);
            return names;
        }()) << "no temporary file is left";
    }
}

TEST(PublishedRecord, ReadingRefusesLargeAndMissingFilesAndTellsDamageFromAbsence)
{
    ScratchFolder folder;
    const std::string collection = folder.path() + "\\";
    PublishedRecord record;
    // With no file at all the read reports Missing, which is kept apart from Damaged.
    EXPECT_EQ(readPublishedFile(collection, record), PublishedFileState::Missing);
    const std::string path = collection + "PUBLISHED";
    struct Case
    {
        std::string bytes;
        PublishedFileState state;
    };
    const std::string valid = formatPublishedRecord(sampleRecord());
    const Case cases[] = {
        {valid, PublishedFileState::Valid},
        {"", PublishedFileState::Damaged},
        {valid.substr(0, 5), PublishedFileState::Damaged},
        {"version=1\npublished=(\0\npolicy=\n"s, PublishedFileState::Damaged},
        {valid + std::string(kMaxPublishedBytes, '\n'), PublishedFileState::Damaged},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeTestFile(path, c.bytes));
        EXPECT_EQ(readPublishedFile(collection, record), c.state) << c.bytes.size();
    }
    std::string small;
    ASSERT_TRUE(writeTestFile(path, std::string(kMaxPublishedBytes, 'x')));
    // A file of exactly kMaxPublishedBytes is still read, so the limit is inclusive.
    EXPECT_TRUE(readSmallFile(path.c_str(), small));
    EXPECT_EQ(small.size(), kMaxPublishedBytes);
}

}
