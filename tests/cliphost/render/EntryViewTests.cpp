/*
 * Tests how the render engine labels, thumbnails and previews clipboard entries using lab
 * renderers. Each test configures lab renderers, offers them through provider 0 and rebuilds the
 * registry before making the entry, because the checks expect the result to be present as soon as
 * the entry exists. Role-0 renderers are consulted ahead of role-1 ones whatever the offer order.
 * Results are read back through the entry's stored row, its thumbnail, renderEntryViewText and the
 * lab's per-renderer stats.
 */
#include "cliphost/render/EngineEntries.h"
#include "cliphost/render/RendererLab.h"

#include "cliphost/render/EntryRendererViews.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "cliphost/render/RendererInterfaces.h"
#include "cliphost/render/ViewRows.h"
#include "entries/classes/ClipboardFileListEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One facet gives a text entry with "HTML Format" in slot 1, behind the main text.
const FacetList kHtmlFacet = {{"HTML Format", "<b>bold words</b>"}};

// A renderer of "HTML Format" for the views given.
LabRendererConfig htmlRenderer(int number, int role = 1, int kinds = 3)
{
    // Rank 0 for the facet lets the renderer match it by name, which the first test sees as
    // MatchByName.
    LabRendererConfig config = labRenderer(number, role, kinds);
    rankFormat(config, "HTML Format", 0);
    return config;
}

// A renderer accepting any text by probe.
LabRendererConfig textProber(int number, const char* label)
{
    LabRendererConfig config = labRenderer(number);
    config.probe = 1;
    giveText(config, label);
    return config;
}

// Every field must be at its empty value; a result with zero size but some text, for instance,
// does not count as empty.
bool isEmpty(const EntryViewRendering& view)
{
    return !view.showMainContent && !view.showThumbnail && view.instance == nullptr && view.width == 0 &&
           view.height == 0 && !view.hasText && view.text.isEmpty();
}

class EntryViewTest : public RenderEngineTest
{
};

} // namespace

TEST_F(EntryViewTest, ATextEntryTakesTheFirstRenderersTextAsItsLabel)
{
    LabRendererConfig config = htmlRenderer(1);
    // The tab in the renderer's text becomes a space in the stored label, as the check against
    // "Bold words in a label" shows.
    giveText(config, "Bold words\tin a label");
    lab.setRenderer(1, config);
    lab.offer(0, {1});
    rebuildRendererRegistry();
    std::unique_ptr<ClipboardEntry> entry = textEntry("bold words", kHtmlFacet);
    // The row records the renderer, slot 1 (the facet), a name match and the facet's format name.
    EXPECT_EQ(entry->rendererRowRenderer.getValueSafe(), labGuidText(1));
    EXPECT_EQ(entry->rendererRowSourceIndex, 1);
    EXPECT_EQ(entry->rendererRowProbe, MatchByName);
    EXPECT_STREQ(entry->rendererRowSourceName.getValueSafe(), "HTML Format");
    EXPECT_STREQ(entry->rendererRowLabel.getValueSafe(), "Bold words in a label");
    EXPECT_STREQ(entry->viewText().getValueSafe(), "Bold words in a label");
    EXPECT_EQ(entry->rendererThumbnail(), nullptr);
    // The renderer read the facet; the instance went back once labelled.
    EXPECT_EQ(lab.stats(1).form, 4);
    EXPECT_STREQ(lab.stats(1).formatName, "HTML Format");
    EXPECT_EQ(lab.liveInstances(), 0);

    // computeEntryFacets gives 1 for an entry and 0 for null, and reports through outcome that a
    // renderer result was stored.
    FacetComputation outcome;
    EXPECT_EQ(computeEntryFacets(entry.get(), &outcome), 1);
    EXPECT_TRUE(outcome.rendererResultStored);
    EXPECT_EQ(computeEntryFacets(nullptr, &outcome), 0);
}

