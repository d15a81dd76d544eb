/*
 * Tests the facet context that the host hands a facet-menu provider. Each test lists an entry with
 * listed, opens a QuiboFacetContextHost on one of its slots through contextFor, and calls it as a
 * plug-in would, through dispatchCall with a fallback result that shows when a code goes
 * unanswered. The lab renderer set up by offerDrawingRenderer ranks formats and draws bitmaps. Its
 * statistics show when the format list is built, when an item is drawn and when an instance goes
 * back. The payload diagnostics installed in SetUp record each content read with the request it
 * was made under.
 */
#include "cliphost/render/EngineEntries.h"
#include "cliphost/render/RendererLab.h"

#include "cliphost/QuiboContentAccess.h"
#include "cliphost/facetmenu/FacetProviderTarget.h"
#include "cliphost/facetmenu/svc_QuiboFacetMenuProvider.h"
#include "cliphost/menus/PluginMenus.h"
#include "cliphost/facetmenu/QuiboFacetContextHost.h"
#include "cliphost/render/RendererInterfaces.h"
#include "entries/diagnostics/PayloadDiagnostics.h"
#include "wnd/menu/MenuModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the lab renderer draws into the left half of its rectangle.
constexpr uint32_t kLabDrawnPixel = 0xFFC82828;
// The colour of the entries' own bitmaps, different from kLabDrawnPixel, so a pixel read shows
// whether the entry or the renderer supplied it.
constexpr uint32_t kBitmapPixel = 0xFF336699;

// A 2 × 2 32-bpp bottom-up DIB of one colour, as "CF_DIB" holds it.
std::string dibBytes(uint32_t pixel)
{
    // Value-initialised, so every field not set below, such as biSizeImage and the palette counts,
    // is zero.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = 2;
    // A positive height is what makes the DIB bottom-up.
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // The header comes first; a 32-bpp BI_RGB DIB has no colour table here, so the pixel data
    // follows at once.
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof(header));
    // 2 × 2 gives four pixels of four bytes each, so the string ends up sizeof(header) + 16 bytes
    // long.
    for (int i = 0; i < 4; ++i)
        bytes.append(reinterpret_cast<const char*>(&pixel), sizeof(pixel));
    return bytes;
}

// A provider of kind 3 asks as requester 2, for the facet menus.
ContentRequest providerRequest(const char* name)
{
    // Purpose 2 and the FacetMenu surface are what ContentReadsAreCountedUnderTheProvidersRequest
    // later finds in the diagnostics records.
    ContentRequest request = makeContentRequest(2, ContentSurface::FacetMenu);
    // snprintf cuts a long name to the label's size and always leaves it terminated.
    std::snprintf(request.label, sizeof(request.label), "%s", name);
    return request;
}

// The codes as a plug-in calls them.
int intCode(Dispatchable* context, int code)
{
    // dispatchCall hands back the fallback when the context does not handle the code (see the
    // check with code 100 below), so -100 marks an unanswered code instead of a plausible 0.
    return dispatchCall(context, code, -100);
}
int intCodeAt(Dispatchable* context, int code, int index)
{
    return dispatchCall(context, code, -100, index);
}
void* pointerCode(Dispatchable* context, int code)
{
    // The fallback is the non-null pointer 1, so a handled code that answers null can be told
    // apart from an unhandled one.
    return dispatchCall(context, code, reinterpret_cast<void*>(1));
}
void* pointerCodeAt(Dispatchable* context, int code, int index)
{
    return dispatchCall(context, code, reinterpret_cast<void*>(1), index);
}
std::string textOf(const void* text)
{
    // Maps a null answer to "<null>" so it can be compared as a string; building a std::string
    // from a null char pointer is undefined.
    return text != nullptr ? static_cast<const char*>(text) : "<null>";
}
QuiboContentAccess* accessOf(void* pointer)
{
    // The answer is converted back to Dispatchable* first, and only then cast down, so the cast to
    // QuiboContentAccess applies whatever base offset the class has.
    return static_cast<QuiboContentAccess*>(static_cast<Dispatchable*>(pointer));
}
uint32_t pixelOf(QuiboContentAccess* content, int x, int y)
{
    // A width of -1 means GET_WIDTH went unanswered.
    const int width = dispatchCall(content, QuiboContentAccess::GET_WIDTH, -1);
    const auto* pixels =
        static_cast<const uint32_t*>(dispatchCall(content, QuiboContentAccess::GET_PIXELS, (const void*)nullptr));
    // Rows are width pixels long, so on an 8-wide bitmap pixel (7, 3) is index 3 × 8 + 7 = 31;
    // without pixels it returns a value no test expects.
    return pixels != nullptr ? pixels[static_cast<size_t>(y) * width + x] : 0xDEADBEEF;
}

