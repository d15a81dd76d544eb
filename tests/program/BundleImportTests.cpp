/*
 * Tests the bundle import against hostile and damaged archives, name clashes, a failed move, a
 * journal that cannot be written, space and memory limits, a copy made during an import, and
 * cancel and quit. state() takes a HistoryState snapshot before a failing import and compares it
 * with one taken after, so any change the import leaves shows up. hostileImports builds each
 * malformed archive from the rawZip helpers and pairs it with the notice text expected in memory
 * and in disk storage. writeBundleOf builds a bundle by hand so a test can choose the folder names
 * inside it.
 */
#include "program/BundleJobTestSupport.h"

#include "api/service/FrameworkStart.h"
#include "base/Directories.h"
#include "base/FileOperations.h"
#include "bundle/LargestMemberBlock.h"
#include "bundle/RawZip.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/bundle/BundleJob.h"
#include "clipmon/bundle/BundleZipWriter.h"
#include "clipui/ProgramObjects.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

using ImportNames = std::vector<std::string>;

// Everything a failed import must leave as it was: the history, its index
// and what the storage root holds.
struct HistoryState
{
    ImportNames entries;
    ImportNames index;
    ImportNames folders;
    ImportNames files;

    // The defaulted comparison compares all four vectors, element by element and in order.
    bool operator==(const HistoryState&) const = default;
};

// A bundle of the files of entry folders, each under the name given, and
// a manifest listing those names in order.
bool writeBundleOf(const std::string& path, const std::vector<std::pair<std::string, std::string>>& folders)
{
    // No writer means no file, and the function returns false.
    std::unique_ptr<BundleZipWriter> writer = BundleZipWriter::create(path.c_str());
    if (!writer)
        return false;
    std::string manifest = "[quibo]\r\nbundleversion=1\r\nentries=" + std::to_string(folders.size()) + "\r\n";
    for (size_t i = 0; i < folders.size(); ++i) {
        const auto& [name, source] = folders[i];
        // Every file directly in the source folder, in sorted order, becomes the member
        // "name/file". Any failed read or write stops the bundle.
        for (const std::string& file : filesIn(source)) {
            std::string bytes;
            if (!readTestFile(source + "\\" + file, &bytes) ||
                !writer->writeMember((name + "/" + file).c_str(), bytes.data(), static_cast<int64_t>(bytes.size())))
                return false;
        }
        // For example, the second pair adds "entry1_dir=" followed by its name.
        manifest += "entry" + std::to_string(i) + "_dir=" + name + "\r\n";
    }
    String error;
    // The manifest is written after all members, and finalize takes over the writer.
    return writer->writeMember("manifest.ini", manifest.data(), static_cast<int64_t>(manifest.size())) &&
           BundleZipWriter::finalize(std::move(writer), error);
}

// One valid member and a manifest naming its folder. Most hostile archives add a single flaw to
// these.
const char kGoodMember[] = "CLIP-20240101-000000/MAIN.0.0.CF_UNICODETEXT";
const char kManifestOfOne[] = "[quibo]\r\nbundleversion=1\r\nentries=1\r\nentry0_dir=CLIP-20240101-000000\r\n";

struct HostileImport
{
    const char* what;
    std::string archive;
    // The short text of an import into memory and of one into disk storage.
    const char* memoryText;
    const char* diskText;
};

