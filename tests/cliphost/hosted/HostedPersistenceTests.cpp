/*
 * Checks that hosted collections survive from one program start to the next: each HostedRun over
 * the same scratch root stands for one start, and the tests look at the PUBLISHED record and the
 * generation subfolders left on disk after publishing, after the start-up sweep and after failed
 * record writes. Some tests install seams for folder times or file steps for their own scope,
 * either to watch the order of writes or to make a replace fail. Paths come from
 * hostedCollectionPath, and the record is read back with readPublishedRecord to compare against
 * the folders.
 */
#include "cliphost/hosted/HostedFolderNames.h"
#include "cliphost/hosted/HostedFolderSweep.h"
#include "cliphost/hosted/HostedRun.h"
#include "cliphost/hosted/PublishedRecord.h"
#include "entries/folder/FolderTimes.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Sorts a copy taken by value, so the order in which the file system lists names never affects a
// comparison.
Names sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The second argument to listFolder chooses subfolders (false) or files (true), as this helper and
// the next one use it.
Names subfolders(const std::string& folder)
{
    return sorted(listFolder(folder, false));
}

Names files(const std::string& folder)
{
    return sorted(listFolder(folder, true));
}

bool makeFolder(const std::string& path)
{
    // An existing folder also counts as success, so a path can be made again, as the
    // damaged-record loop does on each round. GetLastError is read only after a failed call
    // because of the short-circuit.
    return CreateDirectoryA(path.c_str(), nullptr) != FALSE || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The plug-in data root of a scratch folder, and the collection folder of
// the probe's collection in it.
class HostedFolders : public testing::Test
{
protected:
    // The trailing backslash lets callers append names directly, for example root() + "probe".
    std::string root() const { return m_scratch.path() + "\\"; }
    std::string folder(const char* name = "Bookmarks", const char* module = "probe") const
    {
        // The tests append names such as "PUBLISHED" or a generation directly to this path, so it
        // is used as ending in a separator.
        return hostedCollectionPath(root(), module, name);
    }
    PublishedRecord published(const char* name = "Bookmarks")
    {
        PublishedRecord record;
        // EXPECT rather than ASSERT because the helper returns a value; on failure the test goes
        // on with a default record whose fields are empty.
        EXPECT_TRUE(readPublishedRecord(folder(name), "probe", name, record));
        return record;
    }

    // gtest builds a new fixture for each test, so every test starts from its own empty scratch
    // folder.
    ScratchFolder m_scratch;
};

TEST_F(HostedFolders, APersistentCollectionGetsItsPublishedGenerationBackAtTheNextStart)
{
    std::string generation;
    {
        // Mode 0 is the persistent mode that the test name refers to; the block scope ends this
        // run before the next start.
        HostedRun run(root(), 0);
        HostedCollection* collection = run.open("Bookmarks");
        ASSERT_NE(collection, nullptr);
        ASSERT_EQ(run.publishTexts(collection, {"first link", "second link"}), 1);
        const PublishedRecord record = published();
        generation = record.published;
        ASSERT_FALSE(generation.empty());
        EXPECT_EQ(record.entries.size(), 2u);
        // Only one generation folder exists after the first publication, and it is the one the
        // record names.
        EXPECT_EQ(subfolders(folder()), Names{generation});
        // Each entry in the record is a subfolder of the generation folder with the same name.
        EXPECT_EQ(subfolders(folder() + generation), sorted(record.entries));
        // After a publication reaches the record, no entry is left unrecorded.
        EXPECT_EQ(collection->countUnrecordedEntries(), 0);
    }
    // A new run over the same root acts as the next start; it sweeps and then loads the record.
    HostedRun next(root(), 0);
    HostedCollection* collection = next.open("Bookmarks");
    EXPECT_EQ(next.labels(collection), (Names{"first link", "second link"}));
    EXPECT_EQ(collection->publishedName(), generation);

    // A new publication replaces it on disk: the old folder goes once the
    // record names the new one.
    ASSERT_EQ(next.publishTexts(collection, {"third"}), 1);
    const PublishedRecord record = published();
    EXPECT_NE(record.published, generation);
    EXPECT_EQ(subfolders(folder()), Names{record.published});
}

// Folder creation times kept by folder name, since Wine drops them.
class RememberedFolderTimes : public FolderTimes
{
public:
    // setFolderTimes returns the previous seam, and the destructor puts that seam back, so
    // installations nest.
    RememberedFolderTimes() : m_before(setFolderTimes(this)) {}
    ~RememberedFolderTimes() override { setFolderTimes(m_before); }
    bool setCreationTime(const char* folder, uint64_t fileTime) override
    {
        // Times are keyed by the last path component only, so two folders with the same leaf name
        // share one time.
        m_created[leaf(folder)] = fileTime;
        return true;
    }
    bool creationTime(const char* folder, uint64_t* fileTime) override
    {
        const auto found = m_created.find(leaf(folder));
        if (found == m_created.end())
            return false;
        *fileTime = found->second;
        return true;
    }
    // Last-write times are dropped but reported as set, so callers never see a failure from this
    // seam.
    bool setLastWriteTime(const char*, uint64_t) override { return true; }

private:
    static std::string leaf(std::string path)
    {
        while (!path.empty() && path.back() == '\\')
            path.pop_back();
        // When there is no backslash, npos + 1 wraps to 0 and the whole string is kept; for
        // example "x\\G1\\" becomes "G1".
        return path.substr(path.find_last_of('\\') + 1);
    }

    FolderTimes* m_before;
    std::map<std::string, uint64_t> m_created;
};

TEST_F(HostedFolders, AnEntrysTimeAndTitleAreSavedWithIt)
{
    // The seam is installed before both runs, so times stored during the first run can be read
    // during the second.
    RememberedFolderTimes times;
    {
        HostedRun run(root(), 0);
        HostedGenerationHandle* generation = run.begin(run.open("Bookmarks"));
        // The length 5 is the number of characters in "timed".
        auto* entry = static_cast<HostedEntryHandle*>(generation->addText("timed", 5, nullptr));
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(generation->setEntryInfo(entry, 1700000000u, "Saved title", nullptr), 1);
        ASSERT_EQ(generation->finishEntry(entry, 0, nullptr), 1);
        // The time is readable from the handle straight after finishEntry, before anything is
        // published.
        EXPECT_EQ(entry->getTime(nullptr), 1700000000u);
        ASSERT_EQ(generation->publish(nullptr), 1);
    }
    HostedRun next(root(), 0);
    HostedCollection* collection = next.open("Bookmarks");
    ASSERT_EQ(collection->getPublishedCount(), 1);
    auto* entry = static_cast<HostedEntryHandle*>(collection->getPublishedEntry(0));
    // The next start returns the time and title that were set before publication.
    EXPECT_EQ(entry->getTime(nullptr), 1700000000u);
    const char* title = entry->getTitle(nullptr);
    EXPECT_EQ(std::string(title != nullptr ? title : "<null>"), "Saved title");
}

TEST_F(HostedFolders, TheStartUpSweepKeepsTheRecordAndTheGenerationItNamesWithoutTransientEntries)
{
    const std::string collection = folder();
    // CreateDirectoryA does not create parent folders, so the module and HostedEntries folders are
    // made before the collection folder.
    ASSERT_TRUE(makeFolder(root() + "probe") && makeFolder(root() + "probe\\HostedEntries") && makeFolder(collection));
    PublishedRecord record;
    record.module = "probe";
    record.key = "Bookmarks";
    // The record names G1, so G2 is a generation that the record does not name.
    record.published = "G1";
    ASSERT_TRUE(writeTestFile(collection + "PUBLISHED", formatPublishedRecord(record)));
    // G1 holds both a Transient subtree and a kept entry, which shows that the sweep removes the
    // first and keeps the second.
    for (const char* made : {"G1", "G1\\Transient", "G1\\Transient\\CLIP-x", "G1\\CLIP-1", "G2", "G2\\CLIP-2"})
        ASSERT_TRUE(makeFolder(collection + made)) << made;
    // A leftover temporary record from an interrupted write.
    ASSERT_TRUE(writeTestFile(collection + "PUBLISHED.tmp.12.3", "version=1\n"));
    // A file inside G2 means the sweep has to remove a folder that is not empty.
    ASSERT_TRUE(writeTestFile(collection + "G2\\CLIP-2\\MAIN.0.0.CF_UNICODETEXT", "x"));
    // Other modules' collections that were never published go whole.
    ASSERT_TRUE(makeFolder(root() + "other") && makeFolder(root() + "other\\HostedEntries") &&
                makeFolder(root() + "other\\HostedEntries\\c--0") && makeFolder(root() + "other\\HostedEntries\\c--0\\G"));

    // Mode 0 keeps the named generation and deletes everything else.
    sweepHostedEntryFolders(m_scratch.path().c_str(), 0);
    EXPECT_EQ(files(collection), Names{"PUBLISHED"});
    EXPECT_EQ(subfolders(collection), Names{"G1"});
    EXPECT_EQ(subfolders(collection + "G1"), Names{"CLIP-1"});
    // The other module's collection has no record, so it goes, and its emptied parent folders go
    // with it.
    EXPECT_EQ(subfolders(root() + "other"), Names{}) << "an empty HostedEntries folder goes too";

    // In the session-only and memory modes no collection folder survives.
    sweepHostedEntryFolders(root().c_str(), 1);
    // Under mode 1 even the named generation and its record go, and so does HostedEntries, which
    // leaves probe empty.
    EXPECT_EQ(subfolders(root() + "probe"), Names{});
}

TEST_F(HostedFolders, ADamagedRecordAtStartKeepsEveryGenerationFolder)
{
    const std::string collection = folder();
    const std::string valid = [] {
        PublishedRecord record;
        record.module = "probe";
        record.key = "Bookmarks";
        record.published = "G1";
        return formatPublishedRecord(record);
    }();
    // The cases are an empty file, a cut-off valid record (12 bytes), and a record of another
    // version.
    const std::string damaged[] = {"", valid.substr(0, 12), "version=2\npublished=G1\n"};
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(makeFolder(root() + "probe") && makeFolder(root() + "probe\\HostedEntries") &&
                    makeFolder(collection));
        for (const char* made : {"G1", "G1\\CLIP-1", "G1\\Transient", "G2", "G2\\CLIP-2"})
            ASSERT_TRUE(makeFolder(collection + made));
        ASSERT_TRUE(writeTestFile(collection + "PUBLISHED", bytes));
        // A valid temporary record is placed beside the damaged one; the expectations below show
        // that it is removed and not promoted.
        ASSERT_TRUE(writeTestFile(collection + "PUBLISHED.tmp.1.0", valid));
        {
            HostedRun run(root(), 0);
            HostedCollection* opened = run.open("Bookmarks");
            // The damaged record still lets the temporary file and G1's Transient folder go, but
            // both generation folders stay.
            EXPECT_EQ(opened->getPublishedCount(), 0) << "the collection starts empty";
            EXPECT_EQ(files(collection), Names{"PUBLISHED"});
            EXPECT_EQ(subfolders(collection), (Names{"G1", "G2"}));
            EXPECT_EQ(subfolders(collection + "G1"), Names{"CLIP-1"});
        }
        // The next valid record lets the next start tidy up.
        {
            // sweep=false leaves the folders alone, so this run only writes a new valid record by
            // publishing.
            HostedRun run(root(), 0, false);
            ASSERT_EQ(run.publishTexts(run.open("Bookmarks"), {"new"}), 1);
        }
        // This start sweeps with a valid record in place, so only the newly published generation
        // remains.
        HostedRun next(root(), 0);
        const PublishedRecord record = published();
        EXPECT_EQ(subfolders(collection), Names{record.published});
        EXPECT_EQ(next.labels(next.open("Bookmarks")), Names{"new"});
        // The next case starts from no folder at all.
        sweepHostedEntryFolders(root().c_str(), 2);
    }
}

