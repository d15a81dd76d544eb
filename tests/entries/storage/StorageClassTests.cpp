/*
 * Tests moving clipboard entries between storage classes. The tests show class -1 as unset, 0 as a
 * folder in the history root, 1 as a folder under Transient whose files the entry holds open, and
 * 2 as memory only with no folder. Helpers give an entry payload facets, report whether a facet
 * file is held, point the storage root elsewhere for a scope, refuse to keep chosen files, and
 * hold a file open the way another program would. Tests check the class, the folder path, the held
 * handles and the files left on disk after success, rollback and process death, and end with a
 * table of storage-setting functions.
 */
#include "entries/FolderTestSupport.h"

#include "api/service/FrameworkStart.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/facets/DiskFacetBacking.h"
#include "entries/facets/FacetUpdate.h"
#include "entries/folder/EntryFolder.h"
#include "entries/storage/KeepRefusal.h"
#include "entries/storage/StorageSettings.h"
#include "fixtures/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Slots 0 and 2 carry payload bytes while slot 1 only names the text format, so tests check
// facetHeld on slots 0 and 2.
std::shared_ptr<FacetState> twoFacets()
{
    std::vector<FacetRecord> records;
    records.push_back(payloadRecord("HTML Format", "<p>html</p>"));
    records.push_back(nameRecord("CF_UNICODETEXT"));
    records.push_back(payloadRecord("Rich Text Format", "{\\rtf1}"));
    return buildFacetState(std::move(records), 1);
}

// A listed text entry with two payload facets, saved in the storage mode's
// class.
void saveWithFacets(ClipboardEntry& entry)
{
    entry.facetState = twoFacets();
    entry.mainFormatName = "CF_UNICODETEXT";
    // With the default mode the commit gives class 0; under StorageMode::SessionOnly it gives
    // class 1 in Transient.
    entry.commitToHistory();
}

// False for a memory backing, as well as for a disk backing whose file is not currently held.
bool facetHeld(const ClipboardEntry& entry, int slot)
{
    const DiskFacetBacking* disk = asDiskBacking(entry.facetState->record(slot)->backing);
    return disk && disk->isHeld();
}

// Points the storage root somewhere else for a while, then back.
class OtherRoot
{
public:
    // The provider is a lambda with no captures, so the roots live in function-local statics; two
    // OtherRoot objects alive at once would share them.
    explicit OtherRoot(const std::string& root)
    {
        saved() = currentStorageRoot() ? currentStorageRoot() : "";
        value() = root;
        setStorageRootProvider([]() -> const char* { return value().c_str(); });
    }
    // Restores the root text saved at construction through a new provider, not the provider object
    // that was installed before.
    ~OtherRoot()
    {
        setStorageRootProvider([]() -> const char* { return saved().c_str(); });
    }
    OtherRoot(const OtherRoot&) = delete;
    OtherRoot& operator=(const OtherRoot&) = delete;

private:
    static std::string& value()
    {
        static std::string root;
        return root;
    }
    static std::string& saved()
    {
        static std::string root;
        return root;
    }
};

// Refuses to make held files with the given name permanent, as a full
// volume or another program's lock would.
class RefuseToKeep : public KeepRefusal
{
public:
    // m_name is declared before m_previous, so the name is set before this hook is installed by
    // setKeepRefusal; the destructor puts the previous hook back.
    explicit RefuseToKeep(std::string name) : m_name(std::move(name)), m_previous(setKeepRefusal(this)) {}
    ~RefuseToKeep() override { setKeepRefusal(m_previous); }
    RefuseToKeep(const RefuseToKeep&) = delete;
    RefuseToKeep& operator=(const RefuseToKeep&) = delete;

    // Matches only a whole last path component: for the name "META", "...\\CLIP-1\\META" matches
    // but "...\\XMETA" and "META" alone do not.
    bool refuses(const char* path) override
    {
        const std::string text = path;
        return text.size() > m_name.size() && text.compare(text.size() - m_name.size(), m_name.size(), m_name) == 0 &&
               text[text.size() - m_name.size() - 1] == '\\';
    }

private:
    std::string m_name;
    KeepRefusal* m_previous;
};

