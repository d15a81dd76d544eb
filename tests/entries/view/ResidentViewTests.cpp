/*
 * Tests the text an entry shows: captions from textValue and menu labels for each entry type,
 * label normalization and cutting, file-list text, and the resident view state. The view state is
 * a shared object that each change replaces, so holders on other threads keep their old bytes. It
 * also checks view snapshots, which a reload takes over only when they are complete and match the
 * content, and when an entry needs a tooltip. Some tests change global shell values and restore
 * them afterwards.
 */
#include "entries/EntryTestSupport.h"
#include "entries/RecordingFacetEngine.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/classes/ShellValues.h"
#include "entries/view/EntryLabels.h"
#include "fixtures/DropHandle.h"

#include <gtest/gtest.h>

#include <string>

TEST(EntryLabels, LabelsAndCaptionsOfEveryType)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<ClipboardEntry> entry;
        const char* caption;
        const char* label;
    };
    // Six zero pixels fill the 3 by 2 bitmap case.
    const uint32_t pixels[6] = {};
    DropHandle one({"C:\\some folder\\a.txt"});
    DropHandle two({"C:\\x\\a.txt", "D:/y/b.txt"});
    // The caption keeps the raw text; the label drops leading blanks, turns each tab or line-break
    // character into a space, shows "<empty>" when nothing is left, and keeps '&'.
    const Case cases[] = {
        {"empty text", std::make_shared<ClipboardEntry>(""), "", "<empty>"},
        {"blank text", std::make_shared<ClipboardEntry>(" \t\r\n"), " \t\r\n", "<empty>"},
        {"tabs and line breaks", std::make_shared<ClipboardEntry>("\tone\r\ntwo\tthree"), "\tone\r\ntwo\tthree",
         "one  two three"},
        {"ampersand", std::make_shared<ClipboardEntry>("Tom & Jerry"), "Tom & Jerry", "Tom & Jerry"},
        {"bitmap", std::make_shared<ClipboardBitmapEntry>(3, 2, pixels), "Bitmap - 3x2", "Bitmap - 3x2"},
        {"one file", std::make_shared<ClipboardFileListEntry>(one.get()), "1 File - a.txt", "1 File - a.txt"},
        {"two files", std::make_shared<ClipboardFileListEntry>(two.get()), "2 Files - a.txt, b.txt",
         "2 Files - a.txt, b.txt"},
        {"no files", std::make_shared<ClipboardFileListEntry>(), "", "<empty>"},
        {"generic", std::make_shared<GenericClipboardEntry>("HTML Format", "123456789012", 12),
         "Clipboard: HTML Format - 12 bytes", "Clipboard: HTML Format - 12 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.entry->textValue().getValueSafe(), c.caption);
        String label;
        menuLabel(c.entry.get(), label);
        EXPECT_STREQ(label.getValue(), c.label);
    }

    // The generic caption names "?" for a format without a name.
    GenericClipboardEntry unnamed("X", "123456789012", 12);
    unnamed.formatName = "";
    // The caption is remade from the now empty format name, which shows as "?".
    unnamed.makeGenericCaption();
    EXPECT_STREQ(unnamed.textValue().getValue(), "Clipboard: ? - 12 bytes");
    GenericClipboardEntry empty;
    EXPECT_STREQ(empty.textValue().getValue(), "Clipboard: ? - 0 bytes");

    String label;
    // A null entry gives an empty label, so the test reads it with getValueSafe.
    menuLabel(nullptr, label);
    EXPECT_STREQ(label.getValueSafe(), "");
}

TEST(EntryLabels, LargeEntriesAreLabelledByTheirDisplayLine)
{
    // The leading CR, LF and two spaces are dropped, so the label starts with "start&" and is cut
    // to 512 characters.
    std::string text = "\r\n  start&" + std::string(70000, 'x');
    ClipboardEntry entry(text.c_str());
    String label;
    menuLabel(&entry, label);
    EXPECT_EQ(label.numCharacters(), 512);
    EXPECT_EQ(std::string(label.getValue(), 6), "start&");

    genericEntryLabel("Custom", "abc", 3, label);
    EXPECT_STREQ(label.getValue(), "Clipboard: Custom - 3 bytes");
    // A negative size is shown as 0 bytes.
    genericEntryLabel("Custom", "abc", -5, label);
    EXPECT_STREQ(label.getValue(), "Clipboard: Custom - 0 bytes");
}

