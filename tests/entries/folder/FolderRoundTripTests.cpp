/*
 * Tests that clipboard entries saved to history folders come back the same after a restart.
 * reload() mimics the history loader: findMainFileType picks the entry class from the MAIN file's
 * name, createEntryOfType makes a fresh entry and loadEntryFolder fills it. The tests check
 * several things: the folder files (MAIN.<slot>.<type>.<name>, META, PREFIX, SNIPPET, THUMB,
 * FACETS.ACTIVE, FACETV.*), large payloads that stay on disk and are read on demand, edits
 * rewriting or moving MAIN, rejected or pruned folder contents, save rules for unlisted and hosted
 * entries, and folder times. Golden fixture folders must load and then save back byte for byte.
 */
#include "entries/FolderTestSupport.h"

#include "base/TimeFunctions.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/EntryFactory.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/folder/EntryFolder.h"
#include "entries/storage/WithPrivateStorage.h"
#include "fixtures/PixelPattern.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/Wine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string contentBytes(ClipboardEntry& entry)
{
    ContentResult result;
    entry.getContent(result, anyRequest());
    if (result.status != ContentOk || !result.ref.bytes())
        return "<none>";
    return std::string(static_cast<const char*>(result.ref.bytes()), static_cast<size_t>(result.ref.byteSize()));
}

// Copies width × height pixels, e.g. 300 × 60 = 18000 for the large bitmap. It returns an empty
// vector when the read fails or yields no pixel pointer.
std::vector<uint32_t> contentPixels(ClipboardEntry& entry)
{
    ContentResult result;
    entry.getContent(result, anyRequest());
    const uint32_t* pixels = static_cast<const uint32_t*>(result.ref.bitmapPixels());
    if (result.status != ContentOk || !pixels)
        return {};
    return std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(result.ref.bitmapWidth()) *
                                                      result.ref.bitmapHeight());
}

// A fresh entry of the folder's type, loaded from it, as the history loader
// does after a restart.
std::unique_ptr<ClipboardEntry> reload(const std::string& folder, int* invalid = nullptr)
{
    // scanError is collected but not checked here; a failed scan only shows up as a negative type.
    int scanError = 0;
    const int type = findMainFileType(folder.c_str(), &scanError);
    // A negative type, meaning no MAIN file was recognised, is clamped to type 0, so
    // loadEntryFolder still runs and decides whether the folder is usable.
    std::unique_ptr<ClipboardEntry> entry(createEntryOfType(static_cast<uint32_t>(type < 0 ? 0 : type)));
    // Stands in for the caller's invalid flag when none is passed, because loadEntryFolder always
    // receives a pointer.
    int flag = 0;
    // A failed load returns null, so callers' ASSERT_TRUE(loaded) stops the test before any
    // dereference.
    if (!entry->loadEntryFolder(folder.c_str(), invalid ? invalid : &flag))
        return nullptr;
    return entry;
}

// A copy of a golden folder, as a history folder would hold it.
std::map<std::string, std::string> copyFixture(const char* name, const std::string& folder)
{
    const std::string source = testProgramFolder() + "\\folderfixtures\\" + name;
    CreateDirectoryW(toWide(folder).c_str(), nullptr);
    std::map<std::string, std::string> files;
    // Each fixture file is both copied and recorded, and the returned map is later compared with
    // the folder as it looks after a save.
    for (const std::string& file : filesIn(source)) {
        files[file] = readSharedText(source + "\\" + file);
        writeTestFile(folder + "\\" + file, files[file]);
    }
    // An empty map means the fixture folder was missing or unreadable, which would make any later
    // comparison pass vacuously.
    EXPECT_FALSE(files.empty()) << name;
    return files;
}

} // namespace

