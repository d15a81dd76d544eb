#include "entries/FolderTestSupport.h"

#include "entries/folder/EntryFolder.h"
#include "fixtures/FilePathRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A save makes file calls only for an entry that changed since its folder
// was last written, read or checked.

namespace {

// File calls a save of the entry makes in its folder.
int fileCallsOfSave(ClipboardEntry& entry, bool* saved = nullptr)
{
    const std::string folder = folderOf(entry);
    FilePathRecorder files;
    const bool ok = entry.saveFolder();
    if (saved)
        *saved = ok;
    return files.countIn(folder);
}

std::unique_ptr<ClipboardEntry> loadedFrom(const std::string& folder)
{
    auto entry = std::make_unique<ClipboardEntry>();
    if (!entry->loadFromFolder(folder.c_str()))
        return nullptr;
    return entry;
}

void giveHtmlFacets(ClipboardEntry& entry)
{
    entry.facetState = buildFacetState(htmlTextFacets(), 1);
    entry.mainFormatName = "CF_UNICODETEXT";
}

void commitWithHtmlFacets(ClipboardEntry& entry)
{
    giveHtmlFacets(entry);
    entry.commitToHistory();
}

struct EntryChange
{
    const char* name;
    std::function<void(ClipboardEntry&)> apply;
    // What a fresh load of the folder shows of the change.
    std::function<void(ClipboardEntry&, const std::string& folder)> check;
};

} // namespace

TEST(FolderSaveSkip, UnchangedEntrySavesWithoutAFileCall)
{
    HistoryFolder history;
    ClipboardEntry entry("nothing new");
    entry.commitToHistory();
    ASSERT_FALSE(folderOf(entry).empty());

    bool saved = false;
    EXPECT_EQ(fileCallsOfSave(entry, &saved), 0);
    EXPECT_TRUE(saved);
    EXPECT_EQ(fileCallsOfSave(entry), 0) << "and again";
}

// The history loader commits each entry it loads and saves the history
// later: neither finds anything to write in a folder just read.
TEST(FolderSaveSkip, LoadedEntrySavesWithoutAFileCall)
{
    HistoryFolder history;
    ClipboardEntry saved("from the last run");
    saved.setTitle("Its title");
    commitWithHtmlFacets(saved);
    const std::string folder = folderOf(saved);

    std::unique_ptr<ClipboardEntry> loaded = loadedFrom(folder);
    ASSERT_TRUE(loaded);
    {
        FilePathRecorder files;
        loaded->commitToHistory();
        EXPECT_TRUE(loaded->saveFolder());
        EXPECT_EQ(files.countIn(folder), 0);
    }
    EXPECT_EQ(facetText(*loaded, 0), "<html><b>bold</b></html>");
}

TEST(FolderSaveSkip, ChangedEntryIsSavedInFull)
{
    const EntryChange changes[] = {
        {"title", [](ClipboardEntry& e) { e.setTitle("A new title"); },
         [](ClipboardEntry& e, const std::string&) { EXPECT_STREQ(e.title.getValueSafe(), "A new title"); }},
        {"sensitive flag", [](ClipboardEntry& e) { e.setSensitive(true); },
         [](ClipboardEntry& e, const std::string&) { EXPECT_TRUE(e.sensitive); }},
        {"edited text", [](ClipboardEntry& e) { e.setTextFromEdit("edited text"); },
         [](ClipboardEntry& e, const std::string&) { EXPECT_EQ(contentText(e), "edited text"); }},
        {"facets and main slot",
         [](ClipboardEntry& e) {
             giveHtmlFacets(e);
         },
         [](ClipboardEntry& e, const std::string& folder) {
             EXPECT_EQ(facetText(e, 0), "<html><b>bold</b></html>");
             EXPECT_TRUE(fileThere(folder + "\\MAIN.1.0.CF_UNICODETEXT"));
         }},
        {"thumbnail", [](ClipboardEntry& e) { e.setResidentThumbnail(smallThumbnail(false)); },
         [](ClipboardEntry&, const std::string& folder) { EXPECT_TRUE(fileThere(folder + "\\THUMB")); }},
    };
    for (const EntryChange& change : changes) {
        SCOPED_TRACE(change.name);
        HistoryFolder history;
        ClipboardEntry entry("the original text");
        entry.commitToHistory();
        const std::string folder = folderOf(entry);
        ASSERT_EQ(fileCallsOfSave(entry), 0);

        change.apply(entry);
        bool saved = false;
        EXPECT_GT(fileCallsOfSave(entry, &saved), 0);
        EXPECT_TRUE(saved);
        EXPECT_EQ(fileCallsOfSave(entry), 0) << "written, it is in line again";

        std::unique_ptr<ClipboardEntry> loaded = loadedFrom(folder);
        ASSERT_TRUE(loaded);
        change.check(*loaded, folder);
    }
}

