/*
 * Checks how a clip preview steps between the views of an HTML entry, using renderers from the
 * renderer lab that the RenderEngineTest fixture configures. Each test sets renderer
 * configurations and provider offers, rebuilds the renderer registry, then shows a snapshot
 * preview and drives cycleView forwards and backwards. Views are identified by renderer id or, for
 * the entry's own view, by name. The tests assert which views are visited, that the title follows
 * the current row, and how the window is sized for a picture. The last test edits the entry's
 * stored format names under a live preview to see the stale row skipped.
 */
#include "cliphost/render/EngineEntries.h"
#include "cliphost/render/RendererLab.h"

#include "cliphost/preview/ClipPreview.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "wnd/theme/ThemeResolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

// One HTML facet, so renderers can rank the page by that format name.
const FacetList kHtmlPage = {{"HTML Format", "<b>bold words</b>"}};
const RECT kPreviewItem = {100, 100, 300, 120};

std::string currentViewName(const ClipPreview& preview)
{
    const PreviewViewRow* row = preview.viewList().currentRow();
    if (row == nullptr)
        return "<none>";
    return std::string(row->rendererId.isEmpty() ? row->name.getValueSafe() : row->rendererId.getValueSafe());
}

bool titleEndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The client rectangle starts at 0,0, so its right and bottom edges are the width and height.
SIZE previewClientSize(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

class ClipPreviewViewTest : public RenderEngineTest
{
protected:
    // R1 draws the page as a 400 x 200 picture, R2 shows any text as a text
    // of its own, R3 takes the page up but shows nothing.
    void offerRenderers()
    {
        LabRendererConfig picture = labRenderer(1, 1, 2);
        rankFormat(picture, "HTML Format", 0);
        giveBitmap(picture, 400, 200);
        LabRendererConfig prober = labRenderer(2, 1, 2);
        prober.probe = 1;
        giveText(prober, "what R2 makes of it");
        LabRendererConfig empty = labRenderer(3, 1, 2);
        rankFormat(empty, "HTML Format", 1);
        lab.setRenderer(1, picture);
        lab.setRenderer(2, prober);
        lab.setRenderer(3, empty);
        lab.offer(0, {1, 2, 3});
        // Renderers must be configured and offered before this rebuild, which is what makes them
        // visible to previews.
        rebuildRendererRegistry();
    }

    std::shared_ptr<ClipboardEntry> page()
    {
        // Hands the entry over to a shared_ptr, the form the preview takes, so the test can still
        // reach its viewState afterwards.
        return std::shared_ptr<ClipboardEntry>(textEntry("bold words", kHtmlPage).release());
    }
};

}

