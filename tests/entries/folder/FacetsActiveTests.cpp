/*
 * Tests readFacetsActive, which checks a folder's FACETS.ACTIVE index against the MAIN file info
 * it is given and installs the facet state on success. The cases show its results: 1 when the
 * state is installed, 0 when the index is missing or describes another MAIN file, -1 when the
 * index breaks a rule, and -2 when the file cannot be opened. The SavedFacets fixture saves a real
 * folder and keeps the written index text. Each case then edits that text, writes it back and
 * reads it into a fresh entry. The last test checks that loadEntryFolder reports a broken index as
 * invalid content.
 */
#include "entries/FolderTestSupport.h"

#include "entries/folder/EntryFolder.h"
#include "entries/folder/FacetsActive.h"

#include <gtest/gtest.h>

namespace {

// A saved text entry whose facets are an HTML payload, the main format at
// slot 1, a name-only and an unavailable format.
class SavedFacets : public testing::Test
{
protected:
    void SetUp() override
    {
        // State id 4242 and winner slot 1 are the values the read-back state must show.
        entry.facetState = buildFacetStateWithId(htmlTextFacets(), 1, 4242);
        entry.mainFormatName = "CF_UNICODETEXT";
        // The save writes the folder, its MAIN file and the index, and original keeps the index
        // text as written.
        ASSERT_TRUE(listed(entry).saveFolder());
        original = readSharedText(index());
        // main describes the MAIN file just saved (slot 1, type 0, CF_UNICODETEXT), which is what
        // the index must agree with.
        main.path = inFolder(entry, "MAIN.1.0.CF_UNICODETEXT").c_str();
        main.slot = 1;
        main.type = 0;
        main.formatName = "CF_UNICODETEXT";
    }

    std::string index() const { return inFolder(entry, "FACETS.ACTIVE"); }

    // Every call reads into a new entry, so no state installed by an earlier case can carry over.
    int readWith(const std::string& text)
    {
        writeTestFile(index(), text);
        ClipboardEntry fresh;
        return readFacetsActive(fresh, entry.folderPath.getValue(), main);
    }

    // Replaces only the first occurrence. A missing pattern fails the test, so a case whose edit
    // never applied cannot pass while silently matching the original.
    std::string replaced(const std::string& from, const std::string& to) const
    {
        std::string text = original;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    }

    HistoryFolder history;
    ClipboardEntry entry{"<b>bold</b>"};
    std::string original;
    MainFileInfo main;
};

} // namespace

TEST_F(SavedFacets, ValidIndexInstallsTheStateWithItsIdAndFiles)
{
    ClipboardEntry fresh;
    ASSERT_EQ(readFacetsActive(fresh, entry.folderPath.getValue(), main), 1);
    ASSERT_EQ(fresh.facetState->count(), 4);
    EXPECT_EQ(fresh.facetState->id(), 4242u);
    EXPECT_EQ(fresh.facetState->winner(), 1);
    const FacetRecord& html = *fresh.facetState->record(0);
    EXPECT_EQ(html.type, FacetPayload);
    EXPECT_STREQ(html.backing->fileName(), "FACETV.0.HTML%20Format");
    EXPECT_TRUE(html.hasHash);
    EXPECT_EQ(fresh.facetState->record(3)->type, FacetUnavailable);

    // This first result is discarded, and both calls come after the index carrying id 4242 was
    // read in this test.
    buildFacetState({}, -1);
    EXPECT_GT(buildFacetState({}, -1)->id(), 4242u) << "an id read from disk is never given out again";
}