TEST_F(EntryViewTest, ATextEntryGetsAThumbnailWhenTheFirstRendererGivesOnlyAPicture)
{
    LabRendererConfig picture = htmlRenderer(1, 0);
    giveBitmap(picture, 400, 200);
    LabRendererConfig text = htmlRenderer(2, 1);
    giveText(text, "text label");
    lab.setRenderer(1, picture);
    lab.setRenderer(2, text);
    // Offered as 2 then 1, yet renderer 1, of role 0, is consulted first. It gives only a picture,
    // so the entry gets no label, and renderer 2 never makes an instance.
    lab.offer(0, {2, 1});
    rebuildRendererRegistry();
    std::unique_ptr<ClipboardEntry> entry = textEntry("bold words", kHtmlFacet);
    EXPECT_TRUE(entry->rendererRowLabel.isEmpty());
    const std::shared_ptr<ResidentThumbnail> thumbnail = entry->rendererThumbnail();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->rendererName.getValueSafe(), labGuidText(1));
    EXPECT_EQ(thumbnail->sourceKind, 2);
    EXPECT_EQ(thumbnail->sourceIndex, 1);
    EXPECT_EQ(thumbnail->probe, 1);
    EXPECT_STREQ(thumbnail->sourceName.getValueSafe(), "HTML Format");
    // Worked size: the 400x200 picture is reduced to 128 high, so the scale 128/200 gives 256x128,
    // while sourceWidth keeps the original 400.
    EXPECT_EQ(thumbnail->width, 256);
    EXPECT_EQ(thumbnail->height, 128);
    EXPECT_EQ(thumbnail->sourceWidth, 400);
    EXPECT_TRUE(entry->viewState->hasThumbnail);
    EXPECT_EQ(lab.stats(2).instancesMade, 0);

    // The preview shows the thumbnail's renderer again, from a fresh
    // instance bound to the entry.
    const EntryViewRendering view = renderEntryViewText(entry.get(), kChosenView, nullptr, nullptr, nullptr);
    ASSERT_NE(view.instance, nullptr);
    EXPECT_EQ(view.width, 400);
    EXPECT_EQ(view.height, 200);
    // A second call returns the same bound instance, and the renderer was asked canRender only
    // once across both calls.
    EXPECT_EQ(renderEntryViewText(entry.get(), kChosenView, nullptr, nullptr, nullptr).instance, view.instance);
    EXPECT_EQ(lab.stats(1).canRenderAsked, 1);
}

TEST_F(EntryViewTest, ADisabledRendererStopsLabellingAfterTheNextChange)
{
    lab.setRenderer(1, textProber(1, "Probed label"));
    lab.offer(0, {1});
    rebuildRendererRegistry();
    std::unique_ptr<ClipboardEntry> entry = textEntry("first words");
    EXPECT_STREQ(entry->viewText().getValueSafe(), "Probed label");
    EXPECT_EQ(entry->rendererRowProbe, MatchByProbe);

    // The third argument disables renderer 1. The entry keeps its old label until its content
    // changes.
    applyRendererSettings(1, "", labGuidText(1).c_str());
    EXPECT_STREQ(entry->viewText().getValueSafe(), "Probed label");
    entry->setText("second words");
    EXPECT_FALSE(entry->hasRendererRow());
    EXPECT_STREQ(entry->viewText().getValueSafe(), "second words");

    // Empty settings enable the renderer again, so the next change labels the entry once more.
    applyRendererSettings(1, "", "");
    entry->setText("third words");
    EXPECT_STREQ(entry->viewText().getValueSafe(), "Probed label");
}

TEST_F(EntryViewTest, AFileListOffersItsViewTextToTheRenderersOfItsMainSlot)
{
    LabRendererConfig config = labRenderer(1, 1, 1);
    rankFormat(config, "CF_HDROP", 0);
    giveBitmap(config, 64, 32);
    lab.setRenderer(1, config);
    lab.offer(0, {1});
    rebuildRendererRegistry();
    std::unique_ptr<ClipboardEntry> entry = fileListEntry({"C:\\Lab\\one.txt", "C:\\Lab\\two.txt"});
    FacetComputation outcome;
    // The renderer of the file list received form 0 text equal to the entry's view text, with its
    // length, under "CF_HDROP". The result was kept as a thumbnail.
    EXPECT_EQ(computeEntryFacets(entry.get(), &outcome), 1);
    EXPECT_TRUE(outcome.rendererResultStored);
    EXPECT_TRUE(outcome.viewChanged);
    const LabRendererStats seen = lab.stats(1);
    EXPECT_EQ(seen.form, 0);
    EXPECT_STREQ(seen.text, entry->viewText().getValueSafe());
    EXPECT_EQ(seen.size, entry->viewText().len());
    EXPECT_STREQ(seen.formatName, "CF_HDROP");
    ASSERT_TRUE(entry->rendererThumbnail());
    EXPECT_EQ(entry->rendererThumbnail()->sourceKind, 1);
    // The instance only drew the thumbnail.
    EXPECT_EQ(lab.liveInstances(), 0);
}