TEST_F(ClipPreviewViewTest, TabStepsThroughTheViewsThatShowSomethingAndWraps)
{
    offerRenderers();
    const std::shared_ptr<ClipboardEntry> entry = page();
    std::unique_ptr<ClipPreview> preview(
        showSnapshotPreview(entry, kPreviewItem, false, kThemeClassicSystem, false, false));
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->window(), nullptr);
    EXPECT_TRUE(titleEndsWith(preview->title().getValueSafe(), " (press TAB to see more)")) << preview->title().getValueSafe();

    // No view is listed twice, the chosen one included.
    const PreviewViewList& list = preview->viewList();
    for (int i = 0; i < list.count(); ++i) {
        for (int j = i + 1; j < list.count(); ++j)
            EXPECT_FALSE(list.rowAt(i)->equals(*list.rowAt(j))) << i << " " << j;
    }

    // Three views show something: the entry's own text, R1's picture and
    // R2's text; R3's is passed over.
    std::vector<std::string> seen = {currentViewName(*preview)};
    // Three forward steps from the first view must come back to it. With three distinct names in
    // between, exactly three views are being cycled.
    for (int i = 0; i < 3; ++i) {
        preview->cycleView(false);
        seen.push_back(currentViewName(*preview));
        EXPECT_STREQ(preview->title().getValueSafe(), list.currentRow()->label().getValueSafe());
    }
    EXPECT_EQ(seen[3], seen[0]);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.begin() + 3).size(), 3u);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).count(labGuidText(3)), 0u);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).count(labGuidText(1)), 1u);

    // Shift+TAB steps back; R3, tried once, is not asked again.
    const int r3Instances = lab.stats(3).instancesMade;
    preview->cycleView(true);
    EXPECT_EQ(currentViewName(*preview), seen[2]);
    preview->cycleView(true);
    EXPECT_EQ(currentViewName(*preview), seen[1]);
    for (int i = 0; i < 3; ++i)
        preview->cycleView(false);
    EXPECT_EQ(lab.stats(3).instancesMade, r3Instances);

    // On R1's picture the window holds the picture under the title band.
    while (currentViewName(*preview) != labGuidText(1))
        preview->cycleView(false);
    const PreviewMetrics margins = previewMetrics(preview->isSpacious());
    const SIZE client = previewClientSize(preview->window());
    // The height fits the 200-pixel picture, the title band and both vertical margins; a 20-pixel
    // title with 4-pixel margins gives 228. The width may exceed 400 plus the margins, since the
    // title may be wider.
    EXPECT_EQ(client.cy, 200 + preview->titleHeight() + 2 * margins.marginY);
    EXPECT_GE(client.cx, 400 + 2 * margins.marginX);
    EXPECT_EQ(preview->continuedIndex(), -1);
}

TEST_F(ClipPreviewViewTest, AnEntryWithOneViewHasNoTitleAndTabShowsNothing)
{
    // No renderers are offered here, so the entry has only its own view.
    const std::shared_ptr<ClipboardEntry> entry = page();
    std::unique_ptr<ClipPreview> shown(showSnapshotPreview(entry, kPreviewItem, false, kThemeClassicSystem, false, false));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->title().isEmpty());
    EXPECT_EQ(shown->titleHeight(), 0);
    // With the fifth argument set, a one-view entry gets no preview, and a null entry never gets
    // one.
    EXPECT_EQ(showSnapshotPreview(entry, kPreviewItem, false, kThemeClassicSystem, true, false), nullptr);
    EXPECT_EQ(showSnapshotPreview(nullptr, kPreviewItem, false, kThemeClassicSystem, false, false), nullptr);
}

TEST_F(ClipPreviewViewTest, AFormatRowWhoseNameNoLongerMatchesItsSlotIsSkipped)
{
    // R1 draws the page and becomes the entry's chosen view; R4 draws it
    // too, from the page's slot.
    for (int number : {1, 4}) {
        LabRendererConfig picture = labRenderer(number, 1, 2);
        // Ranks 1 and 4 for the same format; the test relies on R1's view being the chosen one.
        rankFormat(picture, "HTML Format", number);
        giveBitmap(picture, 40, 20);
        lab.setRenderer(number, picture);
    }
    lab.offer(0, {1, 4});
    rebuildRendererRegistry();
    const std::shared_ptr<ClipboardEntry> entry = page();
    std::unique_ptr<ClipPreview> preview(
        showSnapshotPreview(entry, kPreviewItem, false, kThemeClassicSystem, false, false));
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->viewList().count(), 3);
    const std::string chosen = currentViewName(*preview);
    ASSERT_NE(chosen, labGuidText(4));

    // The entry's formats changed under the preview: R4's slot holds
    // another format now.
    ASSERT_TRUE(entry->viewState);
    ASSERT_GE(entry->viewState->formatNames.size(), 2u);
    // Slot 1 is taken to hold the page's format, so renaming it makes R4's row stale.
    entry->viewState->formatNames[1] = "Rich Text Format";
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        preview->cycleView(false);
        seen.push_back(currentViewName(*preview));
    }
    // With R4 skipped only two views remain, so three steps from the chosen view visit it exactly
    // once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), labGuidText(4)), 0) << seen[0] << " " << seen[1];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), chosen), 1);
}