TEST_F(SavedFacets, IndexThatBreaksARuleIsInvalid)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    // Appends name-only records for slots 4 to 40, so the 41 records agree with count=41 and the
    // record limit alone is at fault.
    std::string records41 = replaced("count=4", "count=41");
    for (int slot = 4; slot < 41; ++slot)
        records41 += "record=" + std::to_string(slot) + "|1|0|0000000000000000|0|N" + std::to_string(slot) + "|-\n";
    // Removes record 2 and reinserts it after record 3, so the slots run 0, 1, 3, 2.
    const std::string swapped = [&] {
        std::string text = original;
        const std::string two = "record=2|1|0|0000000000000000|0|Rich%20Text%20Format|-\n";
        const std::string three = "record=3|2|0|0000000000000000|0|Private%20Data|-\n";
        text.replace(text.find(two), two.size(), "");
        text.replace(text.find(three), three.size(), three + two);
        return text;
    }();
    // Each case makes one change to the valid index, and every one of them must give -1. The file
    // field is escaped once more than the file name it holds, which is why the name
    // FACETV.0.HTML%20Format appears as FACETV.0.HTML%2520Format.
    const Case cases[] = {
        {"wrong first line", replaced("QUIBO-FACETS-1", "QUIBO-FACETS-2")},
        {"state 0", replaced("state=4242", "state=0")},
        {"state 2^64-1", replaced("state=4242", "state=18446744073709551615")},
        {"main hash of 17 digits", replaced("main-hash=", "main-hash=1")},
        {"count above the records", replaced("count=4", "count=5")},
        {"count below the records", replaced("count=4", "count=3")},
        {"records out of slot order", swapped},
        {"41 records", records41},
        {"winner other than the MAIN slot", replaced("winner=1", "winner=0")},
        {"main-slot other than the MAIN file's", replaced("main-slot=1", "main-slot=2")},
        {"main-type other than the entry's", replaced("main-type=0", "main-type=4")},
        {"main record with bytes", replaced("record=1|1|0|", "record=1|1|5|")},
        {"main record with another name", replaced("|0|CF_UNICODETEXT|-", "|0|CF_TEXT|-")},
        {"name-only record with a file", replaced("Rich%20Text%20Format|-", "Rich%20Text%20Format|FACETV.2.x")},
        {"payload without its hash flag", replaced("|1|HTML%20Format|", "|0|HTML%20Format|")},
        {"payload hash of other bytes", replaced("record=0|0|24|e", "record=0|0|24|f")},
        {"payload file that is not there", replaced("FACETV.0.HTML%2520Format", "FACETV.0.Other")},
        {"payload file name refused", replaced("FACETV.0.HTML%2520Format", "..%5CMAIN.1.0.CF_UNICODETEXT")},
        {"escaped zero in a file field", replaced("FACETV.0.HTML%2520Format", "FACETV.0.HTML%2500")},
        {"record of six fields", replaced("|Private%20Data|-", "|Private%20Data")},
        {"record type 3", replaced("record=3|2|", "record=3|3|")},
        {"empty record name", replaced("|Private%20Data|", "||")},
        {"negative state", replaced("state=4242", "state=-4242")},
        {"value followed by a blank", replaced("count=4", "count=4 ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readWith(c.text), -1) << c.what;
    // The unedited text still reads, so the -1 results come from the edits alone.
    EXPECT_EQ(readWith(original), 1);
    // The first 15 characters are the first line "QUIBO-FACETS-1" and its line feed. Every later
    // line feed becomes CR LF.
    std::string crlf = original.substr(0, 15);
    for (char c : original.substr(15))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(readWith(crlf), 1) << "a value may end at a carriage return";
    EXPECT_EQ(readWith("QUIBO-FACETS-1\r\n" + original.substr(15)), -1) << "but not the first line";
}

// A whole index that names another MAIN file (its size, hash, slot or
// name) is what a save cut off between moving MAIN and moving the index
// leaves: it counts as no index, and the folder loads from MAIN alone.
TEST_F(SavedFacets, WholeIndexOfAnotherMainFileCountsAsNone)
{
    // Moving the winner to slot 0 keeps the index consistent once main-slot also says 0, so in
    // that case only the disagreement with the MAIN file remains.
    const std::string otherSlot = replaced("winner=1", "winner=0");
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"main bytes differ", replaced("main-bytes=11", "main-bytes=12")},
        {"main hash of other bytes", [&] {
             std::string text = original;
             const size_t at = text.find("main-hash=") + 10;
             // Puts in one of two fixed 16-digit values, picking the other one if the hash already
             // equals the first, so the new hash always differs from the stored one.
             text.replace(at, 16, text.substr(at, 16) == "0123456789abcdef" ? "fedcba9876543210" : "0123456789abcdef");
             return text;
         }()},
        {"main-name other than the MAIN file's", replaced("main-name=CF_UNICODETEXT", "main-name=CF_TEXT")},
        {"MAIN at another slot", [&] {
             std::string text = otherSlot;
             text.replace(text.find("main-slot=1"), 11, "main-slot=0");
             return text;
         }()},
    };
    // These give 0, not -1: each index is whole but describes a different MAIN file.
    for (const auto& c : cases)
        EXPECT_EQ(readWith(c.text), 0) << c.what;

    writeTestFile(index(), replaced("main-bytes=11", "main-bytes=12"));
    ClipboardEntry fresh;
    int invalid = 0;
    // The folder loads from MAIN even though the index is stale.
    ASSERT_TRUE(fresh.loadEntryFolder(entry.folderPath.getValue(), &invalid));
    EXPECT_EQ(contentText(fresh), "<b>bold</b>");
    // FACETS.ACTIVE is still present after the load, while the FACETV files are removed.
    EXPECT_EQ(filesIn(folderOf(fresh)), (std::vector<std::string>{"FACETS.ACTIVE", "MAIN.1.0.CF_UNICODETEXT", "META"}))
        << "the FACETV files no index names are gone";
    fresh.commitToHistory();
    MainFileInfo saved;
    // After the commit, the MAIN file info is taken from the folder again, and the rewritten index
    // agrees with it.
    ASSERT_TRUE(findMainFileInfo(fresh, saved));
    ClipboardEntry again;
    EXPECT_EQ(readFacetsActive(again, fresh.folderPath.getValue(), saved), 1) << "the next save writes the index";
}