// goodBundle is a real export. The truncated and overlong cases are cut from or patched into it.
std::vector<HostileImport> hostileImports(const std::string& goodBundle)
{
    // The good member comes first and the hostile name second, so the import must reject the
    // bundle after it has read something valid.
    const auto withMember = [](const std::string& name) {
        return rawZip({{kGoodMember, "fine"}, {name, "payload"}, {"manifest.ini", kManifestOfOne}});
    };
    RawZipMember big{"CLIP-20240101-000001/MAIN.0.0.CF_UNICODETEXT", "payload"};
    // 0xC0000000 bytes is 3 GiB declared for a member that holds seven bytes.
    big.declaredSize = 0xC0000000u;
    RawZipMember encrypted{"CLIP-20240101-000001/MAIN.0.0.CF_UNICODETEXT", "payload"};
    // Bit 0 of the zip general-purpose flags marks a member as encrypted.
    encrypted.flags = 1;
    std::string flipped = rawZip({{kGoodMember, "abcdefgh", 0}, {"manifest.ini", kManifestOfOne}});
    // Flips one bit of the fourth data byte of the stored member, so its content no longer matches
    // its recorded checksum.
    flipped[rawZipDataOffset(flipped, readRawZipDirectory(flipped).entries[0]) + 3] ^= 0x20;
    // A stored member of five bytes declaring 900 MiB: 191 bytes in all.
    RawZipMember lying{kGoodMember, "hello", 0};
    // 900 << 20 = 943,718,400 bytes, declared both as the size and as the compressed size.
    lying.declaredSize = 900u << 20;
    lying.declaredCompressedSize = 900u << 20;
    // Sets the 16-bit extra-field length of the last central record to 0xFFFF, so that field
    // claims bytes past the end of the archive.
    std::string overlong = goodBundle;
    setRawZipShort(overlong, readRawZipDirectory(goodBundle).entries.back().centralOffset + kCentralExtraLength,
                   0xFFFF);
    const char* reading = "Import failed: error reading the file";
    const char* unpacking = "Import failed: error unpacking the file";
    const char* invalid = "Import failed: not a valid Quibo bundle";
    // The memory and disk texts differ only where an import into memory reports a load failure and
    // an import into disk storage reports an invalid bundle. Half of a real export fails at
    // opening in both storage modes.
    return {
        {"zip-slip", withMember("../quibo-slip.txt"), reading, unpacking},
        {"zip-slip inside a folder", withMember("CLIP-20240101-000000/../../quibo-slip.txt"), reading, unpacking},
        {"drive", withMember("C:/quibo-slip.txt"), reading, unpacking},
        {"stream", withMember("CLIP-x/MAIN:s"), reading, unpacking},
        {"device", withMember("CLIP-x/CON"), reading, unpacking},
        {"3 GiB declared", rawZip({{kGoodMember, "fine"}, big}), reading, unpacking},
        {"encrypted member", rawZip({{kGoodMember, "fine"}, encrypted}), reading, unpacking},
        {"flipped byte", flipped, reading, unpacking},
        {"stored member declaring 900 MiB", rawZip({lying}), reading, unpacking},
        {"last central record's extra field running past the end", overlong, reading, unpacking},
        {"truncated", goodBundle.substr(0, goodBundle.size() / 2), "Import failed: cannot open the file",
         "Import failed: cannot open the file"},
        {"no manifest", rawZip({{kGoodMember, "fine"}}), invalid, invalid},
        {"manifest naming a folder without members",
         rawZip({{kGoodMember, "fine"},
                 {"manifest.ini", "[quibo]\r\nbundleversion=1\r\nentries=1\r\nentry0_dir=CLIP-20240101-000009\r\n"}}),
         "Import failed: couldn't load items from the file", invalid},
        {"folder without a main file",
         rawZip({{"CLIP-20240101-000000/META", "not a meta file"}, {"manifest.ini", kManifestOfOne}}),
         "Import failed: couldn't load items from the file", invalid},
        {"main file of the wrong kind",
         rawZip({{"CLIP-20240101-000000/MAIN.0.1.CF_DIB", "not a bitmap"}, {"manifest.ini", kManifestOfOne}}),
         "Import failed: couldn't load items from the file", "Import failed: couldn't load items from the file"},
        {"a loadable entry and one that is not",
         rawZip({{kGoodMember, "fine"},
                 {"CLIP-20240101-000001/MAIN.0.1.CF_DIB", "not a bitmap"},
                 {"manifest.ini",
                  "[quibo]\r\nbundleversion=1\r\nentries=2\r\nentry0_dir=CLIP-20240101-000000\r\n"
                  "entry1_dir=CLIP-20240101-000001\r\n"}}),
         "Import failed: couldn't load items from the file", "Import failed: couldn't load items from the file"},
    };
}

