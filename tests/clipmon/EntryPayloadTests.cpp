/*
 * Tests buildEntryPayload, which turns a history entry into a set of clipboard items, and
 * PasteRetryState, which paces and tracks retries of a clipboard write. itemSummary gives each
 * item as its format number, with a star on the entry's main format. A strict build must deliver
 * every format or fail and leave the set empty. A non-strict build of a large entry whose payload
 * is gone falls back to a substitute and sets partial. The retry cases feed write results into
 * PasteRetryState and check whether it still holds the entry and which clipboard sequence it waits
 * on.
 */
#include "clipboard/ClipboardFormatNames.h"
#include "clipmon/EntryPayload.h"
#include "clipmon/PasteRetryState.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "fixtures/PixelPattern.h"
#include "fixtures/clipboard/PayloadTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

namespace {

const ContentRequest kRequest = makeContentRequest(2, 2);

std::string largeText()
{
    std::string text;
    // Uses <= so the text always ends above 70000 characters.
    while (text.size() <= 70000)
        text += "line of a large text entry\n";
    return text;
}

// A large entry whose payload has left memory and has no file to come back
// from, as when its payload file was deleted.
template <class Entry>
std::unique_ptr<Entry> payloadGone(std::unique_ptr<Entry> entry)
{
    // Drops the in-memory payload; with no file to reload it from, getContent must then fail, and
    // the check makes sure each case really starts without its payload.
    entry->releaseResidentPayload();
    ContentResult content;
    entry->getContent(content, kRequest);
    EXPECT_NE(content.status, ContentOk);
    return entry;
}

TEST(EntryPayload, StrictPayloadHoldsTheMainFormatAndEveryFacetInSlotOrder)
{
    // Registering the name gives the format number the custom facet is expected to carry in the
    // set.
    const uint32_t custom = clipboardFormatFromName("Quibo Payload Test");
    ClipboardEntry entry("payload text");
    giveFacets(entry, "CF_UNICODETEXT",
               {{"Quibo Payload Test", byteRun(40, 3)}, {"CF_0x0200", byteRun(9, 1)}, {"CF_LOCALE", byteRun(4, 9)}});

    ClipPayloadSet set;
    ASSERT_TRUE(buildEntryPayload(set, &entry, kRequest, true));
    // 13 is CF_UNICODETEXT, the starred main item, followed by the custom name's number,
    // "CF_0x0200" as 512 (0x200) and "CF_LOCALE" as 16, in the order the facets were given.
    EXPECT_EQ(itemSummary(set), (std::vector<std::string>{"13*", std::to_string(custom), "512", "16"}));
    // A full strict build marks nothing as partial.
    EXPECT_EQ(set.partial, 0u);
    EXPECT_EQ(handleBytes(set.items[0].handle), wideTextBytes("payload text"));
    EXPECT_EQ(handleBytes(set.items[1].handle), byteRun(40, 3));
    EXPECT_EQ(handleBytes(set.items[2].handle), byteRun(9, 1));
}

TEST(EntryPayload, TypesGiveTheirOwnMainHandles)
{
    ClipboardBitmapEntry bitmap(3, 2, pixelPattern(3, 2).data());
    ClipboardFileListEntry files;
    files.addName("C:\\one.txt");
    files.addName("C:\\Fächer\\two.txt");
    GenericClipboardEntry generic("Quibo Generic Main", byteRun(33, 5).data(), 33);

    ClipPayloadSet set;
    ASSERT_TRUE(buildEntryPayload(set, &bitmap, kRequest, true));
    // 2 is CF_BITMAP; the main handle is an HBITMAP whose size and pixels match the 3 by 2 source
    // pattern.
    ASSERT_EQ(itemSummary(set), std::vector<std::string>{"2*"});
    int width = 0;
    int height = 0;
    EXPECT_EQ(bitmapPixels(static_cast<HBITMAP>(set.items[0].handle), &width, &height), pixelPattern(3, 2));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);

    // The same set is reused, and the single-item summaries show that each build replaces what the
    // last one left.
    ASSERT_TRUE(buildEntryPayload(set, &files, kRequest, true));
    // 15 is CF_HDROP: the file list becomes a drop handle naming both paths, including the
    // non-ASCII one.
    ASSERT_EQ(itemSummary(set), std::vector<std::string>{"15*"});
    EXPECT_EQ(dropPaths(set.items[0].handle), (std::vector<std::string>{"C:\\one.txt", "C:\\Fächer\\two.txt"}));