TEST(FolderRoundTrip, SmallTextComesBackWithTitleAndSensitiveFlag)
{
    HistoryFolder history;
    ClipboardEntry entry("Hello, folder!");
    entry.setTitle("Note & more");
    entry.setSensitive(true);
    ASSERT_TRUE(listed(entry).saveFolder());

    // Starts at a nonzero value so the test can show that a clean load resets it to 0.
    int invalid = 7;
    std::unique_ptr<ClipboardEntry> loaded = reload(folderOf(entry), &invalid);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(invalid, 0);
    EXPECT_EQ(contentText(*loaded), "Hello, folder!");
    EXPECT_STREQ(loaded->title.getValue(), "Note & more");
    EXPECT_EQ(loaded->sensitive, 1u);
    EXPECT_EQ(loaded->storageClass, 0);
    EXPECT_EQ(loaded->winnerHash, entry.winnerHash);
    EXPECT_EQ(loaded->metaDirty, 0u) << "META agrees with the payload";
    EXPECT_EQ(loaded->viewCacheDirty, 0u);
}

TEST(FolderRoundTrip, LargeTextLoadsFromItsCachedViewWithoutItsPayload)
{
    HistoryFolder history;
    const std::string text = repeatedText(70000);
    ClipboardEntry entry(text.c_str());
    ASSERT_TRUE(listed(entry).saveFolder());
    // The message states the expected state. Text of 70000 bytes is over the size at which a saved
    // payload is released.
    EXPECT_FALSE(entry.currentContent) << "a saved large payload leaves memory";

    // reload builds the view from META, PREFIX and SNIPPET alone; the MAIN payload is not read.
    std::unique_ptr<ClipboardEntry> loaded = reload(folderOf(entry));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->currentContent);
    EXPECT_TRUE(loaded->textValue().isEmpty()) << "the payload stayed on disk";
    EXPECT_EQ(loaded->winnerBytes, 70000);
    EXPECT_EQ(loaded->winnerHash, entry.winnerHash);
    EXPECT_EQ(loaded->hashValid, 1u);
    EXPECT_EQ(loaded->hashUnverified, 0u);
    EXPECT_STREQ(loaded->snippet.getValue(), entry.snippet.getValue());
    EXPECT_STREQ(loaded->displayLine.getValue(), entry.displayLine.getValue());
    EXPECT_STREQ(loaded->viewText().getValue(), entry.snippet.getValue());
    EXPECT_EQ(loaded->cacheStale, 0);
    // PREFIX holds only the first 4096 bytes of the 70000-byte payload.
    EXPECT_EQ(loaded->prefixBytes.getSize(), 4096);

    EXPECT_EQ(contentText(*loaded), text) << "read on demand";
}

TEST(FolderRoundTrip, LargeTextWithoutSnippetFallsBackToAStaleView)
{
    HistoryFolder history;
    ClipboardEntry entry(repeatedText(70000).c_str());
    ASSERT_TRUE(listed(entry).saveFolder());
    // Removing SNIPPET leaves the loader nothing to build the cached view text from.
    DeleteFileW(toWide(inFolder(entry, "SNIPPET")).c_str());

    std::unique_ptr<ClipboardEntry> loaded = reload(folderOf(entry));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->snippet.isEmpty());
    // Without a snippet, the display line falls back to the type plus the byte count from the
    // folder.
    EXPECT_STREQ(loaded->displayLine.getValue(), "Text - 70000 bytes");
    EXPECT_EQ(loaded->cacheStale, 1) << "repair reads the payload later";
    EXPECT_TRUE(loaded->needsCacheRepair());
}

