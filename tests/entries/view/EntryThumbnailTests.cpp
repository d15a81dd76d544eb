/*
 * Tests how an entry's resident thumbnail feeds its view state and its dirty flags.
 * setResidentThumbnail stores the thumbnail, marks both viewCacheDirty and metaDirty, and rebuilds
 * the view; thumbCached and the view's hasThumbnail follow whether the thumbnail is shown. The
 * AndReset form also releases the row renderer binding through the recording facet engine and
 * leaves the content binding. dropRendererThumbnail removes a renderer-made thumbnail only, while
 * views built earlier still hold the old one. cachedThumbPixels copies the view thumbnail's pixels
 * once, and building a new view discards that copy.
 */
#include "entries/EntryTestSupport.h"
#include "entries/RecordingFacetEngine.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "fixtures/PixelPattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The renderer and the two instances are addresses of distinct ints; the code under test only
// compares them and passes them to the engine.
int thumbnailRendererObject;
int thumbnailInstanceObjects[2];
FormatRenderer* const kThumbnailRenderer = reinterpret_cast<FormatRenderer*>(&thumbnailRendererObject);
RendererInstance* const kContentInstance = reinterpret_cast<RendererInstance*>(&thumbnailInstanceObjects[0]);
RendererInstance* const kRowInstance = reinterpret_cast<RendererInstance*>(&thumbnailInstanceObjects[1]);

// Both flags are cleared before each action, so the later checks see only what that action set.
void clearDirtyFlags(ClipboardEntry& entry)
{
    entry.viewCacheDirty = false;
    entry.metaDirty = false;
}

} // namespace