TEST(EntryLabels, FileListLabelFromPersistedNames)
{
    String label;
    // Persisted names are separated by '|' and percent-encoded; %3A, %5C and %20 decode to ':',
    // '\' and a space, and only the last path part is shown.
    fileListLabel("C%3A%5Cx%5Ca%20b.txt|C%3A%5Cy%5Cc.txt", label);
    EXPECT_STREQ(label.getValue(), "2 Files - a b.txt, c.txt");
}

TEST(ResidentView, AvailableTextStopsAtTheLargeThreshold)
{
    // 65536 characters are all available; one more makes the entry large and cuts the available
    // text to 4096.
    const std::string exact(65536, 'q');
    ClipboardEntry small(exact.c_str());
    EXPECT_EQ(small.availableText().len(), 65536);
    const std::string over(65537, 'q');
    ClipboardEntry large(over.c_str());
    EXPECT_EQ(large.availableText().len(), 4096);
}

TEST(ResidentView, FileNamesTextQuotesNamesWithBlanksOrCommas)
{
    DropHandle drop({"C:\\my files\\a.txt", "C:\\b.txt", "C:\\c,d.txt"});
    ClipboardFileListEntry entry(drop.get());
    String text;
    // Names with a blank or comma are quoted, and all names are joined by commas.
    ASSERT_TRUE(entry.viewFileNamesText(text));
    EXPECT_STREQ(text.getValue(), "\"C:\\my files\\a.txt\",C:\\b.txt,\"C:\\c,d.txt\"");
    EXPECT_EQ(entry.viewFileNameCount(), 3);
    EXPECT_STREQ(entry.viewFileName(1), "C:\\b.txt");
    // Indices start at 0, so index 3 of three names is past the end and gives nullptr.
    EXPECT_EQ(entry.viewFileName(3), nullptr);

    ClipboardFileListEntry empty;
    // An empty list returns false and leaves the text empty or null.
    EXPECT_FALSE(empty.viewFileNamesText(text));
    EXPECT_STREQ(text.getValueSafe(), "");
}

TEST(ResidentView, ViewSharesTheTextAndNeverChangesInPlace)
{
    ClipboardEntry entry("hello");
    // Comparing the two shared pointers shows that both refer to the same String object.
    EXPECT_EQ(entry.viewState->viewText, entry.text) << "the full text is shared, not copied";
    const std::shared_ptr<ResidentViewState> old = entry.viewState;
    entry.setText("world");
    EXPECT_NE(entry.viewState, old);
    EXPECT_STREQ(old->viewText->getValue(), "hello");
    EXPECT_STREQ(entry.viewText().getValue(), "world");
    EXPECT_EQ(entry.viewState->entryId, entry.id);
    EXPECT_TRUE(entry.viewState->hashShown);
}

TEST(ResidentView, HeldTextsKeepTheirBytesWhateverChangesTheEntry)
{
    // The history search reads view texts and full texts on its own thread
    // while the entry changes on the UI thread.
    const std::string large = "start " + std::string(70000, 'x');
    struct Change
    {
        const char* what;
        void (*apply)(ClipboardEntry& entry);
    };
    const Change changes[] = {
        {"setText", [](ClipboardEntry& entry) { entry.setText("changed"); }},
        {"setTextFromEdit", [](ClipboardEntry& entry) { entry.setTextFromEdit("edited"); }},
        {"setTextBytes", [](ClipboardEntry& entry) { entry.setTextBytes("bytes", 5, 0); }},
    };
    // Each change runs on a short and on a large text, since large texts show a snippet in their
    // view.
    for (const std::string& original : {std::string("hello"), large}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.what) + (original.size() > 5 ? ", large" : ", short"));
            ClipboardEntry entry(original.c_str());
            const std::shared_ptr<String> viewText = entry.viewState->viewText;
            const std::shared_ptr<String> fullText = entry.text;
            const std::string viewBefore = viewText->getValueSafe();
            change.apply(entry);
            // Every setter installs a new String, so the old pointer still reads the original
            // bytes.
            EXPECT_NE(entry.text, fullText);
            EXPECT_EQ(fullText->getValueSafe(), original);
            EXPECT_EQ(viewText->getValueSafe(), viewBefore);
        }
    }
}