TEST_F(EntryViewTest, ABitmapsThumbnailComesFromTheFirstRendererThatCanBeRasterised)
{
    LabRendererConfig other = labRenderer(1, 0, 1);
    rankFormat(other, "CF_BITMAP", 0);
    giveBitmap(other, 30, 30);
    // Kind 2 keeps renderer 1 from being rasterised even though it is offered first, so renderer 1
    // never draws and the thumbnail comes from renderer 2.
    other.bitmapKind = 2;
    LabRendererConfig drawing = labRenderer(2, 1, 1);
    rankFormat(drawing, "CF_BITMAP", 0);
    giveBitmap(drawing, 30, 20);
    lab.setRenderer(1, other);
    lab.setRenderer(2, drawing);
    lab.offer(0, {1, 2});
    rebuildRendererRegistry();
    std::unique_ptr<ClipboardEntry> entry = bitmapEntry(6, 4);
    FacetComputation outcome;
    computeEntryFacets(entry.get(), &outcome);
    EXPECT_TRUE(outcome.rendererResultStored);
    ASSERT_TRUE(entry->rendererThumbnail());
    EXPECT_EQ(entry->rendererThumbnail()->rendererName.getValueSafe(), labGuidText(2));
    EXPECT_EQ(lab.stats(1).draws, 0);
    // Both read the pixels of the entry.
    EXPECT_EQ(lab.stats(1).form, 1);
    // Width 6 is the entry's own bitmap width, which reaches renderer 2 together with its pixels.
    EXPECT_EQ(lab.stats(2).width, 6);
    EXPECT_TRUE(lab.stats(2).pixelsPresent);

    // Without renderers the entry goes back to its own thumbnail.
    lab.offer(0, {});
    // outcome is reused. Once the offer is cleared, the stored result goes away and viewChanged
    // reports the switch back.
    computeEntryFacets(entry.get(), &outcome);
    EXPECT_FALSE(outcome.rendererResultStored);
    EXPECT_TRUE(outcome.viewChanged);
    EXPECT_EQ(entry->rendererThumbnail(), nullptr);
}

TEST_F(EntryViewTest, AStaleContentReferenceGivesTheEmptyResultForEveryRendererView)
{
    LabRendererConfig config = labRenderer(1, 1, 2);
    rankFormat(config, "CF_UNICODETEXT", 0);
    rankFormat(config, "HTML Format", 0);
    config.probe = 1;
    giveText(config, "previewed");
    lab.setRenderer(1, config);
    lab.offer(0, {1});
    rebuildRendererRegistry();
    std::unique_ptr<ClipboardEntry> entry = textEntry("old words", kHtmlFacet);
    // listInMemory makes the later setText a new publication, which is what turns old.ref stale.
    listInMemory(*entry);
    ContentResult old;
    entry->getContent(old, makeContentRequest(ContentPurpose::View, ContentSurface::Preview));
    ASSERT_EQ(old.status, ContentOk);
    std::vector<FacetDescriptor> rows;
    listEntryViewRows(entry.get(), PreviewViewKind, rows);
    ASSERT_FALSE(rows.empty());
    const std::string guid = labGuidText(1);

    // With the reference current, the renderer's views are there.
    EntryViewRendering chosen = renderEntryViewText(entry.get(), kChosenView, nullptr, &old.ref, nullptr);
    EXPECT_TRUE(chosen.hasText);
    EXPECT_STREQ(chosen.text.getValueSafe(), "previewed");
    EXPECT_TRUE(renderEntryViewText(entry.get(), 1, nullptr, &old.ref, nullptr).instance == nullptr);
    // A view can be picked by renderer GUID or by a listed row as well as by index.
    EXPECT_TRUE(renderEntryViewText(entry.get(), kMainPayloadView, guid.c_str(), &old.ref, nullptr).hasText);
    EXPECT_TRUE(renderEntryViewText(entry.get(), kMainPayloadView, nullptr, &old.ref, &rows[0]).hasText);
    // The main payload of a text entry is its own text.
    EXPECT_TRUE(isEmpty(renderEntryViewText(entry.get(), kMainPayloadView, nullptr, &old.ref, nullptr)));

    entry->setText("new words");
    // After the change, every way of asking with the old reference (index, GUID or row) must give
    // the empty result.
    for (int index : {kChosenView, kMainPayloadView, 0, 1}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(isEmpty(renderEntryViewText(entry.get(), index, nullptr, &old.ref, nullptr)));
        EXPECT_TRUE(isEmpty(renderEntryViewText(entry.get(), index, guid.c_str(), &old.ref, nullptr)));
        EXPECT_TRUE(isEmpty(renderEntryViewText(entry.get(), index, nullptr, &old.ref, &rows[0])));
    }
    // Without a reference, the chosen view still renders after the change.
    EXPECT_FALSE(isEmpty(renderEntryViewText(entry.get(), kChosenView, nullptr, nullptr, nullptr)));
}