TEST(FolderSaveSkip, EntryMovedBetweenStorageClassesIsSaved)
{
    HistoryFolder history;
    ClipboardEntry entry("moving about");
    commitWithHtmlFacets(entry);
    const std::string permanent = folderOf(entry);

    ASSERT_TRUE(entry.setStorageClass(StorageClass::SessionOnly));
    const std::string transient = folderOf(entry);
    ASSERT_NE(transient, permanent);
    EXPECT_GT(fileCallsOfSave(entry), 0) << "the folder in its new place is looked at";
    EXPECT_EQ(fileCallsOfSave(entry), 0);
    EXPECT_TRUE(fileThere(transient + "\\FACETS.ACTIVE"));

    ASSERT_TRUE(entry.setStorageClass(StorageClass::Permanent));
    const std::string back = folderOf(entry);
    EXPECT_GT(fileCallsOfSave(entry), 0);
    entry.releaseHeldFiles();
    std::unique_ptr<ClipboardEntry> loaded = loadedFrom(back);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(contentText(*loaded), "moving about");
    EXPECT_EQ(facetText(*loaded, 0), "<html><b>bold</b></html>");

    // Memory and back: the new folder is written whole.
    ASSERT_TRUE(entry.setStorageClass(StorageClass::Memory));
    ASSERT_TRUE(entry.setStorageClass(StorageClass::Permanent));
    const std::string written = folderOf(entry);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(fileCallsOfSave(entry), 0) << "the move saved it";
    loaded = loadedFrom(written);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(contentText(*loaded), "moving about");
    EXPECT_EQ(facetText(*loaded, 0), "<html><b>bold</b></html>");
}

// Files deleted behind the program's back are not noticed by a save while
// the entry is unchanged; the next save for a reason of its own looks at the
// folder again and writes them back.
TEST(FolderSaveSkip, FilesDeletedBehindItsBackComeBackWithTheNextChange)
{
    HistoryFolder history;
    ClipboardEntry entry("still in memory");
    commitWithHtmlFacets(entry);
    const std::string folder = folderOf(entry);
    ASSERT_TRUE(DeleteFileW(toWide(folder + "\\MAIN.1.0.CF_UNICODETEXT").c_str()));
    ASSERT_TRUE(DeleteFileW(toWide(folder + "\\FACETS.ACTIVE").c_str()));

    bool saved = false;
    EXPECT_EQ(fileCallsOfSave(entry, &saved), 0);
    EXPECT_TRUE(saved);
    EXPECT_FALSE(fileThere(folder + "\\MAIN.1.0.CF_UNICODETEXT")) << "not noticed";
    EXPECT_EQ(contentText(entry), "still in memory");

    entry.setTitle("changed");
    ASSERT_TRUE(entry.saveFolder());
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"FACETS.ACTIVE", "FACETV.0.HTML%20Format",
                                                          "MAIN.1.0.CF_UNICODETEXT", "META"}));
    std::unique_ptr<ClipboardEntry> loaded = loadedFrom(folder);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(contentText(*loaded), "still in memory");
    EXPECT_EQ(facetText(*loaded, 0), "<html><b>bold</b></html>");
    EXPECT_STREQ(loaded->title.getValueSafe(), "changed");
}

// A save that another program's open file made fail leaves the entry out of
// line with its folder: the next save writes it again, though nothing
// changed in between, and only a save that succeeded lets later ones skip it.
TEST(FolderSaveSkip, ASaveThatFailedIsTriedAgainByTheNextOne)
{
    const struct
    {
        const char* held;
        EntryChange change;
    } cases[] = {
        {"FACETS.ACTIVE",
         {"edited text", [](ClipboardEntry& e) { e.setTextFromEdit("edited text"); },
          [](ClipboardEntry& e, const std::string&) { EXPECT_EQ(contentText(e), "edited text"); }}},
        {"META",
         {"title", [](ClipboardEntry& e) { e.setTitle("A new title"); },
          [](ClipboardEntry& e, const std::string&) { EXPECT_STREQ(e.title.getValueSafe(), "A new title"); }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        HistoryFolder history;
        ClipboardEntry entry("the original text");
        entry.setTitle("The first title");
        commitWithHtmlFacets(entry);
        const std::string folder = folderOf(entry);

        c.change.apply(entry);
        HANDLE held = CreateFileW(toWide(folder + "\\" + c.held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(entry.saveFolder());
        CloseHandle(held);

        bool saved = false;
        EXPECT_GT(fileCallsOfSave(entry, &saved), 0);
        EXPECT_TRUE(saved);
        EXPECT_EQ(fileCallsOfSave(entry), 0);
        std::unique_ptr<ClipboardEntry> loaded = loadedFrom(folder);
        ASSERT_TRUE(loaded);
        c.change.check(*loaded, folder);
    }
}