class FacetContextTest : public RenderEngineTest
{
protected:
    void SetUp() override
    {
        RenderEngineTest::SetUp();
        // Installed after the engine's own SetUp and removed before its TearDown, so every read
        // the tests make is recorded into this fixture's m_diagnostics while it exists.
        setPayloadDiagnostics(&m_diagnostics);
    }
    void TearDown() override
    {
        setPayloadDiagnostics(nullptr);
        RenderEngineTest::TearDown();
    }

    // The entry as the history holds it: shared, in memory, each change a
    // new publication.
    std::shared_ptr<ClipboardEntry> listed(std::unique_ptr<ClipboardEntry> entry)
    {
        // The shared pointer is made first, so the context hosts and the test hold the same entry,
        // and an edit through it (setTextFromEdit) is seen by the contexts.
        std::shared_ptr<ClipboardEntry> shared(std::move(entry));
        listInMemory(*shared);
        return shared;
    }
    std::unique_ptr<QuiboFacetContextHost> contextFor(const std::shared_ptr<ClipboardEntry>& entry, int slot,
                                                      int origin = FacetMenuTray)
    {
        // The desktop window is the owner that GET_OWNER_WINDOW must give back, and the "Facet
        // Tools" request is the one the diagnostics records must carry.
        return std::make_unique<QuiboFacetContextHost>(entry, slot, origin, GetDesktopWindow(),
                                                       providerRequest("Facet Tools"));
    }
    // -1 when the entry has no view state, which is also the slot passed for an entry-less
    // context.
    static int winner(const ClipboardEntry& entry) { return entry.viewState ? entry.viewState->winner : -1; }
    std::vector<std::string> formatNames(Dispatchable* context)
    {
        std::vector<std::string> names;
        // The count is asked first; it is this ask that builds the format list, so the names are
        // read from a list already built.
        const int count = intCode(context, QuiboFacetContext::GET_FORMAT_COUNT);
        for (int i = 0; i < count; ++i)
            names.push_back(textOf(pointerCodeAt(context, QuiboFacetContext::GET_FORMAT_NAME_AT, i)));
        return names;
    }
    // Lab renderer 1 of provider 0 ranks the formats and draws an 8 × 4
    // bitmap for previews only (the menu's own rows do not use it); code 80
    // answers canRender.
    void offerDrawingRenderer(const std::vector<const char*>& formats, int canRender = 1)
    {
        LabRendererConfig config = labRenderer(1, 1, PreviewViewKind);
        for (const char* format : formats)
            rankFormat(config, format, 0);
        giveBitmap(config, 8, 4);
        // The cases in ARendererDrawsWhenItsAnswerAsks trace what each value of canRender does to
        // listing and instancing.
        config.canRender = canRender;
        lab.setRenderer(1, config);
        lab.offer(0, {1});
    }

    PayloadDiagnostics m_diagnostics;
};

// The origin and slot a context is opened with, and the kind, main format name and format list it
// must report.
struct OriginCase
{
    int origin;
    int slot;
    int kind;
    const char* name;
    std::vector<std::string> formats;
};

} // namespace