// Another program reading a file with every sharing mode.
class OpenReader
{
public:
    // Sharing read, write and delete does not block the entry's own opens, yet the open handle
    // still keeps the file's name taken; a failed open leaves INVALID_HANDLE_VALUE.
    explicit OpenReader(const std::string& path)
        : m_handle(CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~OpenReader() { close(); }
    OpenReader(const OpenReader&) = delete;
    OpenReader& operator=(const OpenReader&) = delete;

    // close can be called again and from the destructor, because it resets the handle after
    // closing.
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    void close()
    {
        if (isOpen())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

} // namespace

TEST(StorageClass, TransitionTable)
{
    struct Case
    {
        int from, to;
        bool result;
        int after;
    };
    // From unset, classes -1 to 2 are accepted and 5 is refused; from 2, going back to -1 or to 7
    // is refused and the class stays 2.
    const Case cases[] = {
        {-1, -1, true, -1}, {-1, 0, true, 0}, {-1, 1, true, 1}, {-1, 2, true, 2}, {-1, 5, false, -1},
        {2, -1, false, 2},  {2, 2, true, 2},  {2, 7, false, 2},
    };
    for (const Case& c : cases) {
        ClipboardEntry entry("x");
        ASSERT_TRUE(entry.setStorageClass(c.from));
        EXPECT_EQ(entry.setStorageClass(c.to), c.result) << c.from << " to " << c.to;
        EXPECT_EQ(entry.storageClass, c.after) << c.from << " to " << c.to;
        // The facets container is on disk in every class except 2.
        EXPECT_EQ(entry.facetsContainer->isOnDisk(), entry.storageClass != 2);
    }

    // Once committed to history, the entry cannot return to unset or take class 3.
    HistoryFolder history;
    ClipboardEntry permanent("p");
    permanent.commitToHistory();
    ASSERT_EQ(permanent.storageClass, 0);
    EXPECT_FALSE(permanent.setStorageClass(-1));
    EXPECT_FALSE(permanent.setStorageClass(3));
    EXPECT_EQ(permanent.storageClass, 0);

    ClipboardFileListEntry files;
    const std::string names = "C:\\a.txt";
    files.setPayloadBytes(names.data(), static_cast<int>(names.size()));
    files.commitToHistory();
    ASSERT_EQ(files.storageClass, 0);
    // A file list stays permanent, and its MAIN file stays in the folder.
    EXPECT_FALSE(files.setStorageClass(2)) << "a file list cannot become memory-only";
    EXPECT_EQ(files.storageClass, 0);
    EXPECT_TRUE(fileThere(inFolder(files, "MAIN.0.2.CF_HDROP")));
}

TEST(StorageClass, PermanentFolderMovesIntoTransientAndBack)
{
    HistoryFolder history;
    ClipboardEntry entry("moving text");
    saveWithFacets(entry);
    const std::string name = entry.folderName().getValue();

    // The folder moves under Transient with the same name, leaving Transient as the root's only
    // folder, and the facet, MAIN and META files become held.
    ASSERT_TRUE(entry.setStorageClass(1));
    EXPECT_EQ(folderOf(entry), history.path() + "\\Transient\\" + name);
    EXPECT_EQ(foldersIn(history.path()), std::vector<std::string>{"Transient"});
    EXPECT_TRUE(facetHeld(entry, 0));
    EXPECT_TRUE(facetHeld(entry, 2));
    EXPECT_TRUE(holdsFolderFile(entry, "MAIN.1.0.CF_UNICODETEXT"));
    EXPECT_TRUE(holdsFolderFile(entry, "META"));
    EXPECT_EQ(facetText(entry, 0), "<p>html</p>");

    // Moving back puts the folder at the root and releases every transient handle.
    ASSERT_TRUE(entry.setStorageClass(0));
    EXPECT_EQ(folderOf(entry), history.path() + "\\" + name);
    EXPECT_TRUE(entry.transientHandles.empty());
    EXPECT_FALSE(facetHeld(entry, 0));
    // After the last handles are released, the kept files, with spaces percent-encoded in the
    // facet names, are still there and load into a new entry.
    entry.releaseHeldFiles();
    EXPECT_EQ(filesIn(folderOf(entry)),
              (std::vector<std::string>{"FACETS.ACTIVE", "FACETV.0.HTML%20Format", "FACETV.2.Rich%20Text%20Format",
                                        "MAIN.1.0.CF_UNICODETEXT", "META"}))
        << "kept files outlive their handles";
    ClipboardEntry loaded;
    ASSERT_TRUE(loaded.loadFromFolder(entry.folderPath.getValue()));
    EXPECT_EQ(contentText(loaded), "moving text");
    EXPECT_EQ(facetText(loaded, 2), "{\\rtf1}");
}

TEST(StorageClass, ARememberedPayloadFileMovesWithItsFolder)
{
    HistoryFolder history;
    const std::vector<uint32_t> pixels(4 * 3, 0xFF336699u);
    PersistedClipboardBitmapEntry saved(4, 3, pixels.data());
    saved.commitToHistory();
    PersistedClipboardBitmapEntry entry;
    ASSERT_TRUE(entry.loadFromFolder(saved.folderPath.getValue()));
    // Only the entry loaded from the folder is moved below; the first entry's handles are released
    // here.
    saved.releaseHeldFiles();
    String path;
    entry.persistString(path);
    ASSERT_TRUE(fileThere(path.getValue()));

    // After each move the remembered payload path is rewritten to lie inside the entry's current
    // folder.
    for (int storage : {1, 0}) {
        SCOPED_TRACE(storage);
        ASSERT_TRUE(entry.setStorageClass(storage));
        entry.persistString(path);
        EXPECT_EQ(std::string(path.getValue()).rfind(folderOf(entry) + "\\", 0), 0u) << path.getValue();
        EXPECT_TRUE(fileThere(path.getValue())) << path.getValue();
    }
}

TEST(StorageClass, SessionOnlyFilesGoWithTheirHandles)
{
    HistoryFolder history;
    StorageSetting mode(StorageMode::SessionOnly);
    std::string folder;
    {
        ClipboardEntry entry(repeatedText(70000).c_str());
        saveWithFacets(entry);
        folder = folderOf(entry);
        // Under session-only mode the commit places a CLIP- folder under Transient.
        EXPECT_EQ(folder.rfind(history.path() + "\\Transient\\CLIP-", 0), 0u);
        EXPECT_EQ(filesIn(folder).size(), 7u) << "MAIN, META, PREFIX, SNIPPET, FACETS.ACTIVE and two FACETV files";
        EXPECT_TRUE(holdsFolderFile(entry, "PREFIX"));
        EXPECT_TRUE(holdsFolderFile(entry, "SNIPPET"));
        EXPECT_TRUE(facetHeld(entry, 2));
        ASSERT_TRUE(entry.saveFolder());
        // The file index tells whether FACETS.ACTIVE was replaced; an unchanged index after the
        // second save means it was not rewritten.
        const uint64_t index = fileIndexOf(folder + "\\FACETS.ACTIVE");
        ASSERT_TRUE(entry.saveFolder());
        EXPECT_EQ(fileIndexOf(folder + "\\FACETS.ACTIVE"), index) << "a held index that is current stays";
    }
    // When the entry is destroyed its held files go too, leaving the folder empty.
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{});
}

TEST(StorageClass, RenamedSessionOnlyMainFileStaysHeld)
{
    HistoryFolder history;
    StorageSetting mode(StorageMode::SessionOnly);
    std::string folder;
    {
        ClipboardEntry entry("renamed");
        entry.mainFormatName = "CF_UNICODETEXT";
        entry.commitToHistory();
        folder = folderOf(entry);
        // Committing a facet update renames MAIN.0.0 to MAIN.1.0; the new name is held and the old
        // one is not, and the text is still readable under the new name.
        std::unique_ptr<FacetUpdate> update = entry.beginFacetUpdate();
        ASSERT_TRUE(entry.addFacetToUpdate(*update, "HTML Format", "<p>", 3));
        ASSERT_EQ(entry.commitFacetUpdate(*update, 1), 1);
        EXPECT_TRUE(holdsFolderFile(entry, "MAIN.1.0.CF_UNICODETEXT"));
        EXPECT_FALSE(holdsFolderFile(entry, "MAIN.0.0.CF_UNICODETEXT"));
        EXPECT_EQ(readSharedText(folder + "\\MAIN.1.0.CF_UNICODETEXT"), "renamed");
    }
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{});
}