TEST(FolderRoundTrip, EveryTypeComesBackFromItsFolder)
{
    HistoryFolder history;
    const std::vector<uint32_t> small = pixelPattern(5, 3, 1);
    const std::vector<uint32_t> large = pixelPattern(300, 60, 2);
    const std::string genericSmall("\x01\x00\x02", 3);
    // 70001 bytes with a zero at index 5, so the large generic payload also checks that reads are
    // binary-safe.
    std::string genericLarge(70001, 'g');
    genericLarge[5] = '\0';

    PersistedClipboardBitmapEntry smallBitmap(5, 3, small.data());
    PersistedClipboardBitmapEntry largeBitmap(300, 60, large.data());
    ClipboardFileListEntry files;
    // Two file names joined by '|', the second containing "%20", which the file list is expected
    // to turn into a space on load.
    const std::string names = "C:\\x\\one.txt|D:\\y z\\two%20.txt";
    files.setPayloadBytes(names.data(), static_cast<int>(names.size()));
    GenericClipboardEntry smallGeneric("My.Format.", genericSmall.data(), static_cast<int>(genericSmall.size()));
    GenericClipboardEntry largeGeneric("Big Format", genericLarge.data(), static_cast<int>(genericLarge.size()));
    for (ClipboardEntry* entry : std::initializer_list<ClipboardEntry*>{&smallBitmap, &largeBitmap, &files,
                                                                         &smallGeneric, &largeGeneric})
        ASSERT_TRUE(listed(*entry).saveFolder()) << entry->typeCode();

    std::unique_ptr<ClipboardEntry> loaded = reload(folderOf(smallBitmap));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->typeCode(), 1u);
    // The 5 × 3 bitmap is small enough to come back whole as pixels.
    EXPECT_EQ(contentPixels(*loaded), small);

    loaded = reload(folderOf(largeBitmap));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->currentContent) << "shown from its thumbnail";
    EXPECT_EQ(loaded->contentWidth(), 300);
    EXPECT_EQ(loaded->viewThumbnail()->width, 300);
    EXPECT_EQ(loaded->thumbCached, 1u);
    // The 300 × 60 bitmap is shown from THUMB at load time; its pixels come from the MAIN file
    // only when content is requested.
    EXPECT_EQ(contentPixels(*loaded), large);

    loaded = reload(folderOf(files));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->viewFileNameCount(), 2);
    EXPECT_STREQ(loaded->viewFileName(1), "D:\\y z\\two .txt");

    // The file name carries slot 0, type 4 and an escaped form of "My.Format.", so a trailing dot
    // in a format name does not end up at the end of the file name.
    EXPECT_TRUE(fileThere(inFolder(smallGeneric, "MAIN.0.4.My.Format%2E")));
    loaded = reload(folderOf(smallGeneric));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(contentBytes(*loaded), genericSmall);
    EXPECT_STREQ(loaded->viewMainFormatName().getValue(), "My.Format.");

    loaded = reload(folderOf(largeGeneric));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->currentContent);
    // A large generic entry gets a display line built from its format name and its byte count.
    EXPECT_STREQ(loaded->displayLine.getValue(), "Clipboard: Big Format - 70001 bytes");
    EXPECT_EQ(contentBytes(*loaded), genericLarge);
}

TEST(FolderRoundTrip, GoldenFoldersLoadAndSaveBackUnchanged)
{
    for (const char* name : {"text-small", "text-facets", "text-large", "bitmap-small", "bitmap-large", "filelist",
                             "generic-small", "generic-large", "generic-rendered"}) {
        HistoryFolder history;
        // Every fixture is copied under one fixed folder name inside a fresh history folder, so
        // the loader sees the same path shape each time.
        const std::string folder = history.path() + "\\CLIP-20240101-000000";
        const std::map<std::string, std::string> before = copyFixture(name, folder);
        std::unique_ptr<ClipboardEntry> loaded = reload(folder);
        ASSERT_TRUE(loaded) << name;
        ASSERT_TRUE(listed(*loaded).saveFolder()) << name;
        std::map<std::string, std::string> after;
        for (const std::string& file : filesIn(folder))
            after[file] = readSharedText(folder + "\\" + file);
        // Loading and saving back must leave every file byte for byte as the fixture had it, with
        // no file added or removed.
        EXPECT_TRUE(after == before) << name;
    }
}