TEST(EntryThumbnails, SetResidentThumbnailShowsItAndMarksTheEntry)
{
    struct Case
    {
        const char* what;
        bool withPixels;
        bool shown;
    };
    // Without pixels the thumbnail is stored but neither thumbCached nor the view shows it.
    const Case cases[] = {{"shown thumbnail", true, true}, {"thumbnail without pixels", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipboardEntry entry("text");
        clearDirtyFlags(entry);
        GraphicalThumbnail thumbnail = smallThumbnail(true);
        if (!c.withPixels)
            thumbnail.pixels = MemBlock();
        entry.setResidentThumbnail(thumbnail);
        EXPECT_EQ(entry.thumbCached, c.shown);
        EXPECT_TRUE(entry.viewCacheDirty);
        EXPECT_TRUE(entry.metaDirty);
        ASSERT_TRUE(entry.residentThumbnail);
        EXPECT_EQ(entry.residentThumbnail->isShown(), c.shown);
        // The alpha mode and renderer name come from smallThumbnail; the setter keeps them
        // unchanged.
        EXPECT_EQ(entry.residentThumbnail->alphaMode, ThumbnailBlended);
        EXPECT_STREQ(entry.residentThumbnail->rendererName.getValue(), "{renderer}");
        // The view is rebuilt around it.
        EXPECT_EQ(entry.viewThumbnail(), entry.residentThumbnail);
        EXPECT_EQ(entry.viewState->hasThumbnail, c.shown);
    }
}

TEST(EntryThumbnails, SetResidentThumbnailAndResetReleasesTheRowBindingOnly)
{
    RecordingFacetEngine engine;
    engine.listedRenderers.insert(kThumbnailRenderer);
    ClipboardEntry entry("text");
    // The arguments are renderer, release object (none here), instance, source index and format
    // name; setRow also takes a probe before the name.
    entry.rendererBindings.setContent(kThumbnailRenderer, nullptr, kContentInstance, 0, "SVG");
    entry.rendererBindings.setRow(kThumbnailRenderer, nullptr, kRowInstance, 0, 1, "SVG");
    clearDirtyFlags(entry);

    // A plain setter leaves both bindings.
    entry.setResidentThumbnail(smallThumbnail(true));
    EXPECT_TRUE(engine.released.empty());

    clearDirtyFlags(entry);
    // Keeping the old view lets the test prove that the reset form builds a new one.
    const std::shared_ptr<ResidentViewState> view = entry.viewState;
    entry.setResidentThumbnailAndReset(smallThumbnail(false));
    // Exactly one release is recorded, for the row instance only.
    ASSERT_EQ(engine.released.size(), 1u);
    EXPECT_EQ(engine.released[0].second, kRowInstance);
    EXPECT_EQ(entry.rendererBindings.row().instance, nullptr);
    EXPECT_EQ(entry.rendererBindings.content().instance, kContentInstance);
    EXPECT_TRUE(entry.thumbCached);
    EXPECT_TRUE(entry.viewCacheDirty);
    EXPECT_TRUE(entry.metaDirty);
    EXPECT_NE(entry.viewState, view);
    EXPECT_TRUE(entry.residentThumbnail->isPlain());
    EXPECT_EQ(entry.viewThumbnail(), entry.residentThumbnail);
}

TEST(EntryThumbnails, OnlyARendererMadeThumbnailIsDroppedOrHandedOut)
{
    for (const bool rendererMade : {false, true}) {
        SCOPED_TRACE(rendererMade ? "renderer-made thumbnail" : "plain thumbnail");
        ClipboardEntry entry("text");
        entry.setResidentThumbnail(smallThumbnail(rendererMade));
        clearDirtyFlags(entry);
        const std::shared_ptr<ResidentThumbnail> before = entry.residentThumbnail;
        // rendererThumbnail hands out the resident thumbnail only when a renderer made it.
        EXPECT_EQ(entry.rendererThumbnail(), rendererMade ? before : nullptr);

        entry.dropRendererThumbnail();
        // A renderer-made thumbnail is replaced by one without pixels and marks both flags; a
        // plain one is left as it was with its flags untouched.
        EXPECT_EQ(entry.residentThumbnail == before, !rendererMade);
        EXPECT_EQ(entry.residentThumbnail->hasPixels(), !rendererMade);
        EXPECT_EQ(entry.rendererThumbnail(), nullptr);
        EXPECT_EQ(entry.thumbCached, !rendererMade);
        EXPECT_EQ(entry.viewCacheDirty, rendererMade);
        EXPECT_EQ(entry.metaDirty, rendererMade);
        // The view still shows the thumbnail until the caller rebuilds it;
        // its holders keep it intact.
        EXPECT_EQ(entry.viewThumbnail(), before);
        EXPECT_TRUE(before->isShown());
    }
}

TEST(EntryThumbnails, CachedThumbPixelsCopyTheViewThumbnailUntilTheNextView)
{
    const std::vector<uint32_t> pixels = pixelPattern(3, 2, 7);
    ClipboardBitmapEntry bitmap(3, 2, pixels.data());
    const MemBlock* cached = bitmap.cachedThumbPixels();
    ASSERT_NE(cached, nullptr);
    // 3 by 2 pixels of 4 bytes each give 24 bytes, the length compared next.
    ASSERT_EQ(cached->getSize(), 3 * 2 * 4);
    EXPECT_EQ(std::memcmp(cached->getMemory(), pixels.data(), 24), 0);
    // A copy, made once.
    EXPECT_NE(cached->getMemory(), static_cast<const void*>(bitmap.viewThumbnail()->pixels.data()));
    const void* memory = cached->getMemory();
    // A second request returns the same memory instead of copying again.
    EXPECT_EQ(bitmap.cachedThumbPixels()->getMemory(), memory);

    // A new view drops it; the next request copies the new view's pixels.
    const std::vector<uint32_t> other = pixelPattern(3, 2, 8);
    bitmap.setPixels(other.data());
    // setPixels builds a new view, which empties the cached copy.
    EXPECT_EQ(bitmap.thumbPixelCache.getSize(), 0);
    cached = bitmap.cachedThumbPixels();
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(std::memcmp(cached->getMemory(), other.data(), 24), 0);
    // rebuildView alone empties the cache as well.
    bitmap.rebuildView();
    EXPECT_EQ(bitmap.thumbPixelCache.getSize(), 0);

    // Without a shown thumbnail there is nothing to copy.
    ClipboardBitmapEntry empty;
    EXPECT_EQ(empty.cachedThumbPixels(), nullptr);
    // A default thumbnail that is given only 16 bytes of pixels yields no copy either.
    GraphicalThumbnail sideless;
    sideless.pixels = MemBlock(16);
    bitmap.setResidentThumbnail(sideless);
    EXPECT_EQ(bitmap.cachedThumbPixels(), nullptr);
}