TEST(StorageClass, FolderThatCannotMoveIntoTransientBecomesSessionOnlyInPlace)
{
    HistoryFolder history;
    ClipboardEntry entry("in place");
    saveWithFacets(entry);
    const std::string folder = folderOf(entry);
    // A plain file named Transient keeps the folder from being created there.
    writeTestFile(history.path() + "\\Transient", "a file where the folder would go");

    ASSERT_TRUE(entry.setStorageClass(1));
    EXPECT_EQ(entry.storageClass, 1);
    EXPECT_EQ(folderOf(entry), folder);
    EXPECT_TRUE(facetHeld(entry, 0));
    EXPECT_TRUE(holdsFolderFile(entry, "MAIN.1.0.CF_UNICODETEXT"));
    // The move still succeeds in place, and releasing the handles deletes MAIN.
    entry.releaseHeldFiles();
    EXPECT_FALSE(fileThere(folder + "\\MAIN.1.0.CF_UNICODETEXT")) << "held with delete-on-close";
}

TEST(StorageClass, FolderThatCannotLeaveTransientStaysSessionOnlyWithKeptFiles)
{
    HistoryFolder history;
    StorageSetting mode(StorageMode::SessionOnly);
    std::string folder;
    {
        ClipboardEntry entry("stays");
        saveWithFacets(entry);
        folder = folderOf(entry);
        // With the root pointing at a missing folder the move out of Transient fails, yet the
        // entry stops holding its files.
        OtherRoot missing(history.path() + "\\missing\\root\\");
        EXPECT_FALSE(entry.setStorageClass(0));
        EXPECT_EQ(entry.storageClass, 1);
        EXPECT_EQ(folderOf(entry), folder);
        EXPECT_TRUE(entry.transientHandles.empty()) << "its files are no longer held";
        EXPECT_FALSE(facetHeld(entry, 0));
    }
    // For this short text there are 5 files, without PREFIX and SNIPPET: MAIN, META, FACETS.ACTIVE
    // and the two FACETV files.
    EXPECT_EQ(filesIn(folder).size(), 5u) << "they outlast the entry until the next start's sweep";
}