TEST_F(FacetContextTest, EachOriginDescribesItsSlotAndListsItsFormats)
{
    // The renderer draws text and HTML but not CF_DIB, so CF_DIB is listed only when it is the
    // facet's own slot (the last case).
    offerDrawingRenderer({"CF_UNICODETEXT", "HTML Format"});
    const auto entry =
        listed(textEntry("hello", {{"HTML Format", "<b>hello</b>"}, {"CF_DIB", dibBytes(kBitmapPixel)}}));
    // Slot 0, the text, is the winner, so origins 0 and 1 describe the text slot.
    ASSERT_EQ(winner(*entry), 0);
    // Origins 0 and 1 list every slot a renderer draws; origin 2 only its
    // facet's slot, which without a renderer offers its own bitmap.
    const OriginCase cases[] = {
        {FacetMenuTray, 0, 0, "CF_UNICODETEXT", {"CF_UNICODETEXT", "HTML Format"}},
        {FacetMenuManageEntry, 0, 0, "CF_UNICODETEXT", {"CF_UNICODETEXT", "HTML Format"}},
        {FacetMenuManageFacet, 1, 4, "HTML Format", {"HTML Format"}},
        {FacetMenuManageFacet, 2, 1, "CF_DIB", {"CF_DIB"}},
    };
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << ", slot " << c.slot);
        // A new context per case, so no format list carries over from one origin to the next.
        const auto context = contextFor(entry, c.slot, c.origin);
        EXPECT_EQ(intCode(context.get(), QuiboFacetContext::GET_ORIGIN), c.origin);
        EXPECT_EQ(pointerCode(context.get(), QuiboFacetContext::GET_OWNER_WINDOW),
                  static_cast<void*>(GetDesktopWindow()));
        EXPECT_EQ(intCode(context.get(), QuiboFacetContext::GET_KIND), c.kind);
        EXPECT_EQ(textOf(pointerCode(context.get(), QuiboFacetContext::GET_FORMAT_NAME)), c.name);
        EXPECT_EQ(formatNames(context.get()), c.formats);
    }
    // Code 100 is not handled, so dispatchCall returns the -7 passed as fallback; the temporary
    // context is destroyed at the end of the statement.
    EXPECT_EQ(dispatchCall(contextFor(entry, 0).get(), 100, -7), -7) << "an unknown code is not handled";
}

TEST_F(FacetContextTest, ABitmapEntryWithoutRenderersOffersExactlyItsOwnBitmap)
{
    // A 3 × 2 bitmap entry with no renderer offered, so its own CF_DIB is the only format.
    const auto entry = listed(bitmapEntry(3, 2, kBitmapPixel));
    const auto context = contextFor(entry, winner(*entry));
    // Kind 1 is what a bitmap winner reports here, as for the CF_DIB slot in the origin cases.
    EXPECT_EQ(intCode(context.get(), QuiboFacetContext::GET_KIND), 1);
    ASSERT_EQ(formatNames(context.get()), std::vector<std::string>{"CF_DIB"});
    EXPECT_EQ(intCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_ALPHA_AT, 0), 0);
    QuiboContentAccess* bitmap = accessOf(pointerCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_CONTENT_AT, 0));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(dispatchCall(bitmap, QuiboContentAccess::GET_FORM, -1), QuiboContentAccess::FORM_BITMAP);
    EXPECT_EQ(dispatchCall(bitmap, QuiboContentAccess::GET_WIDTH, -1), 3);
    EXPECT_EQ(dispatchCall(bitmap, QuiboContentAccess::GET_HEIGHT, -1), 2);
    // Pixel (2, 1) is the last one, index 1 × 3 + 2 = 5.
    EXPECT_EQ(pixelOf(bitmap, 2, 1), kBitmapPixel);
}

// What code 80's answer must lead to: whether the format is listed, and how many renderer
// instances exist once the list is built.
struct DrawingCase
{
    int canRender;
    bool listed;
    int instancesWhenListed;
};

