#include "clipmon/DrivenMonitor.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/EntryFactory.h"
#include "entries/storage/StorageProviders.h"
#include "fixtures/StorageSetting.h"
#include "fixtures/clipmon/TestMonitors.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A clipboard-monitor plug-in that, on its first message of one code, runs
// an action of the test, as a plug-in does that opens a dialog with a
// message loop of its own; every message it receives while that runs is
// one the monitor sent from inside its running capture.
struct NestedLoopPlugin
{
    int code = 0;
    std::function<void()> action;
    bool ran = false;
    bool inside = false;
    std::vector<int> nestedCodes;
};

NestedLoopPlugin* g_nestedLoop = nullptr;

void runNestedLoop(TestMonitor*, int code)
{
    NestedLoopPlugin& plugin = *g_nestedLoop;
    if (plugin.inside) {
        plugin.nestedCodes.push_back(code);
        return;
    }
    if (plugin.ran || code != plugin.code)
        return;
    plugin.ran = true;
    plugin.inside = true;
    plugin.action();
    plugin.inside = false;
}

// Delivers the listener's pending clipboard update through a nested loop.
bool deliverClipboardUpdate(HWND listener)
{
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < 5000) {
        if (PeekMessageW(&message, listener, WM_CLIPBOARDUPDATE, WM_CLIPBOARDUPDATE, PM_REMOVE)) {
            DispatchMessageW(&message);
            return true;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_POSTMESSAGE);
    }
    return false;
}

const char kNestedCaptureFormat[] = "Quibo Nested Capture Format";

class NestedCaptureTest : public DrivenMonitorTest
{
protected:
    void SetUp() override
    {
        DrivenMonitorTest::SetUp();
        m_plugin.monitor.onCall = runNestedLoop;
        g_nestedLoop = &m_nested;
    }
    void TearDown() override
    {
        g_nestedLoop = nullptr;
        DrivenMonitorTest::TearDown();
    }

    RegisteredMonitor m_plugin;
    NestedLoopPlugin m_nested;
};

}

// The capture tells the plug-ins that it kept sensitive text out after it
// closed the clipboard; another program copies meanwhile. That change is
// captured once the capture that was running has ended.
TEST_F(NestedCaptureTest, AChangeDuringACaptureIsCapturedOnceItEnds)
{
    bool delivered = false;
    m_nested.code = TestMonitor::NOT_RECORDED;
    m_nested.action = [&] {
        m_writer.writeText("copied meanwhile");
        delivered = deliverClipboardUpdate(m_monitor->listenerWindow());
    };
    copyText("password=hunter2");
    ASSERT_TRUE(m_nested.ran);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(m_nested.nestedCodes, std::vector<int>{}) << "no capture ran inside the other";
    EXPECT_EQ(texts(), std::vector<std::string>{"copied meanwhile"});
    EXPECT_FALSE(m_monitor->sensitiveClipboardMark().valid);
    EXPECT_EQ(m_monitor->currentEntryId(), m_monitor->entryAt(0)->id);
}

// The retry and the deferred-work timers fire while the capture holds the
// clipboard open and asks a plug-in about the text: neither opens the
// clipboard under the capture nor repairs an entry during it.
TEST_F(NestedCaptureTest, TimersFiringDuringACaptureWaitForIt)
{
    StorageSetting storage(StorageMode::Permanent, m_folder.path());
    std::string large;
    for (int line = 0; large.size() < 70000; ++line)
        large += "line " + std::to_string(line) + " of a large text\r\n";
    ClipboardEntry written(large.c_str());
    written.commitToHistory();
    ASSERT_TRUE(DeleteFileA((std::string(written.folderPath.getValueSafe()) + "\\SNIPPET").c_str()));
    std::shared_ptr<ClipboardEntry> stale(createEntryOfType(TextEntryType));
    ASSERT_TRUE(stale->loadFromFolder(written.folderPath.getValue()));
    m_monitor->insertEntryShared(stale, 0, true);
    ASSERT_TRUE(stale->needsCacheRepair());

    int deferredDelay = 0;
    HWND openedBy = nullptr;
    m_nested.code = TestMonitor::ASK_TEXT;
    m_nested.action = [&] {
        m_driven->fire(DrivenMonitor::kCaptureRetryTimer);
        openedBy = GetOpenClipboardWindow();
        deferredDelay = m_driven->fire(DrivenMonitor::kDeferredWorkTimer);
        EXPECT_TRUE(stale->needsCacheRepair()) << "repaired during the capture";
    };
    copy({textItem("with its format"), bytesItem(registeredFormat(kNestedCaptureFormat), {1, 2, 3})});
    ASSERT_TRUE(m_nested.ran);
    EXPECT_EQ(m_nested.nestedCodes, std::vector<int>{}) << "no capture ran inside the other";
    EXPECT_EQ(openedBy, m_monitor->listenerWindow()) << "the clipboard stays open for the capture";
    EXPECT_EQ(deferredDelay, 5000) << "the deferred work waits";
    ASSERT_EQ(m_monitor->entryCount(), 2);
    EXPECT_EQ(entryText(0), "with its format");
    const std::shared_ptr<FacetState> facets = m_monitor->entryAt(0)->facetState;
    ASSERT_TRUE(facets);
    ASSERT_EQ(facets->count(), 2);
    const FacetRecord& format = *facets->record(facets->winner() == 0 ? 1 : 0);
    EXPECT_STREQ(format.name.getValueSafe(), kNestedCaptureFormat);
    EXPECT_EQ(format.type, FacetPayload) << "read from the open clipboard";
    EXPECT_EQ(format.bytes, 3u);
}