TEST(StorageClass, FailedMoveIntoTransientRollsBackAndKeepsTheFacetFiles)
{
    HistoryFolder history;
    ClipboardEntry entry("rolled back");
    saveWithFacets(entry);
    const std::string folder = folderOf(entry);
    // Deleting the RTF facet file makes holding slot 2 fail after slot 0 was held.
    ASSERT_TRUE(DeleteFileW(toWide(folder + "\\FACETV.2.Rich%20Text%20Format").c_str()));

    // The entry stays in class 0 in its folder with no handles, and the HTML file held before the
    // failure is still on disk.
    EXPECT_FALSE(entry.setStorageClass(1)) << "the second backing cannot be held";
    EXPECT_EQ(entry.storageClass, 0);
    EXPECT_EQ(folderOf(entry), folder);
    EXPECT_TRUE(entry.transientHandles.empty());
    EXPECT_FALSE(facetHeld(entry, 0));
    EXPECT_EQ(readSharedText(folder + "\\FACETV.0.HTML%20Format"), "<p>html</p>")
        << "the backing held before the failure let its file stay";
}

TEST(StorageClass, FailedMoveOutOfTransientRollsBack)
{
    HistoryFolder history;
    StorageSetting mode(StorageMode::SessionOnly);
    ClipboardEntry entry("rolled back");
    saveWithFacets(entry);
    const std::string folder = folderOf(entry);
    // A disk backing without a file name cannot be made again once the
    // folder moved.
    std::vector<FacetRecord> records = entry.facetState->records();
    // Slot 2 gets a disk backing with an empty file name, and the facet state keeps its id.
    records[2].backing = std::make_shared<DiskFacetBacking>(folder.c_str(), "", records[2].bytes);
    entry.facetState = rebuildFacetStateKeepingId(*entry.facetState, records);

    // The move out fails on that backing, so the folder goes back under Transient and MAIN is held
    // again.
    EXPECT_FALSE(entry.setStorageClass(0));
    EXPECT_EQ(entry.storageClass, 1);
    EXPECT_EQ(folderOf(entry), folder) << "moved back into Transient";
    EXPECT_TRUE(holdsFolderFile(entry, "MAIN.1.0.CF_UNICODETEXT")) << "held again";
    EXPECT_TRUE(foldersIn(history.path()) == std::vector<std::string>{"Transient"});
}