TEST(FolderRoundTrip, RendererThumbnailAndRowComeBackFromMeta)
{
    HistoryFolder history;
    const std::string folder = history.path() + "\\CLIP-20240101-000000";
    copyFixture("generic-rendered", folder);
    std::unique_ptr<ClipboardEntry> loaded = reload(folder);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->currentContent);
    // META and THUMB together bring back a thumbnail made by a renderer, including its alpha mode
    // and width, with no payload in memory.
    ASSERT_TRUE(loaded->residentThumbnail->isRendererMade());
    EXPECT_EQ(loaded->residentThumbnail->alphaMode, 2);
    EXPECT_EQ(loaded->residentThumbnail->width, 64);
    EXPECT_EQ(loaded->thumbCached, 1u);
    EXPECT_TRUE(loaded->viewState->hasThumbnail);
    EXPECT_TRUE(loaded->hasRendererRow());
    EXPECT_EQ(loaded->rendererRowProbe, 1);
    EXPECT_EQ(loaded->viewRenderable(), 1);
    EXPECT_EQ(loaded->viewKind(), 1);
    EXPECT_EQ(loaded->contentWidth(), 64);

    // Without META's view fields a valid THUMB makes the entry renderable.
    const std::string bare = history.path() + "\\CLIP-20240101-000001";
    copyFixture("generic-rendered", bare);
    std::string meta = readSharedText(bare + "\\META");
    // Replaces the 9 characters of "viewfmt=1" so META no longer carries the view fields, while
    // the fixture's valid THUMB stays in place.
    meta.replace(meta.find("viewfmt=1"), 9, "viewfmt=0");
    writeTestFile(bare + "\\META", meta);
    loaded = reload(bare);
    ASSERT_TRUE(loaded);
    // Editing META makes its recorded block no longer the current one, so the hash is marked
    // unverified.
    EXPECT_EQ(loaded->hashUnverified, 1u) << "a block that is not current";
    EXPECT_EQ(loaded->viewRenderable(), 1);
    EXPECT_EQ(loaded->viewKind(), 1);
    EXPECT_TRUE(loaded->viewState->hasThumbnail);
}

TEST(FolderRoundTrip, EditedTextIsRewrittenAndComesBackAfterARestart)
{
    HistoryFolder history;
    ClipboardEntry entry("first version");
    // commitToHistory both lists the entry and writes its folder, so folderPath is set afterwards.
    entry.commitToHistory();
    const std::string folder = folderOf(entry);
    ASSERT_FALSE(folder.empty());

    entry.setTextFromEdit("second, edited version");
    ASSERT_TRUE(entry.saveFolder());
    // An edit after commit is written into the same MAIN file on the next save, not into a new
    // folder.
    EXPECT_EQ(readSharedText(inFolder(entry, "MAIN.0.0.CF_UNICODETEXT")), "second, edited version");

    std::unique_ptr<ClipboardEntry> restarted = reload(folder);
    ASSERT_TRUE(restarted) << "FACETS.ACTIVE follows the new MAIN";
    EXPECT_EQ(contentText(*restarted), "second, edited version");

    const std::string large = repeatedText(90000);
    // The reloaded entry starts unlisted, and unlisted entries are not saved, so it is marked
    // listed before the edit.
    restarted->unlisted = 0;
    restarted->setTextFromEdit(large.c_str());
    ASSERT_TRUE(restarted->saveFolder());
    std::unique_ptr<ClipboardEntry> again = reload(folder);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->winnerBytes, 90000);
    EXPECT_FALSE(again->currentContent);
    EXPECT_EQ(contentText(*again), large);
    // After a large edit the folder holds only these five files; no stale or extra file is left
    // behind.
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"FACETS.ACTIVE", "MAIN.0.0.CF_UNICODETEXT", "META", "PREFIX",
                                                          "SNIPPET"}));
}