// Adds a snapshot of the history and a saved two-entry history to the bundle-job fixture.
class BundleImportTest : public BundleJobTest
{
protected:
    HistoryState state() const
    {
        HistoryState current;
        current.entries = describeHistory();
        // The index is taken as the "entries" key and entry0_dir to entry3_dir, which covers the
        // histories of two used here.
        current.index.push_back(ini("entries"));
        for (int i = 0; i < 4; ++i)
            current.index.push_back(ini("entry" + std::to_string(i) + "_dir"));
        current.folders = folderNames(m_root, "*");
        current.files = filesIn(m_root);
        return current;
    }

    // A history of two entries, saved.
    void addTwoSaved()
    {
        addText("kept one");
        addText("kept two");
        // Saves to storage, so the index and folders that state() reads exist before the import.
        m_monitor->saveHistory(false);
    }
};

bool g_noSpaceAsked = false;

// Probe that records being asked and reports 10 bytes free as a successful answer.
bool reportNoSpace(const char*, uint64_t* freeBytes)
{
    g_noSpaceAsked = true;
    *freeBytes = 10;
    return true;
}

}

TEST_F(BundleImportTest, HostileAndDamagedBundlesChangeNothingInDiskAndMemoryStorage)
{
    addText("good one");
    addText("good two");
    const std::string goodPath = bundlePath("good.qbh");
    exportTo(goodPath);
    std::string good;
    ASSERT_TRUE(readTestFile(goodPath, &good));
    m_monitor->removeAllEntries();
    // What a bundle declares, not this machine's disk, decides.
    setFreeDiskSpaceProbe([](const char*, uint64_t*) { return false; });

    // Mode 0 is disk storage, since it expects diskText, and mode 2 is memory storage. Each pass
    // switches over from the other mode.
    for (const int mode : {0, 2}) {
        setMode(mode);
        m_monitor->changeStorageMode(mode == 0 ? 2 : 0, mode);
        addTwoSaved();
        const HistoryState before = state();
        for (const HostileImport& hostile : hostileImports(good)) {
            SCOPED_TRACE(std::string(hostile.what) + " in storage mode " + std::to_string(mode));
            const std::string path = bundlePath("hostile.qbh");
            ASSERT_TRUE(writeTestFile(path, hostile.archive));
            // The block watches allocations while the import below runs.
            LargestMemberBlock block;
            importFrom(path);
            // 1 << 20 is 1 MiB. A member declaring 3 GiB or 900 MiB must not be allocated at its
            // declared size.
            EXPECT_LE(block.bytes(), 1 << 20) << "a member costs what arrives of it";
            EXPECT_EQ(finalText(), mode == 0 ? hostile.diskText : hostile.memoryText);
            EXPECT_EQ(m_jobs.last().title, "Clipboard import");
            EXPECT_TRUE(state() == before);
            // No staging folder remains, and no member escaped into the scratch folder, which
            // holds the bundle.
            EXPECT_FALSE(folderExists(root() + "Import-tmp"));
            EXPECT_FALSE(testFileExists(m_scratch.file("quibo-slip.txt")));
        }
        m_monitor->removeAllEntries();
    }
}

