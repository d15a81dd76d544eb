/*
 * Checks the guards on the handles the host gives the plug-in: keys naming the module, reads
 * through entry handles and content access, the text form of a file list, several handles over one
 * entry record, and calls made with unknown codes or from another thread. Handle counts from the
 * HostedEntryManager show whether a release took effect.
 */
#include "cliphost/HostResult.h"
#include "cliphost/QuiboContentAccess.h"
#include "cliphost/hosted/HostedEntryManager.h"
#include "cliphost/hosted/HostedFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The source kind passed to OPEN_CONTENT and OPEN_FACET_CONTENT; 10 is used below as one out of
// range.
constexpr int kSource = 3;

class HostedEntryReads : public HostedTest
{
protected:
    // The name of format j of the entry, or "<null>" when that index has no format.
    std::string formatName(void* entry, int j)
    {
        const char* name =
            probe().object(entry, QuiboClipboardEntry::GET_FORMAT_NAME, static_cast<const char*>(nullptr), j, kNoKey);
        return name != nullptr ? name : "<null>";
    }
};

TEST_F(HostedTest, NullAndEmptyKeysPassAndAnotherModulesNameIsRefused)
{
    void* collection = open("keys");
    void* generation = begin(collection);
    struct Case
    {
        const char* key;
        bool passes;
    };
    // Null, empty and the module's own name pass; another module's name and the module's name in
    // capitals are refused, so the comparison is case-sensitive.
    const Case cases[] = {{nullptr, true}, {"", true}, {kModule, true}, {"other", false}, {"PROBE", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key != nullptr ? c.key : "null");
        void* entry = addText(generation, "keyed", c.key);
        EXPECT_EQ(entry != nullptr, c.passes);
        // A refused key leaves no entry, so one is added without a key to test the remaining calls
        // on it.
        if (entry == nullptr)
            entry = addText(generation, "keyed");
        EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::SET_ENTRY_INFO, -1, entry, 1700000000u,
                                 "Title", c.key),
                  c.passes ? 1 : 0);
        EXPECT_EQ(finish(generation, entry, c.key), c.passes ? 1 : 0);
        if (!c.passes) {
            // After the refused finish the entry is still pending and finishes without a key.
            ASSERT_EQ(finish(generation, entry), 1);
        }
        EXPECT_EQ(entryInt(entry, QuiboClipboardEntry::IS_VALID, c.key), c.passes ? 1 : 0);
        EXPECT_EQ(entryText(entry, QuiboClipboardEntry::GET_LABEL, c.key), c.passes ? "keyed" : "<null>");
        EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::IS_ACTIVE, -1, c.key), c.passes ? 1 : 0);
        // A release under a mismatching key leaves the handle registered.
        const int before = host().hostedEntries().entryHandleCount();
        releaseEntry(entry, c.key);
        EXPECT_EQ(host().hostedEntries().entryHandleCount(), c.passes ? before - 1 : before);
    }
    const int generations = host().hostedEntries().generationHandleCount();
    // A generation release under another module's name is ignored as well; under the module's own
    // name it takes effect.
    releaseGeneration(generation, "other");
    EXPECT_EQ(host().hostedEntries().generationHandleCount(), generations);
    releaseGeneration(generation, kModule);
    EXPECT_EQ(host().hostedEntries().generationHandleCount(), generations - 1);
}

TEST_F(HostedEntryReads, EntryHandlesReadTheirEntry)
{
    void* generation = begin(open("reads"));
    void* entry = addText(generation, "read me");
    ASSERT_EQ(probe().object(generation, QuiboHostedEntryGeneration::SET_ENTRY_INFO, -1, entry, 1700000000u,
                             "Window title", kNoKey),
              1);
    // Zero and null leave the earlier time and title in place, as the reads below show.
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::SET_ENTRY_INFO, -1, entry, 0u,
                             static_cast<const char*>(nullptr), kNoKey),
              1)
        << "neither value given";
    ASSERT_EQ(probe().object(generation, QuiboHostedEntryGeneration::ADD_FACET, -1, entry, "Rich Text Format",
                             "{\\rtf1}", 7, kNoKey),
              1);
    ASSERT_EQ(finish(generation, entry), 1);
    EXPECT_EQ(entryInt(entry, QuiboClipboardEntry::GET_TYPE), 0);
    EXPECT_EQ(entryText(entry, QuiboClipboardEntry::GET_LABEL), "read me");
    EXPECT_EQ(static_cast<uint32_t>(entryInt(entry, QuiboClipboardEntry::GET_TIME)), 1700000000u);
    EXPECT_EQ(entryText(entry, QuiboClipboardEntry::GET_TITLE), "Window title");
    // Two formats: the text's own CF_UNICODETEXT at index 0 and the facet at 1, so index 2 reads
    // as null.
    EXPECT_EQ(entryInt(entry, QuiboClipboardEntry::GET_FORMAT_COUNT), 2);
    EXPECT_EQ(entryInt(entry, QuiboClipboardEntry::GET_WINNER_INDEX), 0);
    const Names names = {formatName(entry, 0), formatName(entry, 1), formatName(entry, 2)};
    EXPECT_EQ(names, (Names{"CF_UNICODETEXT", "Rich Text Format", "<null>"}));
    int status = -1;
    void* content = probe().object(entry, QuiboClipboardEntry::OPEN_CONTENT, static_cast<void*>(nullptr), kSource,
                                   &status, kNoKey);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(status, HostOk);
    EXPECT_EQ(std::string(probe().object(content, QuiboContentAccess::GET_TEXT, static_cast<const char*>(nullptr))),
              "read me");
    // Each content access is released through the host code once read.
    probe().host(QuiboHost::CONTENT_ACCESS_RELEASE, 0, content);
    EXPECT_EQ(probe().object(entry, QuiboClipboardEntry::OPEN_CONTENT, static_cast<void*>(nullptr), 10, &status,
                             kNoKey),
              nullptr);
    EXPECT_EQ(status, HostRefused) << "a source kind out of range";
    // Facet index 1 is the Rich Text Format facet, whose size is the seven bytes given when it was
    // added.
    void* facet = probe().object(entry, QuiboClipboardEntry::OPEN_FACET_CONTENT, static_cast<void*>(nullptr), 1,
                                 kSource, &status, kNoKey);
    ASSERT_NE(facet, nullptr);
    EXPECT_EQ(status, HostOk);
    EXPECT_EQ(probe().object(facet, QuiboContentAccess::GET_SIZE, -1), 7);
    probe().host(QuiboHost::CONTENT_ACCESS_RELEASE, 0, facet);
    EXPECT_EQ(probe().object(entry, QuiboClipboardEntry::OPEN_FACET_CONTENT, static_cast<void*>(nullptr), 2, kSource,
                             &status, kNoKey),
              nullptr);
    EXPECT_EQ(status, HostRefused) << "an index equal to the format count";
}