    ASSERT_TRUE(buildEntryPayload(set, &generic, kRequest, true));
    // A generic entry's main format is the number registered for its own format name, and it holds
    // the 33 bytes unchanged.
    ASSERT_EQ(itemSummary(set), std::vector<std::string>{std::to_string(clipboardFormatFromName("Quibo Generic Main")) + "*"});
    EXPECT_EQ(handleBytes(set.items[0].handle), byteRun(33, 5));
}

// One large entry without its payload: how to make it, whether the non-strict build succeeds, and
// the expected summary with facets shown as FACET.
struct SubstituteCase
{
    const char* name;
    std::unique_ptr<ClipboardEntry> (*make)();
    bool built;
    std::vector<std::string> items;
};

// Lets gtest name each case by its name instead of dumping its bytes.
void PrintTo(const SubstituteCase& c, std::ostream* os)
{
    *os << c.name;
}

std::unique_ptr<ClipboardEntry> largeTextGone()
{
    auto entry = payloadGone(std::make_unique<ClipboardEntry>(largeText().c_str()));
    // The facet is added after the payload is gone; it survives into the substitute set as the
    // FACET before the text head.
    giveFacets(*entry, "CF_UNICODETEXT", {{"Quibo Substitute Facet", byteRun(8, 2)}});
    return entry;
}

std::unique_ptr<ClipboardEntry> largeBitmapGone()
{
    return payloadGone(std::make_unique<ClipboardBitmapEntry>(200, 100, pixelPattern(200, 100).data()));
}

std::unique_ptr<ClipboardEntry> largeGenericGone()
{
    const std::vector<uint8_t> bytes = byteRun(70000, 1);
    return payloadGone(std::make_unique<GenericClipboardEntry>("Quibo Large Generic", bytes.data(), 70000));
}

class SubstitutePayloads : public testing::TestWithParam<SubstituteCase>
{
};

