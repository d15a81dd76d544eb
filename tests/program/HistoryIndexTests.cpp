/*
 * Exercises the permanent history index kept in the settings file, where entry<N>_dir names the
 * folder of entry N under the storage root and schemaversion 3 marks the current format. Most
 * tests edit the settings file while the monitor is stopped, then call startAndLoad or restart so
 * that the next start reads the edits. They cover reloading, the removal of stale keys, damaged
 * counts, unsafe names, unlisted folders being adopted, deleted or kept, and the legacy migration
 * with its backup. They also cover the session and memory modes, switching modes at run time,
 * snapshots holding a folder through a purge, and the sweeps done at start. FolderNameSet,
 * writeIndexKeys and isEntryFolderName are also tested on their own, without the fixture.
 */
#include "program/HistoryTestSupport.h"

#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/TimeFunctions.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/FolderNameSet.h"
#include "clipmon/HistoryIndex.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/folder/FolderTimes.h"
#include "fixtures/FilePathRecorder.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/WideStrings.h"
#include "program/SectionCallCounter.h"

#include <windows.h>

namespace {

using Texts = std::vector<std::string>;

// The part after "MAIN." varies by format (for example MAIN.0.0.CF_UNICODETEXT), so the first
// match of a wildcard is taken; with no match the result is "".
std::string mainFileOf(const std::string& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(toWide(folder + "\\MAIN.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return "";
    FindClose(find);
    return folder + "\\" + toUtf8(found.cFileName);
}

// MoveFileW renames the folder in place; it returns false when the target exists or the move
// fails.
bool moveFolder(const std::string& from, const std::string& to)
{
    return MoveFileW(toWide(from).c_str(), toWide(to).c_str()) != FALSE;
}

// Folder times of the entry rules that Wine does not keep: the creation time
// of the folders named here comes from the table.
class OldFolderTimes : public FolderTimes
{
public:
    explicit OldFolderTimes(std::string folder) : m_folder(std::move(folder)) {}
    // The setters report success without storing anything, so that writes made by the program
    // never change what creationTime reports.
    bool setCreationTime(const char*, uint64_t) override { return true; }
    // The comparison is of exact path strings, so the folder must be passed spelled as the program
    // asks for it; 1440 minutes × 600,000,000 ticks of 100 ns is one day, and the subtraction
    // takes two.
    bool creationTime(const char* folder, uint64_t* fileTime) override
    {
        // Two days ago for the old folder, now for every other one.
        const uint64_t now = fileTimeNow();
        *fileTime = m_folder == folder ? now - 2ULL * 1440 * 600000000ULL : now;
        return true;
    }
    bool setLastWriteTime(const char*, uint64_t) override { return true; }

private:
    std::string m_folder;
};

}

TEST_F(HistoryTest, PermanentHistorySurvivesARestartWithItsIndex)
{
    addText("first");
    addText("second");
    addText("third");
    m_monitor->saveHistory(false);

    EXPECT_EQ(ini("entries"), "3");
    EXPECT_EQ(ini("schemaversion"), "3");
    const std::vector<std::string> folders = rootFolders();
    ASSERT_EQ(folders.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const std::string name = ini("entry" + std::to_string(i) + "_dir");
        // The index order is the history order, with entry 0 the newest.
        EXPECT_EQ(name, m_monitor->entryAt(i)->folderName().getValueSafe());
        // Every listed folder must hold its main file, or the next start could not load it.
        EXPECT_NE(mainFileOf(root() + name), "") << name;
    }

    restart();
    EXPECT_EQ(texts(), (Texts{"third", "second", "first"}));
    // Nothing was adopted, so every folder came back through the index alone.
    EXPECT_EQ(m_monitor->adoptedFolderCount, 0);
}

TEST_F(HistoryTest, ShorterHistoryClearsTheKeysOfTheLongerOne)
{
    // The section is prefilled with five entries in both forms, current _dir keys and older text
    // and _type keys.
    setIni("entries", "5");
    setIni("schemaversion", "3");
    for (int i = 0; i < 5; ++i) {
        setIni("entry" + std::to_string(i) + "_dir", "CLIP-gone-" + std::to_string(i));
        setIni("entry" + std::to_string(i), "older text");
        setIni("entry" + std::to_string(i) + "_type", "0");
    }
    addText("a");
    addText("b");
    addText("c");
    m_monitor->saveHistory(false);

    EXPECT_EQ(ini("entries"), "3");
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(ini("entry" + n), "<absent>") << i;
        EXPECT_EQ(ini("entry" + n + "_type"), "<absent>") << i;
        // The older keys all go; the _dir keys of 0 to 2 are rewritten with the new names, and
        // those of 3 and 4 are removed.
        EXPECT_EQ(ini("entry" + n + "_dir") == "<absent>", i >= 3) << i;
    }
}

// The set of loaded folder names answers as a comparison with each name
// would: ignoring case within ASCII and beyond it.
TEST(HistoryIndexNames, FolderNameSetFindsNamesAsTheFileSystemComparesThem)
{
    FolderNameSet names;
    for (const char* name : {"CLIP-20261214-120000", "clip-20261214-120000-2", "CLIP-\xC3\xA9t\xC3\xA9"})
        names.add(name);
    const struct
    {
        const char* name;
        bool found;
    } cases[] = {
        {"CLIP-20261214-120000", true},    {"clip-20261214-120000", true},     {"CLIP-20261214-120000-2", true},
        {"CLIP-20261214-120000-3", false}, {"CLIP-\xC3\x89T\xC3\x89", true},   {"CLIP-ete", false},
        {"CLIP-20261214-12000", false},    {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names.contains(c.name), c.found) << c.name;
        // Cross-checks each answer of the set against sameFolderName with every stored name, so
        // the set and the comparison cannot drift apart.
        EXPECT_EQ(c.found, sameFolderName(c.name, "CLIP-20261214-120000") || sameFolderName(c.name, "clip-20261214-120000-2") ||
                               sameFolderName(c.name, "CLIP-\xC3\xA9t\xC3\xA9"))
            << c.name << ": as the comparison with each";
    }
    // A null name is simply not found; the empty name above is also not found.
    EXPECT_FALSE(names.contains(nullptr));
}

// The index of the largest history replaces a longer older one, with the
// keys of the first index format among it, in one read and one write of the
// section; the writer looks no key up itself, so it reaches the settings
// file as often for 1024 entries as for 20.
TEST(HistoryIndexWrite, IndexIsOneSectionReadAndWriteWithoutALookupPerKey)
{
    int fileUses[2] = {};
    const int counts[2] = {20, 1024};
    for (int round = 0; round < 2; ++round) {
        const int count = counts[round];
        SCOPED_TRACE(count);
        ScratchFolder scratch;
        const std::string path = scratch.file("quibo.ini");
        const IniFile ini(path.c_str());
        ASSERT_TRUE(ini.beginBatch());
        // 1100 listed entries, more than either round writes, with an older _type key on every
        // third one, so the writer must remove keys past its own count.
        ini.setString("quibo", "historysize", "1024");
        ini.setString("quibo", "entries", "1100");
        for (int i = 0; i < 1100; ++i) {
            const std::string n = std::to_string(i);
            ini.setString("quibo", ("entry" + n + "_dir").c_str(), ("CLIP-20230101-090000-" + n).c_str());
            if (i % 3 == 0)
                ini.setString("quibo", ("entry" + n + "_type").c_str(), "0");
        }
        ASSERT_TRUE(ini.endBatch());

        std::vector<String> names;
        for (int i = 0; i < count; ++i)
            names.emplace_back(("CLIP-20261215-010000-" + std::to_string(i)).c_str());
        {
            FilePathRecorder files;
            // Counts section reads and writes made inside the batch; exactly one of each is
            // allowed.
            SectionCallCounter calls;
            ASSERT_TRUE(ini.beginBatch());
            writeIndexKeys("quibo", path.c_str(), names);
            ASSERT_TRUE(ini.endBatch());
            EXPECT_EQ(calls.reads, 1);
            EXPECT_EQ(calls.writes, 1);
            fileUses[round] = files.countIn(path);
        }

        AutoDeletePtrList<String> keys;
        ini.listKeys("quibo", keys);
        // The keys that do not belong to the index stay in place, schemaversion is added after
        // them, and only the new _dir keys follow; all 1100 old _dir keys and the older _type keys
        // are gone.
        std::vector<std::string> expected = {"historysize", "entries", "schemaversion"};
        for (int i = 0; i < count; ++i)
            expected.push_back("entry" + std::to_string(i) + "_dir");
        std::vector<std::string> actual;
        for (const String* key : keys)
            actual.emplace_back(key->getValueSafe());
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(ini.getInt("quibo", "entries", 0), count);
        EXPECT_STREQ(ini.getString("quibo", ("entry" + std::to_string(count - 1) + "_dir").c_str(), "").getValueSafe(),
                     names.back().getValue());
    }
    // The same number of file uses for 1024 names as for 20 shows that the cost does not grow with
    // the number of keys.
    EXPECT_EQ(fileUses[1], fileUses[0]);
}

// The index written over a section that holds keys of older or longer
// indexes, spelled in any case and beyond gaps, leaves exactly the new index
// and every other key.
TEST_F(HistoryTest, IndexWriteRemovesEveryKeyOfTheIndexesItReplacesAndNoOther)
{
    // Removed keys are entry, a number written without a leading zero or sign (even 99999), then
    // nothing or one of the index suffixes, in any case; a leading zero, "_dirs", a missing or
    // negative number, or another suffix such as "_title" stays.
    const struct
    {
        const char* key;
        bool stays;
    } keys[] = {
        {"entry0", false},         {"entry1_type", false},    {"ENTRY2_TypeGuid", false}, {"entry7_render", false},
        {"entry40_facets", false}, {"entry1023_base", false}, {"entry2_dir", false},      {"Entry9_DIR", false},
        {"entry99999_dir", false}, {"entry01_dir", true},     {"entry1_dirs", true},      {"entryx_dir", true},
        {"entry_dir", true},       {"entry-1_dir", true},     {"historysize", true},      {"entry2_title", true},
    };
    for (const auto& k : keys)
        setIni(k.key, "from before");
    addText("a");
    addText("b");
    m_monitor->saveHistory(false);

    EXPECT_EQ(ini("entries"), "2");
    EXPECT_EQ(ini("entry0_dir"), m_monitor->entryAt(0)->folderName().getValueSafe());
    EXPECT_EQ(ini("entry1_dir"), m_monitor->entryAt(1)->folderName().getValueSafe());
    for (const auto& k : keys)
        EXPECT_EQ(ini(k.key) != "<absent>", k.stays) << k.key;
    // The restart proves that the rewritten index loads the new entries.
    restart();
    EXPECT_EQ(texts(), (Texts{"b", "a"}));
}

TEST_F(HistoryTest, IndexListingMoreEntriesThanFoldersAndOneFolderTwiceLoadsEachOnce)
{
    addText("only");
    m_monitor->saveHistory(false);
    stopMonitor();
    const std::string name = ini("entry0_dir");
    // The upper-cased copy lists the same folder a second time under a different case; entry3
    // names a folder that does not exist, and entries 2, 4 and 5 have no key at all.
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    setIni("entries", "6");
    setIni("entry1_dir", upper);
    setIni("entry3_dir", "CLIP-20200101-000000");

    startAndLoad();
    EXPECT_EQ(texts(), (Texts{"only"}));
}

// An "entries" count the program never wrote reads at most the largest
// history; a folder listed beyond that is not lost but taken over at the
// next start like any folder the index does not list.
TEST_F(HistoryTest, ADamagedEntryCountReadsAtMostTheLargestHistory)
{
    addText("far down");
    m_monitor->saveHistory(false);
    stopMonitor();
    const std::string name = ini("entry0_dir");
    // The only folder is now listed at 1500, beyond where any count is read.
    IniFile(settingsFile().c_str()).deleteKey("quibo", "entry0_dir");
    setIni("entry1500_dir", name);

    startMonitor();
    // Each count loads nothing: 2000 and the largest int are capped before reaching 1500, and a
    // negative count reads no entries.
    for (const char* count : {"2000", "2147483647", "-7"}) {
        setIni("entries", count);
        m_monitor->loadHistory(false, "quibo", settingsFile().c_str());
        ASSERT_EQ(m_monitor->entryCount(), 0) << count;
    }
    stopMonitor();

    // At the next start the folder is unlisted within the cap, so it is adopted, and the index is
    // rewritten with a count of 1.
    setIni("entries", "2147483647");
    startAndLoad();
    EXPECT_EQ(texts(), (Texts{"far down"}));
    EXPECT_EQ(m_monitor->adoptedFolderCount, 1);
    EXPECT_EQ(ini("entries"), "1");
}

// An older index whose count names more entries than it holds makes no
// empty entry, and no folder, for the numbers between.
TEST_F(HistoryTest, LegacyNumbersThatNameNothingAreSkipped)
{
    stopMonitor();
    // Removed so that only the older keys below exist: entry1 has nothing, entry2 has text without
    // a type, and entry4 is never written.
    DeleteFileW(toWide(settingsFile()).c_str());
    setIni("entries", "5");
    setIni("entry0", "first");
    setIni("entry0_type", "0");
    setIni("entry2", "third");
    setIni("entry3_type", "0");
    setIni("entry3", "fourth");

    startAndLoad();
    // entry2 loads without its _type key, so an entry needs only its text; each loaded entry gets
    // its own folder.
    EXPECT_EQ(texts(), (Texts{"first", "third", "fourth"}));
    EXPECT_EQ(rootFolders().size(), 3u);
    EXPECT_EQ(ini("entries"), "3");
}

// The settings file names folders by their name under the storage root; a
// value that names anything else must never be read, adopted or deleted.
TEST_F(HistoryTest, IndexValuesOutsideTheStorageRootAreNeverTouched)
{
    addText("outside");
    stopMonitor();
    const std::string name = ini("entry0_dir");
    const std::string outside = m_scratch.path() + "\\Elsewhere";
    ASSERT_TRUE(makeFolder(outside));
    // The real entry folder is moved outside the root, so any value that escapes the root would
    // find a loadable folder there.
    ASSERT_TRUE(moveFolder(root() + name, outside + "\\" + name));
    const std::string outsideMain = mainFileOf(outside + "\\" + name);
    ASSERT_NE(outsideMain, "");

    const std::vector<std::string> values = {
        "..\\Elsewhere\\" + name,
        "../Elsewhere/" + name,
        outside + "\\" + name,
        "\\\\?\\" + outside + "\\" + name,
        "..",
        ".",
        " ",
        "CLIP-x\\..\\..\\Elsewhere\\" + name,
        name + ":stream",
        "CLIP-*",
        "nul",
        "COM1.txt",
    };
    setIni("entries", std::to_string(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        setIni("entry" + std::to_string(i) + "_dir", values[i]);
    // An interrupted import names the same things in its journal.
    std::string journal;
    for (const std::string& value : values)
        journal += value + "\r\n";
    // The journal lists the same values, so the recovery at start has to refuse them too.
    ASSERT_TRUE(writeTestFile(root() + "import.journal", journal));

    startAndLoad();
    EXPECT_EQ(m_monitor->entryCount(), 0);
    EXPECT_TRUE(testFileExists(outsideMain));
    // Values such as "." and " " must not lead to the root itself being removed.
    EXPECT_TRUE(folderExists(root()));
    // The journal is removed even though none of its lines were used.
    EXPECT_FALSE(testFileExists(root() + "import.journal"));

    // Nor does switching away from the permanent mode reach them.
    setMode(2);
    m_monitor->changeStorageMode(0, 2);
    EXPECT_TRUE(testFileExists(outsideMain));
}

TEST(HistoryIndexNames, OnlyPlainFolderNamesUnderTheRootAreTaken)
{
    const struct
    {
        const char* name;
        bool taken;
    } cases[] = {
        {"CLIP-20261214-120000-1", true}, {"console", true}, {"com10", true},  {"nul", false},
        {"CON", false},                   {"aux.txt", false}, {"COM1", false}, {"lpt9.log", false},
        {"a\\b", false},                  {"..", false},      {"x.", false},   {"x ", false},
        // The system trims blanks before the dot and counts superscript
        // digits: these reach the device as well.
        {"nul .txt", false},              {"con .x", false},  {"COM\xC2\xB9", false}, {"lpt\xC2\xB3.log", false},
        {"com\xC2\xB4", true},
    };
    // Device names are refused with or without an extension, while longer names that start like
    // one ("console", "com10") are taken; separators, "..", and trailing dots or blanks are
    // refused.
    for (const auto& c : cases)
        EXPECT_EQ(isEntryFolderName(c.name), c.taken) << c.name;
}

TEST_F(HistoryTest, UnlistedFolderIsAdoptedByItsLastWriteTimeAndListed)
{
    addText("oldest");
    addText("adopted");
    addText("newest");
    m_monitor->saveHistory(false);
    const std::string oldest = m_monitor->entryAt(2)->folderName().getValueSafe();
    const std::string adopted = m_monitor->entryAt(1)->folderName().getValueSafe();
    const std::string newest = m_monitor->entryAt(0)->folderName().getValueSafe();
    // The index forgets the middle entry, as a crash before the deferred
    // save would.
    stopMonitor();
    setIni("entries", "2");
    setIni("entry0_dir", newest);
    setIni("entry1_dir", oldest);
    // Emptied so that no stale key lists the forgotten folder.
    setIni("entry2_dir", "");
    // Write times of 30, 20 and 10 minutes ago place the adopted folder between the oldest and the
    // newest.
    ASSERT_TRUE(setFolderWriteTimeMinutesAgo(root() + oldest, 30));
    ASSERT_TRUE(setFolderWriteTimeMinutesAgo(root() + adopted, 20));
    ASSERT_TRUE(setFolderWriteTimeMinutesAgo(root() + newest, 10));

    startAndLoad();
    EXPECT_EQ(texts(), (Texts{"newest", "adopted", "oldest"}));
    EXPECT_EQ(m_monitor->adoptedFolderCount, 1);
    EXPECT_EQ(ini("entries"), "3");
    // Adoption also rewrites the index, listing the adopted folder at its place by time.
    EXPECT_EQ(ini("entry1_dir"), adopted);
}

TEST_F(HistoryTest, UnlistedFolderOlderThanTheAgeLimitIsDeletedInstead)
{
    addText("kept");
    addText("expired");
    m_monitor->saveHistory(false);
    const std::string kept = m_monitor->entryAt(1)->folderName().getValueSafe();
    const std::string expired = m_monitor->entryAt(0)->folderName().getValueSafe();
    stopMonitor();
    setIni("entries", "1");
    setIni("entry0_dir", kept);
    setIni("entry1_dir", "");

    // An age limit of 1440 minutes, one day, which the two-day-old folder exceeds.
    captureSettings().ageClear = 1;
    captureSettings().ageClearMinutes = 1440;
    OldFolderTimes times(root() + expired);
    // The previous times object is restored right after the start, so later tests see real folder
    // times.
    FolderTimes* previous = setFolderTimes(&times);
    startAndLoad();
    setFolderTimes(previous);

    EXPECT_EQ(texts(), (Texts{"kept"}));
    // The expired folder is deleted rather than adopted; the kept one is listed, so it stays even
    // though its time is reported as now.
    EXPECT_EQ(rootFolders(), (std::vector<std::string>{kept}));
    EXPECT_EQ(m_monitor->adoptedFolderCount, 0);
}

TEST_F(HistoryTest, CorruptUnlistedFoldersAreDeletedAndUnreadableOnesKept)
{
    addText("unreadable");
    m_monitor->saveHistory(false);
    const std::string unreadable = m_monitor->entryAt(0)->folderName().getValueSafe();
    stopMonitor();
    // A count of 0 leaves every folder under the root unlisted.
    setIni("entries", "0");
    setIni("entry0_dir", "");
    ASSERT_TRUE(makeFolder(root() + "CLIP-20200101-000001"));
    // A folder with META but no main file counts as corrupt and is deleted.
    ASSERT_TRUE(writeTestFile(root() + "CLIP-20200101-000001\\META", "no main file"));
    // A file in the root named like a folder is not the history's.
    ASSERT_TRUE(writeTestFile(root() + "CLIP-20200101-000002", "plain file"));

    // Another program holds the payload without sharing it.
    HANDLE held = CreateFileW(toWide(mainFileOf(root() + unreadable)).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    startAndLoad();
    CloseHandle(held);

    EXPECT_EQ(m_monitor->entryCount(), 0);
    EXPECT_EQ(m_monitor->deletedCorruptFolderCount, 1);
    EXPECT_EQ(m_monitor->unloadedFolderCount, 1);
    EXPECT_EQ(rootFolders(), (std::vector<std::string>{unreadable}));
    EXPECT_TRUE(testFileExists(root() + "CLIP-20200101-000002"));
}

TEST_F(HistoryTest, SessionAndMemoryModesLeaveNothingPermanentBehind)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // What an earlier permanent run left goes at the start.
        setMode(0);
        addText("permanent");
        m_monitor->saveHistory(false);
        ASSERT_EQ(rootFolders().size(), 1u);

        setMode(mode);
        restart();
        EXPECT_EQ(m_monitor->entryCount(), 0);
        EXPECT_TRUE(rootFolders().empty());
        EXPECT_EQ(ini("entries"), "0");
        EXPECT_EQ(ini("entry0_dir"), "<absent>");

        addText("one");
        addText("two");
        EXPECT_TRUE(rootFolders().empty());
        m_monitor->saveHistory(false);
        // Even an explicit index save in these modes writes a count of 0.
        EXPECT_TRUE(m_monitor->saveHistoryIndex("quibo", settingsFile().c_str()));
        EXPECT_EQ(ini("entries"), "0");

        restart();
        EXPECT_EQ(m_monitor->entryCount(), 0);
        EXPECT_TRUE(rootFolders().empty());
        // The Transient folder used by mode 1 is left with no subfolders either.
        EXPECT_TRUE(folderNames(root() + "Transient", "*").empty());
        // The history is cleared so that the next round starts empty.
        m_monitor->removeAllEntries();
    }
}

TEST_F(HistoryTest, SwitchingModesAtRunTimeMovesTheHistory)
{
    addText("one");
    addText("two");
    m_monitor->saveHistory(false);
    ASSERT_EQ(rootFolders().size(), 2u);

    setMode(2);
    // Going to mode 2 keeps the entries in memory with storage class 2, but deletes their folders
    // and empties the index.
    m_monitor->changeStorageMode(0, 2);
    EXPECT_EQ(texts(), (Texts{"two", "one"}));
    EXPECT_TRUE(rootFolders().empty());
    EXPECT_EQ(ini("entries"), "0");
    EXPECT_EQ(ini("entry0_dir"), "<absent>");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(m_monitor->entryAt(i)->storageClass, 2);

    setMode(0);
    // Going back to mode 0 writes the folders and the index again.
    m_monitor->changeStorageMode(2, 0);
    EXPECT_EQ(rootFolders().size(), 2u);
    EXPECT_EQ(ini("entries"), "2");
    EXPECT_EQ(ini("entry0_dir"), m_monitor->entryAt(0)->folderName().getValueSafe());

    setMode(1);
    // Going to mode 1 moves the two folders into Transient.
    m_monitor->changeStorageMode(0, 1);
    EXPECT_TRUE(rootFolders().empty());
    EXPECT_EQ(folderNames(root() + "Transient", "CLIP-*").size(), 2u);
    EXPECT_EQ(texts(), (Texts{"two", "one"}));

    setMode(0);
    m_monitor->changeStorageMode(1, 0);
    EXPECT_EQ(rootFolders().size(), 2u);
    // The restart proves that the state written on the last switch to mode 0 persists.
    restart();
    EXPECT_EQ(texts(), (Texts{"two", "one"}));
}

TEST_F(HistoryTest, FolderOfAnEntryAnOpenSnapshotHoldsSurvivesThePurge)
{
    addText("held");
    addText("dropped");
    m_monitor->saveHistory(false);
    ClipboardEntry* held = m_monitor->entryAt(1);
    const std::string heldName = held->folderName().getValueSafe();
    // The open snapshot keeps the folder of the held entry alive after the entry leaves the
    // history.
    HistorySnapshotHandle snapshot = m_monitor->openEntrySnapshot(held, makeContentRequest(9, 0));
    m_monitor->removeEntry(held);

    // While the snapshot is open, the purge empties the index but the held folder stays, so two
    // folders remain.
    m_monitor->purgeDiskHistory();
    EXPECT_EQ(rootFolders().size(), 2u);
    EXPECT_EQ(ini("entries"), "0");

    snapshot.first->releaseSnapshot(snapshot.second);
    // Once the snapshot is released, the next purge deletes the held folder and one folder is
    // left.
    m_monitor->purgeDiskHistory();
    EXPECT_EQ(rootFolders().size(), 1u);
    EXPECT_FALSE(folderExists(root() + heldName));
}

TEST_F(HistoryTest, LegacyIndexMigratesOnceWithItsBackup)
{
    // An older version's settings file: no schema version.
    stopMonitor();
    DeleteFileW(toWide(settingsFile()).c_str());
    setIni("entries", "4");
    setIni("entry0", "legacy text");
    setIni("entry0_type", "0");
    // Percent escapes decode with either case of hex digit, and an escape that is not hex ("%zz")
    // is kept as written, as the expected bytes show.
    setIni("entry1", "%00%01%fFab%zz");
    setIni("entry1_type", "3");
    setIni("entry1_typeguid", "{B9ABE7E8-0653-409A-8E60-0C8C18BDDA34}");
    setIni("entry2", "abc");
    setIni("entry2_type", "3");
    setIni("entry2_typeguid", "{00000000-1111-2222-3333-444444444444}");
    setIni("entry3", "");
    setIni("entry3_type", "3");
    setIni("entry3_typeguid", "{5378AF86-6921-4209-AC0E-C04D15A7B851}");
    std::string before;
    ASSERT_TRUE(readTestFile(settingsFile(), &before));

    startAndLoad();
    // Only entries 0 and 1 load, so the stored count falls to 2 and the older keys are removed.
    ASSERT_EQ(m_monitor->entryCount(), 2);
    EXPECT_EQ(m_monitor->entryAt(0)->textValue().getValueSafe(), std::string("legacy text"));
    ClipboardEntry* typed = m_monitor->entryAt(1);
    EXPECT_EQ(typed->typeCode(), static_cast<uint32_t>(GenericEntryType));
    EXPECT_EQ(static_cast<GenericClipboardEntry*>(typed)->formatName.getValueSafe(), std::string("REAPERFX"));
    MemBlock bytes;
    ASSERT_TRUE(typed->payloadBytes(bytes));
    EXPECT_EQ(std::string(static_cast<const char*>(bytes.getMemory()), bytes.getSize()),
              std::string("\x00\x01\xff" "ab%zz", 8));

    std::string backup;
    ASSERT_TRUE(readTestFile(settingsFile() + ".pre-v3.bak", &backup));
    // The backup holds the settings file byte for byte as it was before the start.
    EXPECT_EQ(backup, before);
    EXPECT_EQ(ini("schemaversion"), "3");
    EXPECT_EQ(ini("entries"), "2");
    EXPECT_EQ(ini("entry0"), "<absent>");
    EXPECT_EQ(ini("entry1_typeguid"), "<absent>");
    EXPECT_EQ(ini("entry2_type"), "<absent>");
    EXPECT_EQ(rootFolders().size(), 2u);

    // A later migration (the index was lost again) keeps the first backup.
    stopMonitor();
    ASSERT_TRUE(writeTestFile(settingsFile() + ".pre-v3.bak", "first backup"));
    // A schema version of 2 forces a second migration; the existing backup is not overwritten by
    // it.
    setIni("schemaversion", "2");
    startAndLoad();
    ASSERT_TRUE(readTestFile(settingsFile() + ".pre-v3.bak", &backup));
    EXPECT_EQ(backup, "first backup");
}

TEST_F(HistoryTest, InterruptedImportIsRepairedByTheSavedIndex)
{
    addText("listed");
    m_monitor->saveHistory(false);
    const std::string listed = ini("entry0_dir");
    ASSERT_TRUE(makeFolder(root() + "CLIP-20200101-000003"));
    ASSERT_TRUE(writeTestFile(root() + "CLIP-20200101-000003\\MAIN.0.0.CF_UNICODETEXT", "x"));
    // The journal lists the listed folder, a blank line, and an unlisted folder with only a line
    // feed; recovery deletes the folder that the saved index does not list.
    ASSERT_TRUE(writeTestFile(root() + "import.journal", listed + "\r\n\r\nCLIP-20200101-000003\n"));

    m_monitor->recoverImportJournal();
    EXPECT_EQ(rootFolders(), (std::vector<std::string>{listed}));
    // The listed folder survives and the journal itself is removed.
    EXPECT_FALSE(testFileExists(root() + "import.journal"));
}

TEST_F(HistoryTest, StartSweepsTheSessionFolderAndTemporaryLeftovers)
{
    ASSERT_TRUE(makeFolder(root() + "Transient\\CLIP-20200101-000004"));
    ASSERT_TRUE(writeTestFile(root() + "Transient\\CLIP-20200101-000004\\META", "x"));
    ASSERT_TRUE(writeTestFile(root() + "Transient\\stray.txt", "x"));
    ASSERT_TRUE(makeFolder(root() + "qbhf1234"));
    ASSERT_TRUE(writeTestFile(root() + "qbhf1234\\member", "x"));
    ASSERT_TRUE(writeTestFile(root() + "qbh5678.tmp", "x"));
    ASSERT_TRUE(writeTestFile(root() + "qbhkeep.txt", "x"));

    setMode(1);
    restart();
    // Only the folders under Transient are swept; the plain file there is left.
    EXPECT_TRUE(folderNames(root() + "Transient", "*").empty());
    EXPECT_TRUE(testFileExists(root() + "Transient\\stray.txt"));
    EXPECT_FALSE(folderExists(root() + "qbhf1234"));
    EXPECT_FALSE(testFileExists(root() + "qbh5678.tmp"));
    // The leftover folder and the .tmp file go, but another file that starts with "qbh" is kept.
    EXPECT_TRUE(testFileExists(root() + "qbhkeep.txt"));
}
