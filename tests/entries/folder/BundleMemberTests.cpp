/*
 * Tests the round trip of clipboard entries through bundle members. An entry's exportToBundle
 * hands each member to a writer callback, and WrittenMembers records those calls in order.
 * WrittenMembers::folder then turns one folder's recorded members back into the BundleMember list
 * that loadFromBundleMembers takes. The tests compare member names, read the imported entry's
 * fields and check the result codes of export, including a writer that refuses a member partway
 * through. Hand-built member lists check that members breaking the layout make the load fail.
 */
#include "entries/FolderTestSupport.h"

#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/folder/BundleMembers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// What a bundle job's member writer receives, in order.
struct WrittenMembers
{
    // Full member names, still carrying the folder prefix, paired with their bytes in the order
    // write was called.
    std::vector<std::pair<std::string, std::string>> members;
    // Index of the call that write refuses; members.size() is never negative, so the default -1
    // never refuses.
    int failAt = -1;

    // Has the writer callback's shape, with context being the WrittenMembers. It returns 0 without
    // recording once the recorded count equals failAt, and otherwise records and returns 1. With
    // failAt = 1 the first member is kept and the second is refused.
    static int write(void* context, const char* name, const void* bytes, int64_t size)
    {
        auto* self = static_cast<WrittenMembers*>(context);
        if (static_cast<int>(self->members.size()) == self->failAt)
            return 0;
        self->members.emplace_back(name, std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)));
        return 1;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& member : members)
            out.push_back(member.first);
        return out;
    }

    // The members of one folder, as the import hands them to an entry.
    std::vector<BundleMember> folder(const std::string& dir) const
    {
        std::vector<BundleMember> out;
        for (const auto& [name, bytes] : members) {
            // rfind at position 0 tests only for the prefix, and the appended slash keeps folder
            // "B" from matching members of a folder "BX".
            if (name.rfind(dir + "/", 0) != 0)
                continue;
            BundleMember member;
            // Strips "dir/" so the entry sees names relative to its folder: "B/META" in folder "B"
            // becomes "META".
            member.name = name.substr(dir.size() + 1).c_str();
            member.bytes = MemBlock(static_cast<int>(bytes.size()), bytes.data());
            member.size = static_cast<int64_t>(bytes.size());
            out.push_back(std::move(member));
        }
        return out;
    }
};

// Builds one relative-named member directly, for lists that no export would produce.
BundleMember member(const char* name, const std::string& bytes)
{
    BundleMember out;
    out.name = name;
    out.bytes = MemBlock(static_cast<int>(bytes.size()), bytes.data());
    out.size = static_cast<int64_t>(bytes.size());
    return out;
}

} // namespace

// The text carries three facet records with slot 1 as winner. The expected names show the main
// format at slot 1 and a FACET member for each of the other two slots, with spaces escaped as %20,
// followed by PREFIX, SNIPPET and META.
TEST(BundleMembers, TextWithFacetsRoundTripsIntoAMemoryEntry)
{
    HistoryFolder history;
    const std::string text = repeatedText(70000);
    ClipboardEntry entry(text.c_str());
    std::vector<FacetRecord> records;
    records.push_back(payloadRecord("HTML Format", "<p>bundle</p>"));
    records.push_back(nameRecord("CF_UNICODETEXT"));
    records.push_back(nameRecord("Rich Text Format"));
    entry.facetState = buildFacetState(std::move(records), 1);
    entry.mainFormatName = "CF_UNICODETEXT";
    entry.setTitle("bundled");
    entry.setSensitive(true);
    entry.commitToHistory();
    // With no resident content, the export has to take its bytes from the entry's folder.
    ASSERT_FALSE(entry.currentContent) << "exported from its folder";

    WrittenMembers written;
    ASSERT_EQ(entry.exportToBundle("CLIP-20240101-000000", 0, &WrittenMembers::write, &written), 1);
    EXPECT_EQ(written.names(),
              (std::vector<std::string>{"CLIP-20240101-000000/MAIN.1.0.CF_UNICODETEXT",
                                        "CLIP-20240101-000000/FACET.0.HTML%20Format",
                                        "CLIP-20240101-000000/FACET.2.Rich%20Text%20Format",
                                        "CLIP-20240101-000000/PREFIX", "CLIP-20240101-000000/SNIPPET",
                                        "CLIP-20240101-000000/META"}));

    ClipboardEntry imported;
    ASSERT_TRUE(imported.loadFromBundleMembers(written.folder("CLIP-20240101-000000")));
    // An imported entry has storage class 2 and an empty folder path until it is saved again.
    EXPECT_EQ(imported.storageClass, 2);
    EXPECT_TRUE(imported.folderPath.isEmpty());
    EXPECT_EQ(imported.winnerHash, entry.winnerHash);
    EXPECT_STREQ(imported.title.getValue(), "bundled");
    EXPECT_EQ(imported.sensitive, 1u);
    ASSERT_EQ(imported.facetCount(), 3);
    EXPECT_EQ(imported.facetWinner(), 1);
    EXPECT_EQ(facetText(imported, 0), "<p>bundle</p>");
    // The payload facet keeps its hash flag, and the name-only record at slot 2 comes back as
    // name-only although it was exported as a FACET member.
    EXPECT_TRUE(imported.facetState->record(0)->hasHash);
    EXPECT_EQ(imported.facetState->record(2)->type, FacetNameOnly);
    ContentResult content;
    imported.getContent(content, anyRequest());
    EXPECT_EQ(textOf(content.ref), text);

    // Saved into the history again, the imported entry gets its folder.
    imported.unlisted = 0;
    ASSERT_TRUE(imported.setStorageClass(0));
    // After the save, the HTML payload sits in the folder as a FACETV file.
    EXPECT_TRUE(fileThere(inFolder(imported, "FACETV.0.HTML%20Format")));
}