TEST_F(FacetContextTest, ARendererDrawsWhenItsAnswerAsksAndNoEarlierThanTheContentIsWanted)
{
    // 2 lists the format and makes nothing until its content is asked for;
    // any other nonzero answer measures at once; 0 and 3 pass.
    const DrawingCase cases[] = {{2, true, 0}, {1, true, 1}, {5, true, 1}, {0, false, 0}, {3, false, 0}};
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 80 answers " << c.canRender);
        // Clears the lab's renderers and statistics, so each case counts from zero.
        lab.reset();
        offerDrawingRenderer({"CF_UNICODETEXT"}, c.canRender);
        const auto entry = listed(textEntry("hello"));
        const auto context = contextFor(entry, winner(*entry));
        ASSERT_EQ(intCode(context.get(), QuiboFacetContext::GET_FORMAT_COUNT), c.listed ? 1 : 0);
        // Answer 2 lists without making an instance, while 1 and 5 make and measure one when the
        // count is asked.
        EXPECT_EQ(lab.stats(1).instancesMade, c.instancesWhenListed);
        EXPECT_EQ(lab.stats(1).draws, 0);
        if (!c.listed)
            continue;
        EXPECT_EQ(textOf(pointerCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_NAME_AT, 0)), "CF_UNICODETEXT");
        EXPECT_EQ(lab.stats(1).draws, 0) << "a name is answered without drawing";

        QuiboContentAccess* bitmap =
            accessOf(pointerCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_CONTENT_AT, 0));
        ASSERT_NE(bitmap, nullptr);
        // Asking for the content is what draws, once, whichever answer listed the format.
        EXPECT_EQ(lab.stats(1).draws, 1);
        EXPECT_EQ(dispatchCall(bitmap, QuiboContentAccess::GET_WIDTH, -1), 8);
        EXPECT_EQ(dispatchCall(bitmap, QuiboContentAccess::GET_HEIGHT, -1), 4);
        EXPECT_EQ(pixelOf(bitmap, 0, 0), kLabDrawnPixel);
        // The lab draws only the left half, so (7, 3) on the right keeps the zero the bitmap
        // started with.
        EXPECT_EQ(pixelOf(bitmap, 7, 3), 0u) << "drawn on a zeroed bitmap";
        EXPECT_EQ(lab.liveInstances(), 0) << "the instance goes back once drawn";

        // A second ask gives back the same bitmap without drawing again.
        EXPECT_EQ(pointerCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_CONTENT_AT, 0), bitmap);
        EXPECT_EQ(intCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_ALPHA_AT, 0), 0);
        EXPECT_EQ(lab.stats(1).draws, 1) << "an item is drawn once";
    }
}

TEST_F(FacetContextTest, AnItemWhoseRendererDrawsWithAlphaSaysSo)
{
    LabRendererConfig config = labRenderer(1, 1, PreviewViewKind);
    rankFormat(config, "CF_UNICODETEXT", 0);
    giveBitmap(config, 2, 2);
    // Setting capability bit 4 is what makes GET_FORMAT_ALPHA_AT answer 1 below.
    config.capabilities |= 4;
    lab.setRenderer(1, config);
    lab.offer(0, {1});
    const auto entry = listed(textEntry("hello"));
    const auto context = contextFor(entry, winner(*entry));
    EXPECT_EQ(intCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_ALPHA_AT, 0), 1);
    EXPECT_EQ(lab.stats(1).draws, 1) << "the alpha is answered for a prepared item";
}

TEST_F(FacetContextTest, AMeasuredInstanceNeverDrawnGoesBackWithTheFormatList)
{
    offerDrawingRenderer({"CF_UNICODETEXT"});
    const auto entry = listed(textEntry("hello"));
    const auto context = contextFor(entry, winner(*entry));
    ASSERT_EQ(intCode(context.get(), QuiboFacetContext::GET_FORMAT_COUNT), 1);
    // With canRender 1 the count made and measured one instance, which stays live until the list
    // is dropped.
    EXPECT_EQ(lab.liveInstances(), 1);
    context->dropFormatList();
    EXPECT_EQ(lab.liveInstances(), 0);
    EXPECT_EQ(intCode(context.get(), QuiboFacetContext::GET_FORMAT_COUNT), 1) << "built again on next use";
    // One instance for the first list and one for the list rebuilt by the count after
    // dropFormatList.
    EXPECT_EQ(lab.stats(1).instancesMade, 2);
}

