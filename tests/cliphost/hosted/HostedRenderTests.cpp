#include "cliphost/hosted/HostedRun.h"
#include "cliphost/render/EntryRendererViews.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "cliphost/render/RendererLab.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HostedRenderTest : public RenderEngineTest
{
protected:
    // A renderer that labels every text by probing it.
    void offerLabeller(const char* label)
    {
        LabRendererConfig config = labRenderer(1);
        config.probe = 1;
        giveText(config, label);
        lab.setRenderer(1, config);
        lab.offer(0, {1});
        rebuildRendererRegistry();
    }

    ScratchFolder m_root;
};

TEST_F(HostedRenderTest, HostedEntriesAreLabelledByRenderersWhichGetTheirInstancesBackAtShutdown)
{
    offerLabeller("Lab label");
    HostedRun run(m_root.path() + "\\", 2);
    HostedCollection* collection = run.open("Rendered");
    ASSERT_EQ(run.publishTexts(collection, {"plain words"}), 1);
    EXPECT_EQ(run.labels(collection), std::vector<std::string>{"Lab label"});
    // The preview of a menu item shows the entry through the renderer,
    // whose instance stays bound to the entry.
    auto* handle = static_cast<HostedEntryHandle*>(collection->getPublishedEntry(0));
    ClipboardEntry* entry = HostedEntryRecord::entry(run.manager().findEntryRecord(handle));
    ASSERT_NE(entry, nullptr);
    const EntryViewRendering view = renderEntryViewText(entry, kChosenView, nullptr, nullptr, nullptr);
    EXPECT_TRUE(view.hasText);
    ASSERT_GT(lab.liveInstances(), 0);
    // As the host shuts down while the plug-ins are loaded.
    run.manager().releaseRendererBindings();
    EXPECT_EQ(lab.liveInstances(), 0);
    run.manager().close();
    EXPECT_EQ(lab.liveInstances(), 0);
}

}