TEST(BundleMembers, PicturesAndBytesRoundTrip)
{
    std::vector<uint32_t> pixels(200 * 90);
    // Each pixel is opaque and differs from the others in its low bits, so equal pixelHash values
    // show that the pixels themselves came back.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i);
    PersistedClipboardBitmapEntry bitmap(200, 90, pixels.data());
    WrittenMembers written;
    ASSERT_EQ(bitmap.exportToBundle("B", 0, &WrittenMembers::write, &written), 1);
    // A bitmap's main member is type 1 at slot 0, and the export adds a THUMB member where the
    // text entry had a SNIPPET.
    EXPECT_EQ(written.names(), (std::vector<std::string>{"B/MAIN.0.1.CF_DIB", "B/PREFIX", "B/THUMB", "B/META"}));
    PersistedClipboardBitmapEntry importedBitmap;
    ASSERT_TRUE(importedBitmap.loadFromBundleMembers(written.folder("B")));
    EXPECT_EQ(importedBitmap.width, 200);
    EXPECT_EQ(importedBitmap.pixelHash, bitmap.pixelHash);

    GenericClipboardEntry generic("My.Format.", "\x00\x01\x02", 3);
    WrittenMembers genericMembers;
    ASSERT_EQ(generic.exportToBundle("G", 0, &WrittenMembers::write, &genericMembers), 1);
    // Only the trailing dot of "My.Format." is escaped in the member name, and a generic entry
    // writes nothing besides MAIN and META.
    EXPECT_EQ(genericMembers.names(), (std::vector<std::string>{"G/MAIN.0.4.My.Format%2E", "G/META"}));
    GenericClipboardEntry importedGeneric;
    ASSERT_TRUE(importedGeneric.loadFromBundleMembers(genericMembers.folder("G")));
    EXPECT_STREQ(importedGeneric.formatName.getValue(), "My.Format.");
    EXPECT_EQ(importedGeneric.winnerBytes, 3);
    EXPECT_EQ(importedGeneric.winnerHash, generic.winnerHash);
}

TEST(BundleMembers, ExportResults)
{
    ClipboardEntry entry("x");
    WrittenMembers written;
    // Result codes: 3 when the second argument is 1, 2 for an empty or null folder name, and 0
    // with no writer. The calls that return 3 and 2 record nothing in written, which is why the
    // later check finds only one name.
    EXPECT_EQ(entry.exportToBundle("D", 1, &WrittenMembers::write, &written), 3);
    EXPECT_EQ(entry.exportToBundle("", 0, &WrittenMembers::write, &written), 2);
    EXPECT_EQ(entry.exportToBundle(nullptr, 0, &WrittenMembers::write, &written), 2);
    EXPECT_EQ(entry.exportToBundle("D", 0, nullptr, nullptr), 0);
    // The MAIN member is written first and gets through, while the next member, META, meets the
    // refusal. The MAIN already handed over stays recorded.
    written.failAt = 1;
    EXPECT_EQ(entry.exportToBundle("D", 0, &WrittenMembers::write, &written), 0) << "META could not be written";
    EXPECT_EQ(written.names(), std::vector<std::string>{"D/MAIN.0.0.CF_UNICODETEXT"});

    ClipboardEntry unavailable("y");
    std::vector<FacetRecord> records;
    records.push_back(nameRecord("CF_UNICODETEXT"));
    records.push_back(nameRecord("Private", FacetUnavailable));
    unavailable.facetState = buildFacetState(std::move(records), 0);
    // The unavailable facet turns the whole export into result 2.
    EXPECT_EQ(unavailable.exportToBundle("D", 0, &WrittenMembers::write, &written), 2)
        << "a facet whose data could not be kept fails the export as a whole";
}

TEST(BundleMembers, MembersThatBreakTheRulesFailTheLoad)
{
    // A META of 65537 bytes is rejected even though every byte is a line break.
    std::vector<BundleMember> tooLongMeta;
    tooLongMeta.push_back(member("MAIN.0.0.CF_UNICODETEXT", "text"));
    tooLongMeta.push_back(member("META", std::string(65537, '\n')));
    ClipboardEntry first;
    EXPECT_FALSE(first.loadFromBundleMembers(tooLongMeta));

    std::vector<BundleMember> gap;
    gap.push_back(member("MAIN.0.0.CF_UNICODETEXT", "text"));
    gap.push_back(member("FACET.5.HTML", "<p>"));
    ClipboardEntry second;
    EXPECT_FALSE(second.loadFromBundleMembers(gap)) << "a slot not below the number of records";

    std::vector<BundleMember> otherType;
    // A main member of type 1 (CF_DIB) cannot load into a text entry.
    otherType.push_back(member("MAIN.0.1.CF_DIB", "dib"));
    ClipboardEntry third;
    EXPECT_FALSE(third.loadFromBundleMembers(otherType));

    std::vector<BundleMember> noMain;
    noMain.push_back(member("META", "titleurl=x\n"));
    ClipboardEntry fourth;
    EXPECT_FALSE(fourth.loadFromBundleMembers(noMain));

    std::vector<BundleMember> plain;
    plain.push_back(member("MAIN.0.0.CF_UNICODETEXT", "plain"));
    ClipboardEntry fifth;
    // A single MAIN member is enough to load, giving the shared empty facet state and storage
    // class 2.
    ASSERT_TRUE(fifth.loadFromBundleMembers(plain));
    EXPECT_EQ(fifth.facetState, emptyFacetState());
    EXPECT_EQ(fifth.storageClass, 2);
}
