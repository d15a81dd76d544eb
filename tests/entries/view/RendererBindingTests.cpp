/*
 * Tests RendererBindings, which hold one content binding and one row binding to a plug-in
 * renderer, each with a renderer, an instance, a release object, a source index and a name, plus a
 * probe for the row. Resetting or replacing a binding first sends its instance back through the
 * facet engine, recorded as "release", but only while the engine lists the renderer and an
 * instance exists; it then deletes the release object. RecordingFacetEngine keeps both events in
 * one calls list, so their order can be checked. rowMatches compares every stored row value. The
 * entry-level setters store a row identity and a normalized label, and destroying an entry
 * releases both bindings.
 */
#include "entries/RecordingFacetEngine.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/view/RendererBindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Renderer objects of a plug-in are opaque to the entry model: it compares
// and hands them back, never calls them, so distinct addresses stand in.
int rendererObjects[2];
int instanceObjects[2];
FormatRenderer* const kRenderer = reinterpret_cast<FormatRenderer*>(&rendererObjects[0]);
FormatRenderer* const kOtherRenderer = reinterpret_cast<FormatRenderer*>(&rendererObjects[1]);
RendererInstance* const kInstance = reinterpret_cast<RendererInstance*>(&instanceObjects[0]);
RendererInstance* const kOtherInstance = reinterpret_cast<RendererInstance*>(&instanceObjects[1]);