TEST(StorageClass, MemoryAndDiskRoundTrip)
{
    HistoryFolder history;
    ClipboardEntry entry("between");
    saveWithFacets(entry);
    const std::string folder = folderOf(entry);
    const uint64_t state = entry.facetState->id();

    // Going to memory deletes the folder and turns the backings into memory ones, keeping the
    // facet state id and marking META dirty.
    ASSERT_TRUE(entry.setStorageClass(2));
    EXPECT_EQ(entry.storageClass, 2);
    EXPECT_TRUE(entry.folderPath.isEmpty());
    EXPECT_FALSE(fileThere(folder));
    EXPECT_EQ(entry.facetState->id(), state);
    EXPECT_TRUE(entry.facetState->record(0)->backing->isMemory());
    EXPECT_EQ(facetText(entry, 2), "{\\rtf1}");
    EXPECT_EQ(contentText(entry), "between");
    EXPECT_EQ(entry.metaDirty, 1u);

    // Going back to disk writes a new folder that loads with the same content, facets and state
    // id.
    ASSERT_TRUE(entry.setStorageClass(0));
    ASSERT_FALSE(entry.folderPath.isEmpty());
    ClipboardEntry loaded;
    ASSERT_TRUE(loaded.loadFromFolder(entry.folderPath.getValue()));
    EXPECT_EQ(contentText(loaded), "between");
    EXPECT_EQ(facetText(loaded, 0), "<p>html</p>");
    EXPECT_EQ(loaded.facetState->id(), state);
}

TEST(StorageClass, LargePayloadOnDiskComesIntoMemory)
{
    HistoryFolder history;
    const std::string text = repeatedText(100000);
    ClipboardEntry entry(text.c_str());
    entry.commitToHistory();
    // After the commit a 100000-character payload is kept only on disk, so moving to memory has to
    // load it.
    ASSERT_FALSE(entry.currentContent);
    ASSERT_TRUE(entry.setStorageClass(2));
    EXPECT_TRUE(entry.currentContent) << "memory entries keep their payload";
    EXPECT_EQ(contentText(entry), text);
}

TEST(StorageClass, FilesThatCannotBeKeptStayHeldAndTheMoveFails)
{
    HistoryFolder history;
    StorageSetting mode(StorageMode::SessionOnly);
    ClipboardEntry entry("kept or not");
    saveWithFacets(entry);
    const std::string folder = folderOf(entry);
    // A facet file of the older layout, which the container holds.
    ASSERT_TRUE(writeTestFile(folder + "\\FACET.7.Older", "older"));
    // The container also holds this older-layout facet file, which makes 6 files in the folder.
    entry.facetsContainer->holdFacetFiles();
    const std::vector<std::string> files = filesIn(folder);
    ASSERT_EQ(files.size(), 6u);

    // A folder file of the entry, the container's file, the file of a facet
    // backing: the order in which they are kept.
    struct Case
    {
        const char* name;
        bool (*held)(const ClipboardEntry&);
    };
    const Case cases[] = {
        {"META", [](const ClipboardEntry& e) { return holdsFolderFile(e, "META"); }},
        {"FACET.7.Older",
         [](const ClipboardEntry& e) { return static_cast<DiskClipFacetsContainer&>(*e.facetsContainer).heldCount() == 1; }},
        {"FACETV.2.Rich%20Text%20Format", [](const ClipboardEntry& e) { return facetHeld(e, 2); }},
    };
    // Each refusal stops the move at one step: a folder file, the container's file, then a facet
    // backing's file. The class, the folder and the files stay, and the refused file is still
    // held.
    for (const Case& c : cases) {
        RefuseToKeep refusal(c.name);
        EXPECT_FALSE(entry.setStorageClass(0)) << c.name;
        EXPECT_EQ(entry.storageClass, 1) << c.name;
        EXPECT_EQ(folderOf(entry), folder) << c.name;
        EXPECT_EQ(filesIn(folder), files) << c.name << ": a file that could not be kept is still there";
        EXPECT_TRUE(c.held(entry)) << c.name << " is held until it can be kept";
    }

    // With no refusal installed every file can be kept, so the move succeeds with the same file
    // list.
    ASSERT_TRUE(entry.setStorageClass(0)) << "once every file can be kept";
    entry.releaseHeldFiles();
    EXPECT_EQ(filesIn(folderOf(entry)), files);
    ClipboardEntry loaded;
    ASSERT_TRUE(loaded.loadFromFolder(entry.folderPath.getValue()));
    EXPECT_EQ(contentText(loaded), "kept or not");
    EXPECT_EQ(facetText(loaded, 2), "{\\rtf1}");
}

