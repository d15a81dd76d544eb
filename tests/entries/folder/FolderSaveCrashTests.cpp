#include "entries/FolderTestSupport.h"

#include "api/service/FrameworkStart.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/EntryFactory.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/FacetsActive.h"
#include "entries/folder/FolderSaveSteps.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/PixelPattern.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

constexpr unsigned long kEndedAtStep = 42;

// Ends the process the moment a save reaches a step (of one file, when
// named), as a crash or a power cut would.
class EndProcessAtStep : public FolderSaveStepWatch
{
public:
    EndProcessAtStep(FolderSaveStep step, std::string file) : m_step(step), m_file(std::move(file)) {}
    void reached(FolderSaveStep step, const char* file) override
    {
        if (step == m_step && (m_file.empty() || m_file == file)) {
            std::fflush(stdout);
            TerminateProcess(GetCurrentProcess(), kEndedAtStep);
        }
    }

private:
    FolderSaveStep m_step;
    std::string m_file;
};

// A fresh entry loaded from the folder, as the history loader makes it at
// the next start; null when the folder does not load.
std::unique_ptr<ClipboardEntry> loadFolder(const std::string& folder, int* invalid)
{
    const int type = findMainFileTypeQuiet(folder.c_str());
    std::unique_ptr<ClipboardEntry> entry(createEntryOfType(static_cast<uint32_t>(type < 0 ? 0 : type)));
    *invalid = 0;
    if (!entry->loadEntryFolder(folder.c_str(), invalid))
        return nullptr;
    return entry;
}

// The same, listed in the history (which saves it).
std::unique_ptr<ClipboardEntry> loadListed(const std::string& folder)
{
    int invalid = 0;
    std::unique_ptr<ClipboardEntry> entry = loadFolder(folder, &invalid);
    if (entry)
        entry->commitToHistory();
    return entry;
}

// A saved text with a title, an HTML facet and its main format at slot 1:
// MAIN.1.0.CF_UNICODETEXT, FACETV.0.HTML%20Format, FACETS.ACTIVE and META.
std::string saveFirstVersion()
{
    ClipboardEntry entry("first version");
    std::vector<FacetRecord> records;
    records.push_back(payloadRecord("HTML Format", "<b>first</b>"));
    records.push_back(nameRecord("CF_UNICODETEXT"));
    entry.facetState = buildFacetState(std::move(records), 1);
    entry.mainFormatName = "CF_UNICODETEXT";
    entry.setTitle("Source Window");
    entry.commitToHistory();
    EXPECT_TRUE(fileThere(inFolder(entry, "MAIN.1.0.CF_UNICODETEXT")));
    return folderOf(entry);
}