TEST(ResidentView, FormatNamesComeFromThePendingOrCurrentFacets)
{
    ClipboardEntry entry("text");
    std::vector<FacetRecord> records(2);
    records[0].name = "HTML Format";
    records[1].name = "CF_UNICODETEXT";
    // Two facet records with index 1 as the winner.
    entry.facetState = buildFacetState(std::move(records), 1);
    entry.rebuildView();
    ASSERT_EQ(entry.viewState->formatNames.size(), 2u);
    EXPECT_STREQ(entry.viewFormatName(0), "HTML Format");
    // An index past the end gives nullptr.
    EXPECT_EQ(entry.viewFormatName(2), nullptr);
    EXPECT_EQ(entry.viewState->winner, 1);

    // An edit replaces the facets: the view lists none.
    entry.setTextFromEdit("edited");
    EXPECT_EQ(entry.viewState->winner, -1);
    EXPECT_TRUE(entry.viewState->formatNames.empty());
}

TEST(ResidentView, CompleteRendererRowShowsItsLabelForLargeText)
{
    ClipboardEntry entry(std::string(70000, 'x').c_str());
    // Arguments are renderer, source index 0, probe 1 and source name; a probe of 1 makes the row
    // complete.
    entry.setRendererRowIdentity("{renderer}", 0, 1, "HTML Format");
    entry.rendererRowLabel = "Rendered label";
    entry.rebuildView();
    EXPECT_STREQ(entry.viewText().getValue(), "Rendered label");

    entry.setRendererRowIdentity("{renderer}", 0, 2, "HTML Format");   // probe 2: incomplete
    entry.rebuildView();
    // With the row incomplete, the view falls back to the large text's snippet.
    EXPECT_STREQ(entry.viewText().getValue(), entry.snippet.getValue());
}

TEST(ResidentView, TitleIsNormalizedAndOnlyAChangeMarksTheEntry)
{
    ClipboardEntry entry("x");
    entry.metaDirty = 0;
    // A null title on an entry without one changes nothing and leaves metaDirty unset.
    entry.setTitle(nullptr);
    EXPECT_EQ(entry.metaDirty, 0u);
    entry.setTitle("Notepad");
    EXPECT_EQ(entry.metaDirty, 1u);
    EXPECT_STREQ(entry.viewState->title.getValue(), "Notepad");
    entry.metaDirty = 0;
    // Setting the same title again is no change, so metaDirty stays 0.
    entry.setTitle("Notepad");
    EXPECT_EQ(entry.metaDirty, 0u);
}

TEST(ViewSnapshot, CompletenessByType)
{
    ClipboardFileListEntry files;
    files.addName("C:\\a");
    ViewSnapshot snapshot;
    files.makeViewSnapshot(snapshot, files.makeTypeViewRepairState());
    EXPECT_FALSE(snapshot.complete) << "a file list snapshot is never complete";

    ClipboardEntry large(std::string(70000, 'x').c_str());
    large.makeViewSnapshot(snapshot, large.makeTypeViewRepairState());
    EXPECT_TRUE(snapshot.complete);
    // winnerBytes is the full text length, not the length of the snippet.
    EXPECT_EQ(snapshot.winnerBytes, 70000);

    std::vector<uint32_t> pixels(300 * 100, 0xFF336699);
    ClipboardBitmapEntry bitmap(300, 100, pixels.data());
    bitmap.makeViewSnapshot(snapshot, bitmap.makeTypeViewRepairState());
    EXPECT_TRUE(snapshot.complete);
    // The thumbnail is copied before its alpha mode is changed, so the shared original stays as it
    // was.
    auto checkered = std::make_shared<ResidentThumbnail>(*bitmap.residentThumbnail);
    checkered->alphaMode = 1;
    bitmap.residentThumbnail = checkered;
    bitmap.makeViewSnapshot(snapshot, bitmap.makeTypeViewRepairState());
    EXPECT_FALSE(snapshot.complete) << "a plain thumbnail over a checkerboard";
}