// Another program reading the MAIN file keeps its name taken after the
// entry let go of it, so the new payload cannot take its place.
TEST(StorageClass, SessionOnlyMainThatCannotBeReplacedKeepsTheEditedPayload)
{
    HistoryFolder history;
    StorageSetting mode(StorageMode::SessionOnly);
    ClipboardEntry entry(repeatedText(80000).c_str());
    entry.commitToHistory();
    const std::string main = inFolder(entry, "MAIN.0.0.CF_UNICODETEXT");
    ASSERT_TRUE(holdsFolderFile(entry, "MAIN.0.0.CF_UNICODETEXT"));
    const std::string edited = "edited " + repeatedText(90000);
    // The edited text lives in memory until a save writes MAIN.
    entry.setTextFromEdit(edited.c_str());

    OpenReader reader(main);
    ASSERT_TRUE(reader.isOpen());
    // The reader keeps the MAIN name taken, so the save fails while the edited text stays in the
    // entry.
    EXPECT_FALSE(entry.saveFolder());
    reader.close();
    EXPECT_TRUE(samePayload(contentText(entry), edited)) << "the failed save kept the edited text";

    // After the reader closes, the next save writes the edited payload to MAIN and leaves the 5
    // files listed.
    ASSERT_TRUE(entry.saveFolder()) << "the next save writes MAIN";
    EXPECT_TRUE(samePayload(readSharedText(main), edited));
    EXPECT_EQ(filesIn(folderOf(entry)),
              (std::vector<std::string>{"FACETS.ACTIVE", "MAIN.0.0.CF_UNICODETEXT", "META", "PREFIX", "SNIPPET"}));
    EXPECT_TRUE(samePayload(contentText(entry), edited));
}

TEST(StorageClass, LargePayloadHeldByAReaderStaysWithTheEntryInMemory)
{
    HistoryFolder history;
    const std::string text = repeatedText(100000);
    ClipboardEntry entry(text.c_str());
    entry.commitToHistory();
    {
        ContentResult reader;
        entry.getContent(reader, anyRequest());
        ASSERT_EQ(reader.status, ContentOk);
        // The only holder of the loaded payload is the reader's result, so the move to memory has
        // to keep a reference of its own.
        ASSERT_FALSE(entry.currentContent) << "only the reader holds it";
        ASSERT_TRUE(entry.setStorageClass(2));
    }
    EXPECT_TRUE(samePayload(contentText(entry), text)) << "the reader let go; the memory entry keeps its payload";
}

TEST(StorageClass, FailedMoveToDiskLeavesTheEntryInMemory)
{
    ClipboardEntry entry("no root");
    entry.facetState = twoFacets();
    // unlisted is cleared so that the entry counts as listed while no storage root exists.
    entry.unlisted = 0;
    ASSERT_TRUE(entry.setStorageClass(2));
    const std::shared_ptr<FacetState> before = entry.facetState;
    // Without a history folder there is no root, so the move fails and the entry stays in memory
    // with the same facet state and its dirty flags set.
    EXPECT_FALSE(entry.setStorageClass(0)) << "there is no storage root";
    EXPECT_EQ(entry.storageClass, 2);
    EXPECT_FALSE(entry.facetsContainer->isOnDisk());
    EXPECT_EQ(entry.facetState, before);
    EXPECT_EQ(entry.metaDirty, 1u);
    EXPECT_EQ(entry.viewCacheDirty, 1u);
    EXPECT_EQ(entry.savedFacetStateId, 0u);
}

// The child returns 2 if the framework does not start and 3 if the entry is not session-only with
// 7 files. Otherwise it reports its folder and sleeps until killed.
TEST_CHILD_ROUTINE(HoldSessionOnlyEntry)
{
    const GUID guid = {0x1C0FFEE1, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}};
    if (startFrameworkApis(GetModuleHandleW(nullptr), guid, "folders_child") != 1)
        return 2;
    const StorageSetting storage(StorageMode::SessionOnly, args[0]);
    // The entry is never deleted, so its handles stay open until the process ends.
    auto* entry = new ClipboardEntry(repeatedText(70000).c_str());
    saveWithFacets(*entry);
    if (entry->storageClass != 1 || filesIn(folderOf(*entry)).size() != 7)
        return 3;
    // Writing the folder path to args[1] tells the parent that the files exist.
    writeTestFile(args[1], folderOf(*entry));
    Sleep(60000);
    return 0;
}

