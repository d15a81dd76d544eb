#include "entries/FolderTestSupport.h"

#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/folder/BundleMembers.h"
#include "fixtures/TestProgramFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Every file of an entry folder, byte for byte, against the committed
// folders under tests/entries/folder/fixtures. With
// QUIBO_WRITE_FOLDER_FIXTURES set to a folder, the tests write what they
// made there instead, to be inspected and committed.

namespace {

std::string fixtureFolder(const std::string& name)
{
    return testProgramFolder() + "\\folderfixtures\\" + name;
}

std::string writeTarget()
{
    const char* target = std::getenv("QUIBO_WRITE_FOLDER_FIXTURES");
    return target ? target : "";
}

void writeOut(const std::string& name, const std::map<std::string, std::string>& files)
{
    const std::string folder = writeTarget() + "\\" + name;
    CreateDirectoryW(toWide(folder).c_str(), nullptr);
    for (const auto& [file, bytes] : files)
        writeTestFile(folder + "\\" + file, bytes);
}

std::map<std::string, std::string> filesWithBytes(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : filesIn(folder))
        files[name] = readSharedText(folder + "\\" + name);
    return files;
}

// Compares what was made with the fixture of that name, file by file.
void expectMatchesFixture(const std::string& name, const std::map<std::string, std::string>& made)
{
    if (!writeTarget().empty()) {
        writeOut(name, made);
        return;
    }
    const std::map<std::string, std::string> expected = filesWithBytes(fixtureFolder(name));
    ASSERT_FALSE(expected.empty()) << "no fixture " << name;
    std::vector<std::string> madeNames, expectedNames;
    for (const auto& item : made)
        madeNames.push_back(item.first);
    for (const auto& item : expected)
        expectedNames.push_back(item.first);
    EXPECT_EQ(madeNames, expectedNames) << name;
    for (const auto& [file, bytes] : expected) {
        const auto found = made.find(file);
        if (found == made.end())
            continue;
        EXPECT_EQ(found->second.size(), bytes.size()) << name << "/" << file;
        EXPECT_TRUE(found->second == bytes) << name << "/" << file << " differs";
    }
}

std::vector<uint32_t> patternPixels(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | static_cast<uint32_t>((x * 4) << 8) |
                                                         static_cast<uint32_t>(y * 2);
    }
    return pixels;
}

std::string patternBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// The state of an entry without facets, with an id of its own so that
// FACETS.ACTIVE does not depend on the order in which tests ran.
void fixedEmptyState(ClipboardEntry& entry, uint64_t id)
{
    entry.facetState = buildFacetStateWithId({}, -1, id);
}

// Saves the entry into a fresh history folder and compares its one folder.
void expectSavedFolder(const std::string& name, ClipboardEntry& entry)
{
    HistoryFolder history;
    ASSERT_TRUE(listed(entry).saveFolder()) << name;
    ASSERT_EQ(foldersIn(history.path()).size(), 1u);
    expectMatchesFixture(name, filesWithBytes(folderOf(entry)));
}

} // namespace

TEST(GoldenFolder, SmallTextWithTitleAndSensitiveFlag)
{
    ClipboardEntry entry("Hello, folder!\r\nSecond line");
    entry.setTitle("Note & more");
    entry.setSensitive(true);
    fixedEmptyState(entry, 1001);
    expectSavedFolder("text-small", entry);
}

TEST(GoldenFolder, TextWithFacetsInFacetvFiles)
{
    ClipboardEntry entry("<b>bold</b>");
    entry.facetState = buildFacetStateWithId(htmlTextFacets(), 1, 1002);
    entry.mainFormatName = "CF_UNICODETEXT";
    expectSavedFolder("text-facets", entry);
}

TEST(GoldenFolder, LargeTextWithPrefixAndSnippet)
{
    ClipboardEntry entry(repeatedText(70000).c_str());
    fixedEmptyState(entry, 1003);
    expectSavedFolder("text-large", entry);
}

TEST(GoldenFolder, SmallBitmapWithItsPixelsAsThumb)
{
    const std::vector<uint32_t> pixels = patternPixels(3, 2);
    PersistedClipboardBitmapEntry entry(3, 2, pixels.data());
    fixedEmptyState(entry, 1004);
    expectSavedFolder("bitmap-small", entry);
}