// Records the file steps of a publication and fails the replace when told.
class RecordingFiles : public HostedFileSystem
{
public:
    bool writeWholeFile(const char* path, const std::string& bytes) override
    {
        steps.push_back("write " + leaf(path));
        return HostedFileSystem::writeWholeFile(path, bytes);
    }
    bool flushFile(const char* path) override
    {
        steps.push_back("flush " + leaf(path));
        return HostedFileSystem::flushFile(path);
    }
    bool replaceFile(const char* source, const char* target) override
    {
        steps.push_back("replace " + leaf(target));
        // The temporary source is deleted before the failure is reported, so a failed replace
        // leaves no temporary file behind.
        if (failReplace) {
            HostedFileSystem::deleteFile(source);
            return false;
        }
        return HostedFileSystem::replaceFile(source, target);
    }

    // A path without a backslash is kept whole, because npos + 1 wraps to 0.
    static std::string leaf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

    Names steps;
    bool failReplace = false;
};

TEST_F(HostedFolders, TheEntriesOfANewlyNamedGenerationAreFlushedBeforeTheRecordMoves)
{
    RecordingFiles recording;
    // The seam is installed before the run exists, so every file step of this publication is
    // recorded.
    InstalledHostedFiles installed(&recording);
    HostedRun run(root(), 0);
    HostedCollection* collection = run.open("Bookmarks");
    ASSERT_EQ(run.publishTexts(collection, {"one", "two"}), 1);
    const Names steps = recording.steps;
    const auto replace = std::find(steps.begin(), steps.end(), "replace PUBLISHED");
    ASSERT_NE(replace, steps.end());
    // Counts flushes up to the first replace of PUBLISHED; the entry files have to reach disk
    // before the record names their generation.
    const auto flushes = std::count_if(steps.begin(), replace, [](const std::string& s) { return s.rfind("flush ", 0) == 0; });
    EXPECT_GE(flushes, 4) << "MAIN and META of two entries at least";
    EXPECT_EQ(std::count_if(replace, steps.end(), [](const std::string& s) { return s.rfind("flush ", 0) == 0; }), 0);
    // The temporary record is written just before it replaces PUBLISHED.
    EXPECT_EQ(std::prev(replace)->rfind("write PUBLISHED.tmp.", 0), 0u);

    // A failed attempt names the same generation again: nothing to flush.
    recording.steps.clear();
    HostedGenerationHandle* empty = run.begin(collection);
    // An empty generation published as incomplete returns 3; the record is still replaced (the
    // last step) but nothing is flushed.
    EXPECT_EQ(empty->publishIncomplete(4, nullptr), 3);
    EXPECT_EQ(std::count_if(recording.steps.begin(), recording.steps.end(),
                            [](const std::string& s) { return s.rfind("flush ", 0) == 0; }),
              0);
    EXPECT_EQ(recording.steps.back(), "replace PUBLISHED");
}