TEST(ViewSnapshot, ReloadKeepsACompleteMatchingSnapshot)
{
    ClipboardEntry entry(std::string(70000, 'x').c_str());
    ViewSnapshot snapshot;
    // The repair state may be null.
    entry.makeViewSnapshot(snapshot, nullptr);
    ASSERT_TRUE(snapshot.complete);
    snapshot.displayLine = "kept label";
    snapshot.cacheChars = 10;
    // The entry reads the snapshot through snapshotSlot during finalizeCapture, so the slot is set
    // only around that call.
    entry.snapshotSlot = &snapshot;
    ASSERT_TRUE(entry.finalizeCapture(FinalizeReason::Reload, 0));
    entry.snapshotSlot = nullptr;
    EXPECT_TRUE(snapshot.applied);
    EXPECT_STREQ(entry.displayLine.getValue(), "kept label");

    // A snapshot of other content is not taken over.
    ViewSnapshot stale;
    entry.makeViewSnapshot(stale, nullptr);
    // Flipping the lowest bit of the hash is enough to make the snapshot differ from the content.
    stale.winnerHash ^= 1;
    stale.displayLine = "stale label";
    entry.snapshotSlot = &stale;
    ASSERT_TRUE(entry.finalizeCapture(FinalizeReason::Reload, 0));
    entry.snapshotSlot = nullptr;
    EXPECT_FALSE(stale.applied);
    EXPECT_NE(std::string(entry.displayLine.getValue()), "stale label");
}

TEST(Tooltips, TextNeedsOneWhenTheLabelDiffers)
{
    ClipboardEntry entry("short");
    // A text needs a tooltip only when its menu text differs from its text.
    entry.menuText = "short";
    EXPECT_FALSE(entry.needsTooltip());
    entry.menuText = "sho...";
    EXPECT_TRUE(entry.needsTooltip());

    ClipboardEntry large(std::string(70000, 'x').c_str());
    EXPECT_TRUE(large.needsTooltip()) << "its label is cut";

    RecordingFacetEngine engine;
    // With the recording engine reporting a rendered view slot, even a matching label needs a
    // tooltip.
    engine.renderedViewSlot = 2;
    entry.menuText = "short";
    EXPECT_TRUE(entry.needsTooltip()) << "a renderer shows one of its formats";
}

TEST(Tooltips, PicturesAgainstTheMenuPictureSize)
{
    std::vector<uint32_t> pixels(600 * 10, 0);
    ClipboardBitmapEntry plain(600, 10, pixels.data());
    // A plain bitmap entry 600 pixels wide needs a tooltip.
    EXPECT_TRUE(plain.needsTooltip());

    PersistedClipboardBitmapEntry persisted(600, 10, pixels.data());
    ShellValues& values = shellValues();
    // The global values are saved here and restored at the end, so other tests see them unchanged.
    const ShellValues saved = values;
    values.useGfxMenu = 0;
    EXPECT_TRUE(persisted.needsTooltip());
    values.useGfxMenu = 1;
    values.menuWidthGfx = 512;
    EXPECT_TRUE(persisted.needsTooltip());
    values.menuWidthGfx = 600;
    // Once the graphical menu is on and its width is 600, equal to the picture width, no tooltip
    // is needed.
    EXPECT_FALSE(persisted.needsTooltip());
    values = saved;
}