// Until the next save the MAIN file holds the payload before the edit, so
// the edited one must stay in memory through every read.
TEST(FolderRoundTrip, EditedLargePayloadOutlivesReadsBeforeItsSave)
{
    HistoryFolder history;
    const std::string edited = "edited " + repeatedText(90000);
    ClipboardEntry text(repeatedText(80000).c_str());
    text.commitToHistory();
    // 80000 bytes is large enough that the committed payload has already left memory.
    ASSERT_FALSE(text.currentContent);
    text.setTextFromEdit(edited.c_str());
    EXPECT_TRUE(samePayload(contentText(text), edited));
    // The second read shows the edited payload is still kept in memory, not dropped after the
    // first read and then reread from the stale MAIN file.
    EXPECT_TRUE(samePayload(contentText(text), edited)) << "read again with no reference held";
    ASSERT_TRUE(text.saveFolder());
    EXPECT_TRUE(samePayload(readSharedText(inFolder(text, "MAIN.0.0.CF_UNICODETEXT")), edited));
    EXPECT_FALSE(text.currentContent) << "once on disk it leaves memory";
    EXPECT_TRUE(samePayload(contentText(text), edited));

    const std::string before(70000, 'a');
    const std::string after(75000, 'b');
    GenericClipboardEntry generic("Bytes", before.data(), static_cast<int>(before.size()));
    generic.commitToHistory();
    // Replaces the 70000 'a' bytes with 75000 'b' bytes through a new generation, so the same rule
    // is checked for generic entries.
    ASSERT_TRUE(generic.setGenericPayload(makeGenericGeneration("Bytes", after.data(), static_cast<int>(after.size())),
                                          "Bytes", ""));
    EXPECT_TRUE(samePayload(contentBytes(generic), after));
    EXPECT_TRUE(samePayload(contentBytes(generic), after)) << "read again with no reference held";
    ASSERT_TRUE(generic.saveFolder());
    std::unique_ptr<ClipboardEntry> loaded = reload(folderOf(generic));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(samePayload(contentBytes(*loaded), after));
}

TEST(FolderRoundTrip, EditedTextLosesItsFacetsOnDiskToo)
{
    HistoryFolder history;
    ClipboardEntry entry("<b>rich</b>");
    std::vector<FacetRecord> records;
    records.push_back(payloadRecord("HTML Format", "<b>rich</b>"));
    records.push_back(nameRecord("CF_UNICODETEXT"));
    // Two facet records with the winner at index 1 put the text MAIN file in slot 1, as the next
    // assertion checks.
    entry.facetState = buildFacetState(std::move(records), 1);
    entry.mainFormatName = "CF_UNICODETEXT";
    entry.commitToHistory();
    ASSERT_TRUE(fileThere(inFolder(entry, "MAIN.1.0.CF_UNICODETEXT")));

    entry.setTextFromEdit("plain now");
    ASSERT_TRUE(entry.saveFolder());
    // The edit drops the facets, so MAIN goes back to slot 0 and no FACETV file survives;
    // FACETS.ACTIVE and META remain.
    EXPECT_EQ(filesIn(folderOf(entry)), (std::vector<std::string>{"FACETS.ACTIVE", "MAIN.0.0.CF_UNICODETEXT", "META"}));
    std::unique_ptr<ClipboardEntry> restarted = reload(folderOf(entry));
    ASSERT_TRUE(restarted);
    EXPECT_EQ(contentText(*restarted), "plain now");
    EXPECT_EQ(restarted->facetCount(), 0);
}

TEST(FolderRoundTrip, ReplacedPicturesAndBytesAreRewrittenToo)
{
    HistoryFolder history;
    const std::vector<uint32_t> before = pixelPattern(4, 4, 3);
    const std::vector<uint32_t> after = pixelPattern(4, 4, 4);
    PersistedClipboardBitmapEntry bitmap(4, 4, before.data());
    bitmap.commitToHistory();
    bitmap.setPixels(after.data());
    ASSERT_TRUE(bitmap.saveFolder());
    std::unique_ptr<ClipboardEntry> loaded = reload(folderOf(bitmap));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(contentPixels(*loaded), after);

    GenericClipboardEntry generic("Bytes", "abc", 3);
    generic.commitToHistory();
    std::shared_ptr<ContentGeneration> replacement = makeGenericGeneration("Bytes", "defgh", 5);
    ASSERT_TRUE(generic.setGenericPayload(replacement, "Bytes", ""));
    ASSERT_TRUE(generic.saveFolder());
    loaded = reload(folderOf(generic));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(contentBytes(*loaded), "defgh");
}