TEST_F(HostedFolders, AFailedRecordWriteKeepsTheOldGenerationWhichTheNextStartLoads)
{
    RecordingFiles recording;
    std::string kept;
    {
        HostedRun run(root(), 0);
        HostedCollection* collection = run.open("Bookmarks");
        ASSERT_EQ(run.publishTexts(collection, {"old one", "old two"}), 1);
        kept = published().published;
        // Installed after the first good publication and, being declared later, removed before the
        // run ends, so only the second publication sees the failing replace.
        InstalledHostedFiles installed(&recording);
        recording.failReplace = true;
        // publishTexts still returns 1 even though the record replace failed.
        ASSERT_EQ(run.publishTexts(collection, {"new one"}), 1);
        EXPECT_EQ(run.labels(collection), Names{"new one"}) << "the run goes on with what was published";
        EXPECT_EQ(published().published, kept);
        const Names folders = subfolders(folder());
        // Both the kept generation and the new, unrecorded one stay on disk.
        EXPECT_EQ(folders.size(), 2u);
        EXPECT_EQ(std::count(folders.begin(), folders.end(), kept), 1);
        // The entry of the generation that failed to be recorded is counted as unrecorded.
        EXPECT_EQ(collection->countUnrecordedEntries(), 1);
        // A later publication that reaches the disk lets the old folder go.
    }
    HostedRun next(root(), 0);
    HostedCollection* collection = next.open("Bookmarks");
    // The next start follows the record, so it loads the old entries, and its sweep removes the
    // unrecorded folder.
    EXPECT_EQ(next.labels(collection), (Names{"old one", "old two"}));
    EXPECT_EQ(subfolders(folder()), Names{kept});
}