TEST_F(HostedTest, AFileListOpensAsItsBarSeparatedText)
{
    void* generation = begin(open("files"));
    void* entry = probe().object(generation, QuiboHostedEntryGeneration::ADD_FILE_LIST, static_cast<void*>(nullptr),
                                 "C:\\a.txt|C:\\b c.txt", kNoKey);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(finish(generation, entry), 1);
    EXPECT_EQ(entryInt(entry, QuiboClipboardEntry::GET_TYPE), 2);
    int status = -1;
    void* content = probe().object(entry, QuiboClipboardEntry::OPEN_CONTENT, static_cast<void*>(nullptr), kSource,
                                   &status, kNoKey);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(status, HostOk);
    // In the content text each path is percent-encoded, ':' as %3A, '\' as %5C and space as %20,
    // while '|' still separates the paths.
    EXPECT_EQ(std::string(probe().object(content, QuiboContentAccess::GET_TEXT, static_cast<const char*>(nullptr))),
              "C%3A%5Ca.txt|C%3A%5Cb%20c.txt");
    probe().host(QuiboHost::CONTENT_ACCESS_RELEASE, 0, content);
}

TEST_F(HostedTest, TwoHandlesOverOneRecordLiveApartAndStopResolvingAfterClear)
{
    void* collection = open("two handles");
    publishTexts(collection, {"shared"});
    // Each GET_PUBLISHED_ENTRY call makes a new handle, so asking twice for index 0 gives two
    // handles over one record.
    void* one = publishedEntry(collection, 0);
    void* two = publishedEntry(collection, 0);
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(host().hostedEntries().findEntryRecord(one), host().hostedEntries().findEntryRecord(two));
    releaseEntry(one);
    EXPECT_EQ(entryText(two, QuiboClipboardEntry::GET_LABEL), "shared");
    EXPECT_EQ(host().hostedEntries().findEntryRecord(one), nullptr) << "a released handle is no longer registered";

    // After CLEAR, the handle still registered answers as invalid: type -1, a null label, and
    // OPEN_CONTENT refused.
    probe().object(collection, QuiboHostedEntryCollection::CLEAR, 0);
    EXPECT_EQ(entryInt(two, QuiboClipboardEntry::IS_VALID), 0);
    EXPECT_EQ(entryInt(two, QuiboClipboardEntry::GET_TYPE), -1);
    EXPECT_EQ(entryText(two, QuiboClipboardEntry::GET_LABEL), "<null>");
    int status = -1;
    EXPECT_EQ(probe().object(two, QuiboClipboardEntry::OPEN_CONTENT, static_cast<void*>(nullptr), kSource, &status,
                             kNoKey),
              nullptr);
    EXPECT_EQ(status, HostRefused);
    // It must still be released.
    releaseEntry(two);
}

TEST_F(HostedTest, UnknownCodesAndOtherThreadsAreRefused)
{
    void* collection = open("codes");
    void* generation = begin(collection);
    void* entry = addText(generation, "code");
    for (void* object : {collection, generation, entry}) {
        // The sentinel shows that a refused unknown code leaves the result untouched.
        uint64_t result = 0xA5A5;
        EXPECT_EQ(probe().callObject(object, 15, &result, nullptr, 0), 0);
        EXPECT_EQ(result, 0xA5A5u);
    }
    // Calls from a worker thread are refused on each kind of object.
    EXPECT_EQ(probe().objectOnWorker(generation, QuiboHostedEntryGeneration::FINISH_ENTRY, -1, entry, 0, kNoKey), 0);
    EXPECT_EQ(probe().objectOnWorker(collection, QuiboHostedEntryCollection::BEGIN_GENERATION,
                                     static_cast<void*>(nullptr)),
              nullptr);
    EXPECT_EQ(probe().objectOnWorker(entry, QuiboClipboardEntry::IS_VALID, -1, kNoKey), 0);
    const int handles = host().hostedEntries().entryHandleCount();
    // A release from a worker thread is ignored, so the handle count stays the same and the entry
    // remains pending, as the final finish shows.
    probe().hostOnWorker(QuiboHost::HOSTED_RELEASE_ENTRY, 0, entry, kNoKey);
    EXPECT_EQ(host().hostedEntries().entryHandleCount(), handles);
    EXPECT_EQ(finish(generation, entry), 1) << "the entry stayed pending";
}

}