TEST_P(SubstitutePayloads, LargeEntryWithoutItsPayload)
{
    const SubstituteCase& c = GetParam();
    std::unique_ptr<ClipboardEntry> entry = c.make();
    ClipPayloadSet set;
    // Strict: all or nothing.
    EXPECT_FALSE(buildEntryPayload(set, entry.get(), kRequest, true));
    // A failed strict build leaves the set empty rather than partly filled.
    EXPECT_TRUE(set.empty());

    // The non-strict build succeeds only when the type has a substitute: text keeps a head and a
    // bitmap a thumbnail, while a generic entry has none.
    EXPECT_EQ(buildEntryPayload(set, entry.get(), kRequest, false), c.built);
    std::vector<std::string> items = itemSummary(set);
    for (std::string& item : items) {
        // Facet numbers depend on registration, so every item except the starred text (13*) and
        // bitmap (2*) main items is compared as FACET.
        if (item != "13*" && item != "2*")
            item = "FACET";
    }
    EXPECT_EQ(items, c.items);
    // partial is 1 exactly when a substitute was built.
    EXPECT_EQ(set.partial, c.built ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(EntryPayload, SubstitutePayloads,
                         testing::Values(SubstituteCase{"TextHead", largeTextGone, true, {"FACET", "13*"}},
                                         SubstituteCase{"BitmapThumbnail", largeBitmapGone, true, {"2*"}},
                                         SubstituteCase{"GenericHasNone", largeGenericGone, false, {}}),
                         [](const testing::TestParamInfo<SubstituteCase>& info) { return std::string(info.param.name); });

TEST(EntryPayload, SubstituteTextIsTheKeptHeadAndTheThumbnailItsPixels)
{
    std::unique_ptr<ClipboardEntry> text = largeTextGone();
    ClipPayloadSet set;
    ASSERT_TRUE(buildEntryPayload(set, text.get(), kRequest, false));
    ASSERT_FALSE(set.items.empty());
    // In the text substitute the main item comes last, after the facet.
    const ClipPayloadItem& main = set.items.back();
    ASSERT_EQ(main.format, static_cast<uint32_t>(CF_UNICODETEXT));
    EXPECT_EQ(handleBytes(main.handle), wideTextBytes(text->availableText().getValue()));
    // The kept head is at most 4096 characters, far below the 70000-character original.
    EXPECT_LE(text->availableText().len(), 4096);

    std::unique_ptr<ClipboardEntry> bitmap = largeBitmapGone();
    ASSERT_TRUE(buildEntryPayload(set, bitmap.get(), kRequest, false));
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = bitmapPixels(static_cast<HBITMAP>(set.items[0].handle), &width, &height);
    // The substitute bitmap is the entry's view thumbnail, pixel for pixel, not the 200 by 100
    // original.
    std::shared_ptr<ResidentThumbnail> thumbnail = bitmap->viewThumbnail();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(width, thumbnail->width);
    EXPECT_EQ(height, thumbnail->height);
    EXPECT_EQ(pixels, thumbnail->pixels);
}

TEST(PasteRetry, DelaysDoubleUpToOneSecond)
{
    PasteRetryState state;
    std::vector<int> delays;
    for (int i = 0; i < 7; ++i)
        delays.push_back(state.nextDelay());
    // Starts at 50 ms and doubles each time until the next value, 1600, would pass 1000; from then
    // on it stays at 1000.
    EXPECT_EQ(delays, (std::vector<int>{50, 100, 200, 400, 800, 1000, 1000}));
    state.reset();
    // reset starts the sequence over at 50.
    EXPECT_EQ(state.nextDelay(), 50);
}

// afterRetry selects whether result goes to the first attempt directly or to a retry that follows
// a full first attempt at sequence 40; held and pending are the expected entry and sequence
// afterwards.
struct RetryCase
{
    const char* name;
    bool afterRetry;
    ClipWriteResult result;
    bool held;
    uint32_t pending;
};

void PrintTo(const RetryCase& c, std::ostream* os)
{
    *os << c.name;
}

class PasteRetryUpdates : public testing::TestWithParam<RetryCase>
{
};

TEST_P(PasteRetryUpdates, KeepsTheEntryOnlyWhileItsWriteIsStillOnTheClipboard)
{
    const RetryCase& c = GetParam();
    PasteRetryState state;
    auto entry = std::make_shared<ClipboardEntry>("retry");
    // start takes the entry once, a second start while one is held is refused, and flag() then
    // reads 1.
    ASSERT_TRUE(state.start(entry, 5));
    EXPECT_FALSE(state.start(entry, 0));
    EXPECT_EQ(state.flag(), 1u);
    if (c.afterRetry) {
        // A full first attempt at sequence 40, so each retry case starts from a held entry waiting
        // on 40.
        state.updateAfterAttempt({ClipWriteFull, 40, true});
        state.updateAfterRetry(c.result);
    } else {
        state.updateAfterAttempt(c.result);
    }
    EXPECT_EQ(state.entry() != nullptr, c.held);
    EXPECT_EQ(state.pendingSequence(), c.pending);
}

// A first attempt keeps the entry on the sequence it wrote (41) and drops it when the write left
// sequence 0 or the clipboard changed. After the sequence-40 attempt, a failed retry keeps waiting
// on 40, a partial one moves to 42, and a full one or a change releases the entry.
INSTANTIATE_TEST_SUITE_P(
    PasteRetry, PasteRetryUpdates,
    testing::Values(RetryCase{"AttemptFull", false, {ClipWriteFull, 41, true}, true, 41},
                    RetryCase{"AttemptPartial", false, {ClipWritePartial, 41, true}, true, 41},
                    RetryCase{"AttemptNotOwned", false, {ClipWriteFull, 0, true}, false, 0},
                    RetryCase{"AttemptChanged", false, {ClipWriteChanged, 0, false}, false, 0},
                    RetryCase{"RetryNothingWritten", true, {ClipWriteFailed, 0, false}, true, 40},
                    RetryCase{"RetryPartial", true, {ClipWritePartial, 42, true}, true, 42},
                    RetryCase{"RetryFull", true, {ClipWriteFull, 42, true}, false, 0},
                    RetryCase{"RetryChanged", true, {ClipWriteChanged, 0, false}, false, 0}),
    [](const testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

}