TEST_F(FacetContextTest, ContentIsNullFromTheFirstAskAfterAnEditOn)
{
    const auto entry = listed(textEntry("hello"));
    // This context reads the content before the edit; askedAfter is opened before it too but first
    // asks afterwards.
    const auto readBefore = contextFor(entry, winner(*entry));
    QuiboContentAccess* before = accessOf(pointerCode(readBefore.get(), QuiboFacetContext::GET_CONTENT));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(textOf(dispatchCall(before, QuiboContentAccess::GET_TEXT, (const char*)nullptr)), "hello");
    const auto askedAfter = contextFor(entry, winner(*entry));

    // The edit must change contentRevision, and the null answers below rest on that.
    const uint64_t revision = entry->contentRevision;
    entry->setTextFromEdit("changed");
    ASSERT_NE(entry->contentRevision, revision);

    // Asked twice, to show the null persists rather than answering only the first ask.
    EXPECT_EQ(pointerCode(askedAfter.get(), QuiboFacetContext::GET_CONTENT), nullptr);
    EXPECT_EQ(pointerCode(askedAfter.get(), QuiboFacetContext::GET_CONTENT), nullptr);
    // The context that read before the edit keeps giving its snapshot, which still reads "hello".
    EXPECT_EQ(pointerCode(readBefore.get(), QuiboFacetContext::GET_CONTENT), before)
        << "content read before the edit is the snapshot the plug-in holds";
    EXPECT_EQ(textOf(dispatchCall(before, QuiboContentAccess::GET_TEXT, (const char*)nullptr)), "hello");
}

TEST_F(FacetContextTest, ContentReadsAreCountedUnderTheProvidersRequest)
{
    const auto entry = listed(textEntry("hello"));
    const auto context = contextFor(entry, winner(*entry));
    ASSERT_NE(pointerCode(context.get(), QuiboFacetContext::GET_CONTENT), nullptr);
    bool found = false;
    // Only this entry's records are checked, as others may be in the diagnostics.
    for (const PayloadReferenceRecord& record : m_diagnostics.referenceRecords()) {
        if (record.entryId != entry->id)
            continue;
        found = true;
        EXPECT_EQ(record.request.purpose, 2u);
        EXPECT_EQ(record.request.surface, static_cast<uint32_t>(ContentSurface::FacetMenu));
        EXPECT_STREQ(record.request.label, "Facet Tools");
    }
    EXPECT_TRUE(found);
}

TEST_F(FacetContextTest, AFileListsContentIsItsNames)
{
    // No renderer is offered, so nothing can be listed for the file list (count 0 below).
    const auto entry = listed(fileListEntry({"C:\\one.txt", "C:\\two.txt"}));
    const auto context = contextFor(entry, winner(*entry));
    EXPECT_EQ(intCode(context.get(), QuiboFacetContext::GET_KIND), 2);
    EXPECT_EQ(textOf(pointerCode(context.get(), QuiboFacetContext::GET_FORMAT_NAME)), "CF_HDROP");
    QuiboContentAccess* names = accessOf(pointerCode(context.get(), QuiboFacetContext::GET_CONTENT));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(dispatchCall(names, QuiboContentAccess::GET_FORM, -1), QuiboContentAccess::FORM_TEXT);
    // The content is the text that viewText gives for the file list.
    EXPECT_EQ(textOf(dispatchCall(names, QuiboContentAccess::GET_TEXT, (const char*)nullptr)),
              entry->viewText().getValueSafe());
    EXPECT_EQ(intCode(context.get(), QuiboFacetContext::GET_FORMAT_COUNT), 0);
}

struct SlotKindCase
{
    int slot;
    int kind;
};

TEST_F(FacetContextTest, ABitmapFormatIsABitmapOnlyWhenItGivesPixels)
{
    // CF_DIBV5 holds bytes that are not a DIB; CF_DIB holds a real one.
    const auto entry = listed(textEntry(
        "hello", {{"CF_DIBV5", "no pixels here"}, {"CF_DIB", dibBytes(kBitmapPixel)}, {"HTML Format", "<i>"}}));
    // Slot 0 is the text (kind 0), slot 1 the CF_DIBV5 without pixels (kind 4), slot 2 the real
    // CF_DIB (kind 1), slot 3 the HTML (kind 4).
    const SlotKindCase cases[] = {{0, 0}, {1, 4}, {2, 1}, {3, 4}};
    for (const SlotKindCase& c : cases) {
        const auto context = contextFor(entry, c.slot, FacetMenuManageFacet);
        EXPECT_EQ(intCode(context.get(), QuiboFacetContext::GET_KIND), c.kind) << "slot " << c.slot;
        // Asked a second time, so an answer kept from the first ask must match it.
        EXPECT_EQ(intCode(context.get(), QuiboFacetContext::GET_KIND), c.kind) << "slot " << c.slot << ", again";
    }
    // A null entry with slot -1 reports kind 4 as well.
    EXPECT_EQ(intCode(contextFor(nullptr, -1).get(), QuiboFacetContext::GET_KIND), 4) << "no entry, no view";
}