TEST_F(HostedFolders, ADirectoryInPlaceOfTheRecordKeepsTheOldGeneration)
{
    HostedRun run(root(), 0);
    HostedCollection* collection = run.open("Bookmarks");
    ASSERT_EQ(run.publishTexts(collection, {"old"}), 1);
    const std::string old = published().published;
    // The record file is swapped for a directory of the same name, so the next record replace
    // cannot succeed.
    ASSERT_TRUE(DeleteFileA((folder() + "PUBLISHED").c_str()));
    ASSERT_TRUE(makeFolder(folder() + "PUBLISHED"));
    ASSERT_EQ(run.publishTexts(collection, {"new"}), 1);
    const Names folders = subfolders(folder());
    // The directory named PUBLISHED counts as one of the three subfolders.
    EXPECT_EQ(folders.size(), 3u) << "PUBLISHED, the old generation and the new one";
    EXPECT_NE(std::find(folders.begin(), folders.end(), old), folders.end());
    EXPECT_EQ(files(folder()), Names{}) << "no temporary file is left";
}

TEST_F(HostedFolders, AModuleNameThatIsADeviceNameGetsNoFolderAndWorksInMemory)
{
    // The names are a device name, a device name with an extension, a trailing dot, a double dot
    // and a path separator.
    for (const char* module : {"CON", "nul.txt", "trailing.", "a..b", "a\\b"}) {
        SCOPED_TRACE(module);
        HostedRun run(root(), 0);
        HostedCollection* collection = run.open("Bookmarks", module);
        ASSERT_NE(collection, nullptr);
        EXPECT_EQ(collection->collectionFolder(), nullptr);
        // The run asked for mode 0, but this collection resolves to mode 2.
        EXPECT_EQ(collection->resolveStorageMode(), 2);
        ASSERT_EQ(run.publishTexts(collection, {"kept in memory"}), 1);
        EXPECT_EQ(run.labels(collection), Names{"kept in memory"});
        // Nothing is created under the root, not even a module folder.
        EXPECT_EQ(subfolders(m_scratch.path()), Names{});
    }
}

}