// The files an interrupted save may leave: "<name>.tmp.<pid>.<n>".
std::vector<std::string> temporariesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : filesIn(folder)) {
        if (name.find(".tmp.") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

// The next start: the folder loads with the text and the title (and, when
// the old pair stayed, the HTML facet) and without the leftovers of the cut
// save; once the history lists the entry, its save writes the index anew.
void expectLoadsWith(const std::string& folder, const char* text, bool keepsFacets, const char* what)
{
    int invalid = 0;
    std::unique_ptr<ClipboardEntry> loaded = loadFolder(folder, &invalid);
    ASSERT_TRUE(loaded) << what << ": invalid " << invalid << ", files " << testing::PrintToString(filesIn(folder));
    EXPECT_EQ(contentText(*loaded), text) << what;
    EXPECT_STREQ(loaded->title.getValueSafe(), "Source Window") << what;
    if (keepsFacets) {
        EXPECT_EQ(facetText(*loaded, 0), "<b>first</b>") << what;
    }
    EXPECT_EQ(temporariesIn(folder), std::vector<std::string>{}) << what << ": the leftovers go at the load";

    loaded->commitToHistory();
    std::unique_ptr<ClipboardEntry> again = loadFolder(folder, &invalid);
    ASSERT_TRUE(again) << what;
    EXPECT_EQ(contentText(*again), text) << what;
    MainFileInfo main;
    ASSERT_TRUE(findMainFileInfo(*again, main)) << what;
    ClipboardEntry fresh;
    EXPECT_EQ(readFacetsActive(fresh, folder.c_str(), main), 1) << what << ": the index is written anew";
}

} // namespace

// Loads the folder of the first argument, edits the text (which drops its
// facets and so moves MAIN to slot 0) and saves it, ending the process at
// the step the second argument names (of the file the third names).
TEST_CHILD_ROUTINE(EditAndSaveEndingAtStep)
{
    const GUID guid = {0x3C0FFEE3, 0x4B5C, 0x6D7E, {0xAF, 0xB0, 0xC1, 0xD2, 0xE3, 0xF4, 0x05, 0x16}};
    if (startFrameworkApis(GetModuleHandleW(nullptr), guid, "folder_save_child") != 1)
        return 2;
    std::unique_ptr<ClipboardEntry> entry = loadListed(args[0]);
    if (!entry)
        return 3;
    entry->setTextFromEdit("second version");
    EndProcessAtStep watch(static_cast<FolderSaveStep>(std::atoi(args[1].c_str())), args.size() > 2 ? args[2] : "");
    setFolderSaveStepWatch(&watch);
    entry->saveFolder();
    return 0;
}

// Wherever a save is cut off, the next start finds the entry with its
// content: the old pair of MAIN and FACETS.ACTIVE until the new MAIN is in
// place, then the new MAIN (alone until the new index follows it). Nothing
// is ever classed as damaged and deleted.
TEST(FolderSaveCrash, AFolderCutOffAtAnyStepOfASaveLoadsWithItsContent)
{
    const struct
    {
        const char* what;
        FolderSaveStep step;
        const char* file;
        const char* text;
        bool keepsFacets;
    } cases[] = {
        {"payload written", FolderSaveStep::PayloadWritten, "", "first version", true},
        {"index written", FolderSaveStep::IndexWritten, "", "first version", true},
        {"MAIN replaced", FolderSaveStep::MainReplaced, "", "second version", false},
        {"MAIN renamed", FolderSaveStep::MainRenamed, "", "second version", false},
        {"index replaced", FolderSaveStep::IndexReplaced, "", "second version", false},
        {"META written", FolderSaveStep::CacheFileWritten, "META", "second version", false},
        {"META replaced", FolderSaveStep::CacheFileReplaced, "META", "second version", false},
    };
    for (const auto& c : cases) {
        HistoryFolder history;
        const std::string folder = saveFirstVersion();
        const ChildRun run = runChildRoutine("EditAndSaveEndingAtStep",
                                             {folder, std::to_string(static_cast<int>(c.step)), c.file});
        ASSERT_TRUE(run.finished) << c.what;
        ASSERT_EQ(run.exitCode, kEndedAtStep) << c.what << ": the save never reached the step";

        expectLoadsWith(folder, c.text, c.keepsFacets, c.what);
    }
}

// Another program holds a file of the folder open, so the save cannot
// replace it and fails; the program then ends without a later save. The
// folder loads with the entry's content: the old pair when MAIN could not be
// replaced (the facet the edit dropped keeps its file, which the old index
// names), the new MAIN alone when only the index could not be.
TEST(FolderSaveCrash, ASaveThatCannotReplaceAFileLeavesAFolderThatLoads)
{
    const struct
    {
        const char* held;
        const char* text;
        bool keepsFacets;
    } cases[] = {
        {"MAIN.1.0.CF_UNICODETEXT", "first version", true},
        {"FACETS.ACTIVE", "second version", false},
    };
    for (const auto& c : cases) {
        HistoryFolder history;
        const std::string folder = saveFirstVersion();
        {
            std::unique_ptr<ClipboardEntry> entry = loadListed(folder);
            ASSERT_TRUE(entry) << c.held;
            entry->setTextFromEdit("second version");
            HANDLE held = CreateFileW(toWide(folder + "\\" + c.held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE) << c.held;
            EXPECT_FALSE(entry->saveFolder()) << c.held;
            CloseHandle(held);
        }
        expectLoadsWith(folder, c.text, c.keepsFacets, c.held);
    }
}

// META, PREFIX, SNIPPET and THUMB are replaced by a new whole file, never
// cut and written again in place, so a crash during their save leaves the
// old file whole (the title and the sensitive flag with it).
TEST(FolderSaveCrash, SmallFilesAreReplacedWholeNeverRewrittenInPlace)
{
    HistoryFolder history;
    ClipboardEntry text(repeatedText(90000).c_str());
    text.setTitle("Source Window");
    ASSERT_TRUE(listed(text).saveFolder());
    const char* const names[] = {"META", "PREFIX", "SNIPPET"};
    std::map<std::string, uint64_t> before;
    for (const char* name : names)
        before[name] = fileIndexOf(inFolder(text, name));
    const std::string edited = "edited " + repeatedText(90000);
    text.setTextFromEdit(edited.c_str());
    ASSERT_TRUE(text.saveFolder());
    for (const char* name : names)
        EXPECT_NE(fileIndexOf(inFolder(text, name)), before[name]) << name;
    EXPECT_EQ(readSharedText(inFolder(text, "PREFIX")), edited.substr(0, 4096));

    const std::vector<uint32_t> first = pixelPattern(4, 4, 1);
    const std::vector<uint32_t> second = pixelPattern(4, 4, 2);
    PersistedClipboardBitmapEntry bitmap(4, 4, first.data());
    ASSERT_TRUE(listed(bitmap).saveFolder());
    const uint64_t thumb = fileIndexOf(inFolder(bitmap, "THUMB"));
    bitmap.setPixels(second.data());
    ASSERT_TRUE(bitmap.saveFolder());
    EXPECT_NE(fileIndexOf(inFolder(bitmap, "THUMB")), thumb);
    EXPECT_EQ(temporariesIn(folderOf(text)), std::vector<std::string>{});
    EXPECT_EQ(temporariesIn(folderOf(bitmap)), std::vector<std::string>{});
}