TEST(FolderRoundTrip, ChangedMainSlotMovesTheMainFileWithoutRewritingIt)
{
    HistoryFolder history;
    ClipboardEntry entry("moving");
    ASSERT_TRUE(listed(entry).saveFolder());
    // The file index identifies the file itself, so an equal index after the save shows MAIN was
    // renamed, not rewritten.
    const uint64_t index = fileIndexOf(inFolder(entry, "MAIN.0.0.CF_UNICODETEXT"));

    std::vector<FacetRecord> records;
    records.push_back(nameRecord("HTML Format"));
    records.push_back(nameRecord("Rich Text Format"));
    records.push_back(nameRecord("CF_UNICODETEXT"));
    // The winner moves to index 2 of three records, so the next save must move MAIN to slot 2.
    entry.facetState = buildFacetState(std::move(records), 2);
    entry.mainFormatName = "CF_UNICODETEXT";
    ASSERT_TRUE(entry.saveFolder());
    EXPECT_FALSE(fileThere(inFolder(entry, "MAIN.0.0.CF_UNICODETEXT")));
    EXPECT_EQ(fileIndexOf(inFolder(entry, "MAIN.2.0.CF_UNICODETEXT")), index);
    std::unique_ptr<ClipboardEntry> loaded = reload(folderOf(entry));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->facetWinner(), 2);
}

TEST(FolderRoundTrip, SecondMainFileIsDeletedAndAnotherTypeIsInvalid)
{
    HistoryFolder history;
    ClipboardEntry entry("one");
    ASSERT_TRUE(listed(entry).saveFolder());
    // A second MAIN file with an unknown format name sits next to the valid one.
    writeTestFile(inFolder(entry, "MAIN.0.0.Zzz"), "two");
    std::unique_ptr<ClipboardEntry> loaded = reload(folderOf(entry));
    ASSERT_TRUE(loaded);
    int mains = 0;
    for (const std::string& file : filesIn(folderOf(entry)))
        mains += file.rfind("MAIN.", 0) == 0 ? 1 : 0;
    // Loading removes the extra MAIN file, leaving exactly one.
    EXPECT_EQ(mains, 1);

    ClipboardBitmapEntry bitmap;
    int invalid = 0;
    // A bitmap entry asked to load a text folder rejects it and marks it invalid.
    EXPECT_FALSE(bitmap.loadEntryFolder(entry.folderPath.getValue(), &invalid));
    EXPECT_EQ(invalid, 1);

    CreateDirectoryW(toWide(history.path() + "\\CLIP-20240101-000000").c_str(), nullptr);
    // Slot 40 is over the accepted range, so even a text entry marks this folder invalid.
    writeTestFile(history.path() + "\\CLIP-20240101-000000\\MAIN.40.0.CF_UNICODETEXT", "far");
    ClipboardEntry slot40;
    EXPECT_FALSE(slot40.loadEntryFolder((history.path() + "\\CLIP-20240101-000000").c_str(), &invalid));
    EXPECT_EQ(invalid, 1) << "a main slot of 40 or more";
}