TEST(StorageClass, KilledProgramLeavesNoSessionOnlyFiles)
{
    ScratchFolder root;
    const std::string ready = root.file("ready.txt");
    HANDLE child = startChildRoutine("HoldSessionOnlyEntry", {root.path(), ready});
    ASSERT_NE(child, nullptr);
    std::string folder;
    // Polls for up to 600 × 50 ms = 30 s and stops early if the child exits.
    for (int i = 0; i < 600 && folder.empty(); ++i) {
        Sleep(50);
        DWORD code = 0;
        if (GetExitCodeProcess(child, &code) && code != STILL_ACTIVE)
            break;
        readShared(ready, &folder);
    }
    ASSERT_FALSE(folder.empty()) << "the child saved no session-only entry";
    EXPECT_EQ(filesIn(folder).size(), 7u);
    // After the kill, the folder is polled for up to 40 × 50 ms = 2 s while the system closes the
    // child's handles.
    TerminateProcess(child, 9);
    WaitForSingleObject(child, 10000);
    CloseHandle(child);
    std::vector<std::string> left = filesIn(folder);
    for (int i = 0; i < 40 && !left.empty(); ++i) {
        Sleep(50);
        left = filesIn(folder);
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << "every file of the entry goes with the process";
}

TEST(StorageSettings, FunctionsTable)
{
    // A first argument of -1 falls back on the second: 1 gives mode 0 and 0 gives mode 1. Mode 2
    // is kept, and 3 with 0 gives 1.
    EXPECT_EQ(storageModeFromSettings(-1, 1), 0);
    EXPECT_EQ(storageModeFromSettings(-1, 0), 1);
    EXPECT_EQ(storageModeFromSettings(2, 1), 2);
    EXPECT_EQ(storageModeFromSettings(3, 0), 1);
    // 0 and 600000 both become 1440, while 527040 and 1 are kept.
    EXPECT_EQ(clampAgeClearMinutes(0), 1440);
    EXPECT_EQ(clampAgeClearMinutes(600000), 1440);
    EXPECT_EQ(clampAgeClearMinutes(527040), 527040);
    EXPECT_EQ(clampAgeClearMinutes(1), 1);
    // -5 gives 2 and 255 gives 23, which is binary 10111. Bit 4 is set and bit 3 is not, so type 4
    // is enabled and 3 is not; 2 lacks bit 0.
    EXPECT_EQ(clampPurgeTypesMask(-5), 2);
    EXPECT_EQ(clampPurgeTypesMask(255), 23);
    EXPECT_TRUE(purgeTypeEnabled(23, 4));
    EXPECT_FALSE(purgeTypeEnabled(23, 3));
    EXPECT_FALSE(purgeTypeEnabled(2, 0));
    // -1 takes the default and any other value counts as set when nonzero.
    EXPECT_TRUE(legacyFlagOrDefault(-1, 1));
    EXPECT_FALSE(legacyFlagOrDefault(0, 1));
    EXPECT_TRUE(legacyFlagOrDefault(5, 0));
    // A difference of 600000001 is older than 1 minute while 600000000 is not; with 0 minutes even
    // a large difference is not older.
    EXPECT_TRUE(isOlderThanMinutes(0, 600000001, 1));
    EXPECT_FALSE(isOlderThanMinutes(0, 600000000, 1));
    EXPECT_FALSE(isOlderThanMinutes(0, 900000000000ULL, 0));
    // From the front, 10 fits a budget of 25 but 10 + 20 = 30 does not, leaving 2 over. With 35,
    // 30 fits and 60 does not, leaving 1, and a single 100 over a budget of 1 still gives 0.
    EXPECT_EQ(countOverBudget({10, 20, 30}, 3, 25), 2);
    EXPECT_EQ(countOverBudget({10, 20, 30}, 3, 60), 0);
    EXPECT_EQ(countOverBudget({100}, 1, 1), 0);
    EXPECT_EQ(countOverBudget({10, 20, 30}, 3, 35), 1);
    EXPECT_TRUE(rendererCanRender(true, 3));
    EXPECT_FALSE(rendererCanRender(false, 2));
    EXPECT_FALSE(rendererCanRender(true, 1));
}