// The root already has CLIP-20200101-000000, so the first entry takes the -1 name. That name is
// then staged, so the second entry, named -1 in the bundle, becomes -1-1.
TEST_F(BundleImportTest, TargetsAreNumberedAndAStagedNumberedNameIsNeverOverwritten)
{
    ClipboardEntry* first = addText("first imported");
    ClipboardEntry* second = addText("second imported");
    const std::string path = bundlePath("numbered.qbh");
    ASSERT_TRUE(writeBundleOf(path, {{"CLIP-20200101-000000", first->folderPath.getValueSafe()},
                                     {"CLIP-20200101-000000-1", second->folderPath.getValueSafe()}}));
    ASSERT_TRUE(makeFolder(root() + "CLIP-20200101-000000"));
    importFrom(path);
    EXPECT_EQ(finalText(), "Imported 2 items");
    EXPECT_EQ(texts(), (ImportNames{"first imported", "second imported"}));
    EXPECT_EQ(ini("entry0_dir"), "CLIP-20200101-000000-1");
    EXPECT_EQ(ini("entry1_dir"), "CLIP-20200101-000000-1-1");
    EXPECT_EQ(rootFolders(), (ImportNames{"CLIP-20200101-000000-1", "CLIP-20200101-000000-1-1"}));

    // The same bundle again: every name is taken now.
    importFrom(path);
    // On the second import -1 and -1-1 are taken. The first entry gets the plain name, which is
    // free again, and the second gets -1-2. The history again holds only the imported pair.
    EXPECT_EQ(ini("entry0_dir"), "CLIP-20200101-000000");
    EXPECT_EQ(ini("entry1_dir"), "CLIP-20200101-000000-1-2");
    EXPECT_EQ(texts(), (ImportNames{"first imported", "second imported"}));
}

// The hook creates the second target folder at BeforeMoves, after the names were chosen, so the
// second move fails. The first move must be undone and the journal removed.
TEST_F(BundleImportTest, AFailedMoveIsRolledBack)
{
    ClipboardEntry* first = addText("in the bundle one");
    ClipboardEntry* second = addText("in the bundle two");
    const std::string path = bundlePath("moves.qbh");
    ASSERT_TRUE(writeBundleOf(path, {{"CLIP-20200101-000000", first->folderPath.getValueSafe()},
                                     {"CLIP-20200101-000001", second->folderPath.getValueSafe()}}));
    m_monitor->removeAllEntries();
    addTwoSaved();
    const HistoryState before = state();

    // The second target is taken after the names were chosen.
    std::string blocker = root() + "CLIP-20200101-000001";
    // The context is the blocker string, which lives until the test ends. TearDown removes the
    // hook.
    setBundleImportHook(
        [](BundleImportStage stage, void* context) {
            if (stage == BundleImportStage::BeforeMoves)
                makeFolder(*static_cast<std::string*>(context));
        },
        &blocker);
    importFrom(path);
    EXPECT_EQ(finalText(), "Import failed: couldn't add items to the history");
    EXPECT_FALSE(folderExists(root() + "CLIP-20200101-000000"));
    EXPECT_FALSE(testFileExists(root() + "import.journal"));
    // Only the blocker folder is removed by hand. After that the snapshot must match the one taken
    // before the import.
    ASSERT_TRUE(removeDirectory((root() + "CLIP-20200101-000001").c_str(), true));
    EXPECT_TRUE(state() == before);
}

TEST_F(BundleImportTest, AJournalThatCannotBeWrittenStopsTheImportBeforeAnyMove)
{
    addText("bundled");
    const std::string path = bundlePath("journal.qbh");
    exportTo(path);
    m_monitor->removeAllEntries();
    addTwoSaved();
    // A folder already named import.journal keeps the journal file from being written.
    ASSERT_TRUE(makeFolder(root() + "import.journal"));
    const HistoryState before = state();
    importFrom(path);
    EXPECT_EQ(finalText(), "Import failed: couldn't add items to the history");
    EXPECT_TRUE(state() == before);
}