TEST_F(FacetContextTest, IndexesOutsideTheListGiveNothing)
{
    offerDrawingRenderer({"CF_UNICODETEXT"});
    const auto entry = listed(textEntry("hello"));
    const auto context = contextFor(entry, winner(*entry));
    ASSERT_EQ(intCode(context.get(), QuiboFacetContext::GET_FORMAT_COUNT), 1);
    // -1 is before the list, 1 just past its one item, 1000 far past it.
    for (int index : {-1, 1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(pointerCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_NAME_AT, index), nullptr);
        EXPECT_EQ(pointerCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_CONTENT_AT, index), nullptr);
        EXPECT_EQ(intCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_ALPHA_AT, index), 0);
    }
    // None of the out-of-range asks drew anything.
    EXPECT_EQ(lab.stats(1).draws, 0);
}

TEST_F(FacetContextTest, AnotherThreadIsRefusedAndReadsNothing)
{
    offerDrawingRenderer({"CF_UNICODETEXT"});
    const auto entry = listed(textEntry("hello"));
    const auto context = contextFor(entry, winner(*entry));
    // Each result starts at a value different from what the refused thread must give, so the
    // checks show each call was made and answered.
    int origin = 0;
    int count = -1;
    void* content = reinterpret_cast<void*>(1);
    void* name = reinterpret_cast<void*>(1);
    // join() returns only after the thread's writes to these locals are complete, so the checks
    // below read them safely.
    std::thread([&] {
        origin = intCode(context.get(), QuiboFacetContext::GET_ORIGIN);
        count = intCode(context.get(), QuiboFacetContext::GET_FORMAT_COUNT);
        content = pointerCode(context.get(), QuiboFacetContext::GET_CONTENT);
        name = pointerCode(context.get(), QuiboFacetContext::GET_FORMAT_NAME);
    }).join();
    EXPECT_EQ(origin, -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(content, nullptr);
    EXPECT_EQ(name, nullptr);
    // A refused count does not build the list, so no instance was made.
    EXPECT_EQ(lab.stats(1).instancesMade, 0);
    EXPECT_NE(pointerCode(context.get(), QuiboFacetContext::GET_CONTENT), nullptr) << "the UI thread still reads";
}

TEST_F(FacetContextTest, AFormatWhoseRendererIsNoLongerOfferedIsNotDrawn)
{
    for (int canRender : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "code 80 answers " << canRender);
        offerDrawingRenderer({"CF_UNICODETEXT"}, canRender);
        const auto entry = listed(textEntry("hello"));
        const auto context = contextFor(entry, winner(*entry));
        ASSERT_EQ(intCode(context.get(), QuiboFacetContext::GET_FORMAT_COUNT), 1);
        // After the list is built, reset takes the renderer out of the offer, so the listed
        // format's renderer is no longer there to draw.
        lab.reset();
        EXPECT_EQ(pointerCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_CONTENT_AT, 0), nullptr);
        EXPECT_EQ(lab.stats(1).draws, 0);
        EXPECT_EQ(lab.stats(1).instancesReleased, 0) << "a renderer no longer offered gets no code 90";
    }
}