TEST(GoldenFolder, LargeBitmapWithPrefixAndThumb)
{
    const std::vector<uint32_t> pixels = patternPixels(129, 128);
    PersistedClipboardBitmapEntry entry(129, 128, pixels.data());
    fixedEmptyState(entry, 1005);
    expectSavedFolder("bitmap-large", entry);
}

TEST(GoldenFolder, FileList)
{
    ClipboardFileListEntry entry;
    const std::string names = "C:\\Work\\a b.txt|C:\\Work\\r%C3%A9sum%C3%A9.doc";
    entry.setPayloadBytes(names.data(), static_cast<int>(names.size()));
    entry.finalizeCapture(FinalizeReason::ContentSet, 0);
    fixedEmptyState(entry, 1006);
    expectSavedFolder("filelist", entry);
}

TEST(GoldenFolder, GenericWithTrailingDotInItsFormatName)
{
    GenericClipboardEntry entry("My.Format.", "\x01\x02\x03\x00\x05", 5);
    fixedEmptyState(entry, 1007);
    expectSavedFolder("generic-small", entry);
}

TEST(GoldenFolder, LargeGenericWithDisplayLineOnlySnippet)
{
    const std::string bytes = patternBytes(70000);
    GenericClipboardEntry entry("Big Format", bytes.data(), static_cast<int>(bytes.size()));
    fixedEmptyState(entry, 1008);
    expectSavedFolder("generic-large", entry);
}

TEST(GoldenFolder, RendererRowAndRendererThumbnailInMeta)
{
    const std::string bytes = patternBytes(70000);
    GenericClipboardEntry entry("Drawing", bytes.data(), static_cast<int>(bytes.size()));
    fixedEmptyState(entry, 1009);
    // What the facet engine leaves on an entry whose renderer drew it.
    GraphicalThumbnail drawn;
    const std::vector<uint32_t> pixels = patternPixels(64, 16);
    drawn.pixels = MemBlock(static_cast<int>(pixels.size() * 4), pixels.data());
    drawn.width = 64;
    drawn.height = 16;
    drawn.alphaMode = 2;
    drawn.probe = 1;
    drawn.sourceKind = 1;
    drawn.sourceIndex = 0;
    drawn.sourceWidth = 64;
    drawn.sourceHeight = 16;
    drawn.rendererName = "{11111111-2222-3333-4444-555555555555}";
    drawn.sourceName = "Drawing";
    entry.residentThumbnail = std::make_shared<ResidentThumbnail>(drawn);
    entry.thumbCached = 1;
    entry.viewRenderable = 1;
    entry.viewKind = 1;
    entry.viewWidth = 64;
    entry.viewHeight = 16;
    entry.setRendererRowIdentity("{11111111-2222-3333-4444-555555555555}", 0, 1, "Drawing");
    entry.rebuildView();
    entry.metaDirty = 1;
    entry.viewCacheDirty = 1;
    expectSavedFolder("generic-rendered", entry);
}

TEST(GoldenFolder, BundleMembersOfATextWithFacets)
{
    ClipboardEntry entry("<b>bold</b>");
    std::vector<FacetRecord> records;
    records.push_back(payloadRecord("HTML Format", "<html><b>bold</b></html>"));
    records.push_back(nameRecord("CF_UNICODETEXT"));
    records.push_back(nameRecord("Rich Text Format"));
    entry.facetState = buildFacetStateWithId(std::move(records), 1, 1010);
    entry.mainFormatName = "CF_UNICODETEXT";
    entry.setTitle("From a bundle");
    std::vector<BundleMember> members;
    ASSERT_TRUE(collectBundleMembers(entry, members));
    std::map<std::string, std::string> made;
    std::vector<std::string> order;
    for (const BundleMember& member : members) {
        order.push_back(member.name.getValue());
        made[member.name.getValue()] =
            std::string(static_cast<const char*>(member.data()), static_cast<size_t>(member.size));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"MAIN.1.0.CF_UNICODETEXT", "FACET.0.HTML%20Format",
                                               "FACET.2.Rich%20Text%20Format", "META"}));
    expectMatchesFixture("bundle-text-facets", made);
}