// First the probe reports 10 bytes free on disk. Then memory storage gets a limit of 100 bytes.
// With the default limit restored, the same bundle imports, so each failure came from the limit.
TEST_F(BundleImportTest, NotEnoughDiskSpaceOrMemoryChangesNothing)
{
    addText("bundled");
    const std::string path = bundlePath("space.qbh");
    exportTo(path);
    m_monitor->removeAllEntries();
    addTwoSaved();
    HistoryState before = state();
    setFreeDiskSpaceProbe(reportNoSpace);
    importFrom(path);
    EXPECT_TRUE(g_noSpaceAsked);
    EXPECT_EQ(finalText(), "Import failed: not enough disk space");
    EXPECT_TRUE(state() == before);

    setMode(2);
    m_monitor->changeStorageMode(0, 2);
    before = state();
    setMemoryImportLimit(100);
    importFrom(path);
    EXPECT_EQ(finalText(), "Import failed: too large for memory storage");
    EXPECT_TRUE(state() == before);
    setMemoryImportLimit(kDefaultMemoryImportLimit);
    importFrom(path);
    EXPECT_EQ(texts(), ImportNames{"bundled"});
}

// A step delay of 300 ms keeps the import running while the copy arrives. The copy stays out of
// the history until the import ends, and then it sits above the imported entries.
TEST_F(BundleImportTest, ACopyMadeDuringAnImportIsInTheHistoryAfterwards)
{
    for (int i = 0; i < 3; ++i)
        addText("bundled " + std::to_string(i));
    const std::string path = bundlePath("during.qbh");
    exportTo(path);
    m_monitor->removeAllEntries();
    listen(300);
    dialogAnswerFor() = path;
    m_monitor->loadHistory(true, nullptr, nullptr);
    ASSERT_TRUE(m_monitor->jobBusy());
    ASSERT_TRUE(placeTextOnClipboard("copied meanwhile"));
    pumpJobsFor(100);
    EXPECT_EQ(m_monitor->entryCount(), 0);
    ASSERT_TRUE(waitForJob());
    EXPECT_EQ(texts(), (ImportNames{"copied meanwhile", "bundled 2", "bundled 1", "bundled 0"}));
}

TEST_F(BundleImportTest, CancelOrQuitDuringAnImportLeavesTheHistory)
{
    // 64 places hold all 40 entries. The step delay keeps the job running long enough for Cancel.
    captureSettings().historySize = 64;
    for (int i = 0; i < 40; ++i)
        addText("bundled " + std::to_string(i));
    const std::string path = bundlePath("cancelled.qbh");
    exportTo(path);
    m_monitor->removeAllEntries();
    listen(300);
    for (const int mode : {0, 2}) {
        SCOPED_TRACE("storage mode " + std::to_string(mode));
        setMode(mode);
        m_monitor->changeStorageMode(mode == 0 ? 2 : 0, mode);
        addTwoSaved();
        const HistoryState before = state();
        dialogAnswerFor() = path;
        m_monitor->loadHistory(true, nullptr, nullptr);
        // A second text on the notice shows the job is under way before Cancel is pressed.
        ASSERT_TRUE(pumpJobsUntil([&] { return m_jobs.last().texts.size() > 1; }, 10000));
        m_jobs.pressCancel();
        ASSERT_TRUE(waitForJob());
        EXPECT_EQ(finalText(), "Import cancelled");
        EXPECT_TRUE(state() == before);
        m_monitor->removeAllEntries();
    }

    // Quitting during a disk import leaves the history and the staging
    // folder, which the next disk import clears.
    setMode(0);
    m_monitor->changeStorageMode(2, 0);
    addTwoSaved();
    dialogAnswerFor() = path;
    m_monitor->loadHistory(true, nullptr, nullptr);
    ASSERT_TRUE(pumpJobsUntil([&] { return m_jobs.last().texts.size() > 1; }, 10000));
    // Stopping the monitor mid-import closes the notice and leaves Import-tmp. After the restart
    // the old history is still there, and a full-speed import clears the staging folder.
    stopMonitor();
    EXPECT_TRUE(m_jobs.last().closed);
    EXPECT_TRUE(folderExists(root() + "Import-tmp"));
    startAndLoad();
    EXPECT_EQ(texts(), (ImportNames{"kept two", "kept one"}));
    m_jobs.stepDelayMs = 0;
    importFrom(path);
    EXPECT_EQ(finalText(), "Imported 40 items");
    EXPECT_FALSE(folderExists(root() + "Import-tmp"));
}