// Writes its deletion into the engine's record, so that the order against
// message 90 shows.
class RecordedRelease : public RendererReleaseObject
{
public:
    // The log is held by reference, so it must outlive this object; the engine's calls vector does
    // in every test here.
    RecordedRelease(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // Deletion is the only event recorded, so the log shows when a binding dropped its release
    // object.
    ~RecordedRelease() override { m_log.push_back("delete " + m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Each release object writes into the given engine's calls, next to that engine's own "release"
// entries.
std::unique_ptr<RendererReleaseObject> recordedRelease(RecordingFacetEngine& engine, const char* name)
{
    return std::make_unique<RecordedRelease>(engine.calls, name);
}

// A cleared binding holds nulls, an empty name and -1 as its source index.
void expectContentCleared(const RendererBindings& bindings)
{
    EXPECT_EQ(bindings.content().renderer, nullptr);
    EXPECT_EQ(bindings.content().instance, nullptr);
    EXPECT_EQ(bindings.content().release, nullptr);
    EXPECT_EQ(bindings.content().sourceIndex, -1);
    EXPECT_TRUE(bindings.content().name.isEmpty());
}

void expectRowCleared(const RendererBindings& bindings)
{
    EXPECT_EQ(bindings.row().renderer, nullptr);
    EXPECT_EQ(bindings.row().instance, nullptr);
    EXPECT_EQ(bindings.row().release, nullptr);
    EXPECT_EQ(bindings.row().sourceIndex, -1);
    // The row's probe is reset to -1 as well.
    EXPECT_EQ(bindings.row().probe, -1);
    EXPECT_TRUE(bindings.row().sourceName.isEmpty());
}

} // namespace

TEST(RendererBindings, ReleaseSendsMessage90OnlyWhileTheRendererIsListed)
{
    struct Case
    {
        const char* what;
        bool listed;
        RendererInstance* instance;
        std::vector<std::string> expected;
    };
    // Only the first case meets both conditions for a release; the other two still delete the
    // release object.
    const Case cases[] = {
        {"listed renderer with an instance", true, kInstance, {"release", "delete binding"}},
        {"renderer no provider lists any more", false, kInstance, {"delete binding"}},
        {"binding without an instance", true, nullptr, {"delete binding"}},
    };
    for (const Case& c : cases) {
        // Each case runs once for the content slot and once for the row slot, with the same
        // expectations.
        for (const bool row : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (row ? ", row binding" : ", content binding"));
            RecordingFacetEngine engine;
            if (c.listed)
                engine.listedRenderers.insert(kRenderer);
            RendererBindings bindings;
            if (row) {
                // Row arguments: source index 2, probe 1, source name "SVG".
                bindings.setRow(kRenderer, recordedRelease(engine, "binding"), c.instance, 2, 1, "SVG");
                bindings.resetRow();
            } else {
                bindings.setContent(kRenderer, recordedRelease(engine, "binding"), c.instance, 2, "SVG");
                bindings.resetContent();
            }
            // "release" must come before the deletion of the binding's release object.
            EXPECT_EQ(engine.calls, c.expected);
            if (!engine.released.empty()) {
                EXPECT_EQ(engine.released[0].first, kRenderer);
                // The engine receives the renderer together with the instance that was bound.
                EXPECT_EQ(engine.released[0].second, kInstance);
            }
            expectContentCleared(bindings);
            expectRowCleared(bindings);

            // Released once: a second reset finds nothing.
            engine.calls.clear();
            // A second reset finds no instance and no release object left, so nothing is recorded.
            bindings.resetAll();
            EXPECT_TRUE(engine.calls.empty());
        }
    }
}

TEST(RendererBindings, SettingABindingReleasesTheOldOneOfThatKindOnly)
{
    RecordingFacetEngine engine;
    engine.listedRenderers = {kRenderer, kOtherRenderer};
    RendererBindings bindings;
    bindings.setContent(kRenderer, recordedRelease(engine, "content 1"), kInstance, 0, "PNG");
    bindings.setRow(kRenderer, recordedRelease(engine, "row 1"), kInstance, 1, 0, "SVG");
    // Setting into empty slots releases nothing.
    EXPECT_TRUE(engine.calls.empty());

    bindings.setContent(kOtherRenderer, recordedRelease(engine, "content 2"), kOtherInstance, 3, "HTML Format");
    // Replacing the content binding releases and deletes only the old content; the row still
    // matches its first values.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"release", "delete content 1"}));
    EXPECT_EQ(bindings.content().renderer, kOtherRenderer);
    EXPECT_EQ(bindings.content().instance, kOtherInstance);
    EXPECT_EQ(bindings.content().sourceIndex, 3);
    EXPECT_STREQ(bindings.content().name.getValue(), "HTML Format");
    EXPECT_TRUE(bindings.rowMatches(kRenderer, kInstance, 1, 0, "SVG"));

    engine.calls.clear();
    bindings.resetAll();
    // resetAll handles the content binding before the row binding.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"release", "delete content 2", "release", "delete row 1"}));
    ASSERT_EQ(engine.released.size(), 3u);
    EXPECT_EQ(engine.released[1], std::make_pair(kOtherRenderer, kOtherInstance));
    EXPECT_EQ(engine.released[2], std::make_pair(kRenderer, kInstance));
}

TEST(RendererBindings, RowMatchesOnlyEveryValueOfARowHoldingAnInstance)
{
    RecordingFacetEngine engine;
    RendererBindings bindings;
    // No release object is needed for matching.
    bindings.setRow(kRenderer, nullptr, kInstance, 1, 0, "SVG");
    struct Case
    {
        const char* what;
        FormatRenderer* renderer;
        RendererInstance* instance;
        int sourceIndex;
        int probe;
        const char* sourceName;
        bool matches;
    };
    // The comparison is case-sensitive, and a null source name does not match the stored "SVG".
    const Case cases[] = {
        {"the same values", kRenderer, kInstance, 1, 0, "SVG", true},
        {"another source name", kRenderer, kInstance, 1, 0, "PNG", false},
        {"source name in another case", kRenderer, kInstance, 1, 0, "svg", false},
        {"no source name", kRenderer, kInstance, 1, 0, nullptr, false},
        {"another renderer", kOtherRenderer, kInstance, 1, 0, "SVG", false},
        {"another instance", kRenderer, kOtherInstance, 1, 0, "SVG", false},
        {"another source index", kRenderer, kInstance, 2, 0, "SVG", false},
        {"another probe", kRenderer, kInstance, 1, 1, "SVG", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bindings.rowMatches(c.renderer, c.instance, c.sourceIndex, c.probe, c.sourceName), c.matches)
            << c.what;

    // A null source name is the empty one.
    bindings.setRow(kRenderer, nullptr, kInstance, 1, 0, nullptr);
    EXPECT_TRUE(bindings.rowMatches(kRenderer, kInstance, 1, 0, nullptr));
    EXPECT_TRUE(bindings.rowMatches(kRenderer, kInstance, 1, 0, ""));

    // Without an instance nothing matches, not even the stored values.
    bindings.setRow(kRenderer, nullptr, nullptr, 1, 0, "SVG");
    EXPECT_FALSE(bindings.rowMatches(kRenderer, nullptr, 1, 0, "SVG"));
}

TEST(RendererBindings, SettingTheRowReleasesTheRowBindingAndOnlyTheResetFormRebuilds)
{
    // Both setters run against the same setup; only the reset form marks the entry and builds a
    // new view.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "setRendererRowAndReset" : "setRendererRow");
        RecordingFacetEngine engine;
        engine.listedRenderers.insert(kRenderer);
        ClipboardEntry entry("some text");
        entry.rendererBindings.setContent(kRenderer, recordedRelease(engine, "content"), kInstance, 0, "SVG");
        entry.rendererBindings.setRow(kRenderer, recordedRelease(engine, "row"), kOtherInstance, 0, 1, "SVG");
        entry.viewCacheDirty = false;
        entry.metaDirty = false;
        const std::shared_ptr<ResidentViewState> view = entry.viewState;
        engine.calls.clear();

        if (reset)
            entry.setRendererRowAndReset("{renderer}", 0, 1, "SVG", "\tA picture\r\nof a cat");
        else
            entry.setRendererRow("{renderer}", 0, 1, "SVG", "\tA picture\r\nof a cat");
        // Only the old row binding is released and deleted; the content binding stays bound.
        EXPECT_EQ(engine.calls, (std::vector<std::string>{"release", "delete row"}));
        ASSERT_EQ(engine.released.size(), 1u);
        EXPECT_EQ(engine.released[0].second, kOtherInstance);
        EXPECT_EQ(entry.rendererBindings.content().instance, kInstance);
        // The binding is cleared, while the entry's own row fields keep the identity just set.
        expectRowCleared(entry.rendererBindings);
        EXPECT_STREQ(entry.rendererRowRenderer.getValue(), "{renderer}");
        EXPECT_EQ(entry.rendererRowSourceIndex, 0);
        EXPECT_EQ(entry.rendererRowProbe, 1);
        EXPECT_STREQ(entry.rendererRowSourceName.getValue(), "SVG");
        EXPECT_STREQ(entry.rendererRowLabel.getValue(), "A picture  of a cat");
        EXPECT_TRUE(entry.hasRendererRow());
        EXPECT_EQ(entry.viewCacheDirty, reset);
        EXPECT_EQ(entry.metaDirty, reset);
        // The plain setter leaves the old view in place, so viewText still shows the entry text.
        EXPECT_EQ(entry.viewState == view, !reset);
        // A text entry with a complete row shows the row's label once its
        // view is rebuilt.
        EXPECT_STREQ(entry.viewText().getValue(), reset ? "A picture  of a cat" : "some text");
    }

    // Null texts count as empty; the label of nothing is "<empty>".
    ClipboardEntry entry("some text");
    // Null texts are accepted; the empty renderer name makes hasRendererRow false.
    entry.setRendererRow(nullptr, 0, 1, nullptr, nullptr);
    EXPECT_TRUE(entry.rendererRowRenderer.isEmpty());
    EXPECT_TRUE(entry.rendererRowSourceName.isEmpty());
    EXPECT_STREQ(entry.rendererRowLabel.getValue(), "<empty>");
    EXPECT_FALSE(entry.hasRendererRow());
}

TEST(RendererBindings, DestroyingTheEntryReleasesBothBindings)
{
    RecordingFacetEngine engine;
    engine.listedRenderers.insert(kRenderer);
    {
        ClipboardEntry entry("some text");
        entry.rendererBindings.setContent(kRenderer, recordedRelease(engine, "content"), kInstance, 0, "SVG");
        entry.rendererBindings.setRow(kOtherRenderer, recordedRelease(engine, "row"), kOtherInstance, 0, 1, "SVG");
        // The setup calls are cleared so that only the destruction is recorded.
        engine.calls.clear();
    }
    // The row's renderer is listed by no provider: its instance is not sent back.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"invalidateEntryRenderers", "release", "delete content",
                                                      "delete row"}));
    ASSERT_EQ(engine.released.size(), 1u);
    EXPECT_EQ(engine.released[0], std::make_pair(kRenderer, kInstance));
}

TEST(RendererBindings, TheBuiltInEngineReleasesThroughTheEntry)
{
    // This test uses a local log instead of an engine, since the built-in facetEngine() does the
    // invalidating.
    std::vector<std::string> log;
    ClipboardEntry entry("some text");
    entry.rendererBindings.setContent(kRenderer, std::make_unique<RecordedRelease>(log, "content"), kInstance, 0,
                                      "SVG");
    entry.rendererBindings.setRow(kRenderer, std::make_unique<RecordedRelease>(log, "row"), kInstance, 0, 1, "SVG");

    // It lists no renderer, so only the release objects go.
    facetEngine().invalidateEntryRenderers(&entry);
    EXPECT_EQ(log, (std::vector<std::string>{"delete content", "delete row"}));
    expectContentCleared(entry.rendererBindings);
    expectRowCleared(entry.rendererBindings);
    facetEngine().invalidateEntryRenderers(nullptr);
}