TEST(FolderRoundTrip, MainTypeSearchAndOutcomes)
{
    HistoryFolder history;
    int scanError = 9;
    // A missing folder yields -1 with scanError 0, so not finding a MAIN file is not reported as a
    // scan error.
    EXPECT_EQ(findMainFileType((history.path() + "\\missing").c_str(), &scanError), -1);
    EXPECT_EQ(scanError, 0);
    const std::string empty = history.path() + "\\empty";
    CreateDirectoryW(toWide(empty).c_str(), nullptr);
    EXPECT_EQ(findMainFileType(empty.c_str(), &scanError), -1);
    EXPECT_EQ(scanError, 0);
    // "MAIN.bad" has no parsable type and is skipped; "MAIN.0.4.Fmt" yields type 4.
    writeTestFile(empty + "\\MAIN.bad", "x");
    writeTestFile(empty + "\\MAIN.0.4.Fmt", "x");
    EXPECT_EQ(findMainFileType(empty.c_str(), &scanError), 4);
    EXPECT_EQ(findMainTypeInList({String("META"), String("MAIN.x"), String("MAIN.0.2.CF_HDROP")}), 2);
    EXPECT_EQ(findMainTypeInList({String("META")}), -1);

    struct Case
    {
        int type, scanError;
        bool loaded;
        int invalid, outcome;
    };
    // Columns are type, scanError, loaded, invalid and expected outcome. With type -1 the scan
    // error chooses 1 or 2; with a known type that fails to load, invalid chooses 1 or 2. A
    // successful load gives 0 even with scanError or invalid set.
    const Case cases[] = {{-1, 0, false, 0, 1}, {-1, 1, false, 0, 2}, {0, 0, false, 1, 1},
                          {0, 0, false, 0, 2},  {4, 0, true, 0, 0},   {4, 1, true, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(classifyFolderLoad(c.type, c.scanError, c.loaded, c.invalid), c.outcome);
}

TEST(FolderRoundTrip, UnlistedEntriesAreNotSavedUntilCommitted)
{
    HistoryFolder history;
    ClipboardEntry entry("waiting");
    // An unlisted entry refuses to save and creates no folder.
    EXPECT_FALSE(entry.saveFolder());
    EXPECT_TRUE(foldersIn(history.path()).empty());
    entry.commitToHistory();
    EXPECT_EQ(foldersIn(history.path()).size(), 1u);
    // The commit counts as the first content revision.
    EXPECT_EQ(entry.contentRevision, 1u);
    EXPECT_TRUE(fileThere(inFolder(entry, "MAIN.0.0.CF_UNICODETEXT")));
}

TEST(FolderRoundTrip, HostedEntriesSaveOnlyUnderARootOfTheirOwn)
{
    HistoryFolder history;
    RecordingFolderTimes times;
    auto policy = std::make_shared<HostedStoragePolicy>();
    // A private-storage entry whose root is the history folder itself is refused, and so is one
    // with an empty root.
    WithPrivateStorage<ClipboardEntry> inHistory((history.path() + "\\").c_str(), policy, "hosted");
    EXPECT_FALSE(inHistory.saveFolder()) << "never saved in the history root";
    WithPrivateStorage<ClipboardEntry> rootless("", policy, "hosted");
    EXPECT_FALSE(rootless.saveFolder());

    ScratchFolder own;
    WithPrivateStorage<ClipboardEntry> hosted(own.path().c_str(), policy, "hosted");
    // Under a root of its own, the hosted policy lets the entry save without being listed.
    ASSERT_TRUE(hosted.saveFolder()) << "hosted entries are saved although unlisted";
    EXPECT_EQ(foldersIn(own.path()).size(), 1u);
    EXPECT_EQ(times.created[folderOf(hosted)], hosted.timestamp);
    // setHostedTime rewrites the folder's recorded creation time. A plain entry has no hosted
    // storage and returns false.
    EXPECT_TRUE(hosted.setHostedTime(123456789));
    EXPECT_EQ(times.created[folderOf(hosted)], 123456789u);
    ClipboardEntry plain("plain");
    EXPECT_FALSE(plain.setHostedTime(5));
}

TEST(FolderRoundTrip, FolderTimesFollowTheEntry)
{
    HistoryFolder history;
    // Records the creation and write times set on each folder path, so the checks below do not
    // depend on file system time support.
    RecordingFolderTimes times;
    ClipboardEntry entry("timed");
    ASSERT_TRUE(listed(entry).saveFolder());
    entry.timestamp = 0x01D0000012345678ULL;
    entry.stampFolderTime();
    std::unique_ptr<ClipboardEntry> loaded = reload(folderOf(entry));
    ASSERT_TRUE(loaded);
    // On reload, the recorded folder creation time becomes the entry's timestamp.
    EXPECT_EQ(loaded->timestamp, 0x01D0000012345678ULL) << "the entry's time is its folder's creation time";

    const uint64_t before = fileTimeNow();
    entry.touch();
    EXPECT_GE(entry.timestamp, before);
    // touch() moves the entry's time forward and stamps it as the folder's creation time;
    // touchFolder() updates only the write time.
    EXPECT_EQ(times.created[folderOf(entry)], entry.timestamp);
    entry.touchFolder();
    EXPECT_GE(times.written[folderOf(entry)], before);

    entry.storageClass = 1;
    entry.timestamp = 77;
    entry.stampFolderTime();
    // With storageClass 1 the stamp is skipped, so the recorded time is not the 77 just assigned.
    EXPECT_NE(times.created[folderOf(entry)], 77u) << "only permanent folders carry the time";
}

TEST(FolderRoundTrip, FolderCreationTimeRoundTripsOnWindows)
{
    // This test uses the real file system's creation time, which Wine does not keep.
    SKIP_UNDER_WINE("Wine keeps no folder creation time");
    HistoryFolder history;
    ClipboardEntry entry("timed");
    ASSERT_TRUE(listed(entry).saveFolder());
    entry.timestamp = 0x01D0000012345670ULL;
    entry.stampFolderTime();
    std::unique_ptr<ClipboardEntry> loaded = reload(folderOf(entry));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->timestamp, 0x01D0000012345670ULL);
}

TEST(FolderRoundTrip, OlderLayoutFacetsComeFromFacetFiles)
{
    HistoryFolder history;
    const std::string folder = history.path() + "\\CLIP-20200101-101010";
    CreateDirectoryW(toWide(folder).c_str(), nullptr);
    // The older layout has no FACETS.ACTIVE. MAIN in slot 1 makes record 1 the winner, and each
    // FACET.<index>.<name> file supplies one record.
    writeTestFile(folder + "\\MAIN.1.0.CF_UNICODETEXT", "legacy text");
    writeTestFile(folder + "\\FACET.0.HTML%20Format", "<i>legacy</i>");
    // An empty FACET file becomes a name-only record, not a payload.
    writeTestFile(folder + "\\FACET.2.Empty%20Format", "");
    writeTestFile(folder + "\\FACETV.5.stray", "left over");

    std::unique_ptr<ClipboardEntry> loaded = reload(folder);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->facetCount(), 3);
    EXPECT_EQ(loaded->facetWinner(), 1);
    EXPECT_STREQ(loaded->facetName(0), "HTML Format");
    EXPECT_EQ(loaded->facetState->record(0)->type, FacetPayload);
    // Older facet files carry no hash; one is computed only when the facets are saved in the newer
    // layout.
    EXPECT_FALSE(loaded->facetState->record(0)->hasHash);
    EXPECT_EQ(loaded->facetState->record(2)->type, FacetNameOnly);
    EXPECT_FALSE(fileThere(folder + "\\FACETV.5.stray")) << "FACETV files no record names are pruned";
    ContentResult facet;
    loaded->resolveFacetContent(facet, 0, anyRequest());
    ASSERT_EQ(facet.status, ContentOk);
    EXPECT_EQ(std::string(static_cast<const char*>(facet.ref.bytes()), 13), "<i>legacy</i>");

    // The next save moves the older layout into FACETS.ACTIVE.
    ASSERT_TRUE(listed(*loaded).saveFolder());
    EXPECT_TRUE(fileThere(folder + "\\FACETS.ACTIVE"));
    // Saving writes the payload facet as a FACETV file under the same index and escaped name.
    EXPECT_EQ(readSharedText(folder + "\\FACETV.0.HTML%20Format"), "<i>legacy</i>");
    std::unique_ptr<ClipboardEntry> again = reload(folder);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->facetCount(), 3);
    EXPECT_TRUE(again->facetState->record(0)->hasHash);
}

TEST(FolderRoundTrip, DetachingForgetsTheFolderWithoutTouchingIt)
{
    HistoryFolder history;
    ClipboardEntry entry("kept");
    std::vector<FacetRecord> records;
    records.push_back(payloadRecord("HTML Format", "<p>"));
    records.push_back(nameRecord("CF_UNICODETEXT"));
    entry.facetState = buildFacetState(std::move(records), 1);
    ASSERT_TRUE(listed(entry).saveFolder());
    const std::string folder = folderOf(entry);
    const std::vector<std::string> files = filesIn(folder);
    // Detaching clears the path, facets and written-MAIN flag in memory, while the folder's files
    // stay exactly as listed before.
    entry.detachFromFolder();
    EXPECT_TRUE(entry.folderPath.isEmpty());
    EXPECT_EQ(entry.facetState, emptyFacetState());
    EXPECT_EQ(entry.mainFileWritten, 0u);
    EXPECT_EQ(filesIn(folder), files);
}