TEST_F(FacetContextTest, ATextWinnerFallsBackToRenderersThatAcceptItsText)
{
    // The renderer refuses "CF_UNICODETEXT" by name but accepts the text
    // itself; its probe answer decides as code 80 would.
    LabRendererConfig config = labRenderer(1, 1, PreviewViewKind);
    // The probe answer 2 acts as code 80's 2 would: the format is listed but no instance is made
    // until the content is asked for (instancesMade 0 below).
    config.probe = 2;
    // Text starting with "{" is accepted, so the JSON text is listed and "plain words" is not.
    std::snprintf(config.probePrefix, sizeof(config.probePrefix), "{");
    giveBitmap(config, 3, 3);
    lab.setRenderer(1, config);
    lab.offer(0, {1});
    const auto entry = listed(textEntry("{\"json\": true}"));
    const auto context = contextFor(entry, winner(*entry));
    ASSERT_EQ(formatNames(context.get()), std::vector<std::string>{"CF_UNICODETEXT"});
    EXPECT_EQ(lab.stats(1).instancesMade, 0);
    QuiboContentAccess* bitmap = accessOf(pointerCodeAt(context.get(), QuiboFacetContext::GET_FORMAT_CONTENT_AT, 0));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(dispatchCall(bitmap, QuiboContentAccess::GET_WIDTH, -1), 3);
    EXPECT_EQ(std::string(lab.stats(1).text), "{\"json\": true}") << "drawn over the slot's content";

    // Text without the prefix is refused by the probe, so nothing is listed.
    const auto other = listed(textEntry("plain words"));
    EXPECT_EQ(intCode(contextFor(other, winner(*other)).get(), QuiboFacetContext::GET_FORMAT_COUNT), 0);
}

TEST_F(FacetContextTest, AChoiceDropsTheProvidersFormatList)
{
    offerDrawingRenderer({"CF_UNICODETEXT"});
    const auto entry = listed(textEntry("hello"));
    // A target with no provider still owns its context, so its choice can be checked for what it
    // drops.
    FacetProviderTarget target(nullptr, contextFor(entry, winner(*entry), FacetMenuManageEntry));
    ASSERT_EQ(intCode(&target.context(), QuiboFacetContext::GET_FORMAT_COUNT), 1);
    EXPECT_EQ(lab.liveInstances(), 1);
    // A choice gives back the list and with it the instance the count measured.
    target.itemChosen(3);
    EXPECT_EQ(lab.liveInstances(), 0) << "the measured instance went with the list";
}

namespace {

// A provider in the test program whose choice closes the plug-in menus, as
// one that opens the program's popup does.
class MenuClosingProvider : public Dispatchable
{
public:
    int dispatch(int code, void*, void**, int) override
    {
        // Only the choice is handled; every other code answers 0.
        if (code != svc_QuiboFacetMenuProvider::ITEM_CHOSEN)
            return 0;
        ++chosen;
        // Closing the menus from inside the choice is what the test below relies on to end the
        // target while its own command runs.
        closePluginMenus();
        return 1;
    }
    int chosen = 0;
};

} // namespace

TEST_F(FacetContextTest, AChoiceThatClosesTheMenusEndsWithItsTarget)
{
    offerDrawingRenderer({"CF_UNICODETEXT"});
    const auto entry = listed(textEntry("hello"));
    MenuClosingProvider provider;
    // Starts with no plug-in menu targets, so the count of 0 at the end reflects this target
    // alone.
    closePluginMenus();
    // The test never deletes the target; registering hands it to the plug-in menus, and closing
    // them ends it with its context.
    auto* target = new FacetProviderTarget(&provider, contextFor(entry, winner(*entry), FacetMenuManageEntry));
    registerMenuTarget(target);
    MenuModel model;
    QuiboMenuHandlerI* handler = addTopLevelMenuHandler(target, &model);
    ASSERT_NE(handler, nullptr);
    // Its item becomes the first plug-in menu command, the one dispatched below.
    handler->appendItem(0, 5, "Close");
    ASSERT_EQ(intCode(&target->context(), QuiboFacetContext::GET_FORMAT_COUNT), 1);

    // The command runs the provider's choice, which closes the menus and so ends the target during
    // dispatch.
    EXPECT_EQ(dispatchPluginMenuCommand(kFirstPluginMenuCommand), 1);
    EXPECT_EQ(provider.chosen, 1);
    EXPECT_EQ(pluginMenuTargetCount(), 0);
    EXPECT_EQ(lab.liveInstances(), 0) << "the context went with its target";
}