TEST_F(EntryViewTest, TheFirstRenderedSlotIsThatOfTheFirstPreviewRowWithARenderer)
{
    std::unique_ptr<ClipboardEntry> entry = textEntry("words", kHtmlFacet);
    // Before any registry is built, the answer is -1 both for the entry and for null.
    EXPECT_EQ(firstRenderedViewSlot(entry.get()), -1);
    EXPECT_EQ(firstRenderedViewSlot(nullptr), -1);
    lab.setRenderer(1, htmlRenderer(1, 1, 2));
    lab.offer(0, {1});
    rebuildRendererRegistry();
    // Slot 1 is the HTML facet, which is the format this renderer ranks.
    EXPECT_EQ(firstRenderedViewSlot(entry.get()), 1);
    applyRendererSettings(1, "", labGuidText(1).c_str());
    // Disabling the renderer takes the slot away again.
    EXPECT_EQ(firstRenderedViewSlot(entry.get()), -1);
}

TEST_F(EntryViewTest, ASavedRendererRowIsConfirmedOnlyByItsRenderer)
{
    lab.setRenderer(1, textProber(1, "Fresh label"));
    lab.offer(0, {1});
    rebuildRendererRegistry();
    std::unique_ptr<ClipboardEntry> entry = textEntry("loaded words");
    // Restoring asks the renderer again. A probe row is confirmed and relabelled with the
    // renderer's current text, and no instance is left live afterwards.
    entry->setRendererRow(labGuidText(1).c_str(), 0, MatchByProbe, "CF_UNICODETEXT", "");
    EXPECT_TRUE(restoreSavedRendererView(entry.get()));
    EXPECT_STREQ(entry->rendererRowLabel.getValueSafe(), "Fresh label");
    EXPECT_EQ(lab.liveInstances(), 0);

    // A name match fails here because textProber ranks no format names. After the offer is
    // withdrawn, even the probe row fails.
    entry->setRendererRow(labGuidText(1).c_str(), 0, MatchByName, "CF_UNICODETEXT", "");
    EXPECT_FALSE(restoreSavedRendererView(entry.get()));
    lab.offer(0, {});
    entry->setRendererRow(labGuidText(1).c_str(), 0, MatchByProbe, "CF_UNICODETEXT", "");
    EXPECT_FALSE(restoreSavedRendererView(entry.get()));
}

TEST_F(EntryViewTest, WithoutRenderersEveryEntryKeepsItsOwnView)
{
    // One entry of each kind. With no renderers offered, each must keep the row that
    // entryMainViewRow gives and have no rendered slot.
    for (auto& entry : {textEntry("words", kHtmlFacet), bitmapEntry(3, 3), fileListEntry({"C:\\a.txt"}),
                        genericEntry("Lab Format", "bytes")}) {
        FacetComputation outcome;
        EXPECT_EQ(computeEntryFacets(entry.get(), &outcome), 1);
        EXPECT_FALSE(outcome.rendererResultStored);
        FacetDescriptor row;
        EXPECT_EQ(refreshEntryView(entry.get(), true, row), 1);
        const FacetDescriptor own = entryMainViewRow(entry.get());
        EXPECT_EQ(row.matchSource, own.matchSource);
        EXPECT_STREQ(row.rendererGuid.getValueSafe(), own.rendererGuid.getValueSafe());
        EXPECT_EQ(firstRenderedViewSlot(entry.get()), -1);
    }
}

TEST_F(EntryViewTest, RenderersThatThrowArePassedOverAndTheNextOneLabels)
{
    // Ahead of the labeller by role: one throwing while ranking, one while
    // making its instance, one whose instance throws for its text.
    LabRendererConfig ranking = htmlRenderer(1, 0);
    ranking.throwOn = 50;
    LabRendererConfig making = htmlRenderer(2, 0);
    making.throwOn = 70;
    LabRendererConfig texting = htmlRenderer(3, 0);
    giveText(texting, "never");
    texting.instanceThrowOn = 20;
    LabRendererConfig labeller = htmlRenderer(4, 1);
    giveText(labeller, "Fourth label");
    // The nested conditional maps lab numbers 1 to 4 onto the four configs in order.
    for (int i = 1; i <= 4; ++i)
        lab.setRenderer(i, i == 1 ? ranking : i == 2 ? making : i == 3 ? texting : labeller);
    lab.offer(0, {1, 2, 3, 4});
    rebuildRendererRegistry();
    std::unique_ptr<ClipboardEntry> entry = textEntry("bold words", kHtmlFacet);
    // Despite three renderers throwing at different stages, renderer 4 still labels the entry.
    EXPECT_STREQ(entry->rendererRowLabel.getValueSafe(), "Fourth label");
    EXPECT_EQ(entry->rendererRowRenderer.getValueSafe(), labGuidText(4));
    // The instance that threw went back like any other.
    EXPECT_EQ(lab.stats(3).instancesMade, lab.stats(3).instancesReleased);
    EXPECT_EQ(lab.liveInstances(), 0);

    std::vector<FacetDescriptor> rows;
    listEntryViewRows(entry.get(), EntryViewKind, rows);
    // Four rows are listed, starting with R2 rather than R1.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_STREQ(rows[0].displayName.getValueSafe(), "R2");
}