TEST_F(SavedFacets, MissingIndexIsTheOlderLayoutAndAnUnreadableOneIsNotInvalid)
{
    DeleteFileW(toWide(index()).c_str());
    ClipboardEntry fresh;
    EXPECT_EQ(readFacetsActive(fresh, entry.folderPath.getValue(), main), 0);

    writeTestFile(index(), original);
    // Share mode 0 keeps the file open exclusively, so the reader's open fails and gives -2 rather
    // than an invalid-index result.
    HANDLE locked = CreateFileW(toWide(index()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(readFacetsActive(fresh, entry.folderPath.getValue(), main), -2);
    CloseHandle(locked);

    // Adding 1048577 line feeds takes the file past 1048576 bytes, the 1 MiB limit.
    writeTestFile(index(), original + std::string(1048577, '\n'));
    EXPECT_EQ(readFacetsActive(fresh, entry.folderPath.getValue(), main), -1) << "above 1 MiB";
}

TEST_F(SavedFacets, LoaderCountsABrokenIndexAsInvalidContent)
{
    // This makes the main hash 17 digits, a rule break that readFacetsActive reports as -1.
    writeTestFile(index(), replaced("main-hash=", "main-hash=1"));
    ClipboardEntry fresh;
    int invalid = 0;
    // The failed load adds one to the invalid counter, and classifyFolderLoad maps that outcome to
    // 1.
    EXPECT_FALSE(fresh.loadEntryFolder(entry.folderPath.getValue(), &invalid));
    EXPECT_EQ(invalid, 1);
    EXPECT_EQ(classifyFolderLoad(findMainFileTypeQuiet(entry.folderPath.getValue()), 0, false, invalid), 1);
}
