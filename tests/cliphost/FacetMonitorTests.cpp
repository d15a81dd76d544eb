#include "api/service/SvcEnum.h"
#include "cliphost/FacetMonitorCodes.h"
#include "cliphost/SnapshotFixture.h"
#include "clipboard/ClipboardFormatList.h"
#include "entries/classes/ClipboardEntry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The host, the history monitor and the probe as SnapshotTest has them,
// and the real monitor plug-in "facet_monitor.koc", which adds formats to
// every entry announced to it as the test plans.
class FacetMonitorTest : public SnapshotTest
{
protected:
    void SetUp() override
    {
        SnapshotTest::SetUp();
        if (HasFatalFailure())
            return;
        m_plugin = std::make_unique<TestPluginFolder>(std::vector<std::string>{"facet_monitor.koc"});
        ASSERT_EQ(m_plugin->loadedCount(), 1);
        m_control = static_cast<Dispatchable*>(SvcEnum(kFacetMonitorControlType).getNext());
        ASSERT_NE(m_control, nullptr);
    }
    void TearDown() override
    {
        m_control = nullptr;
        m_plugin.reset();
        SnapshotTest::TearDown();
    }

    void plan(const std::string& formats, int where, int finishes, int key = 0)
    {
        dispatchCallNoResult(m_control, FACET_MONITOR_PLAN, formats.c_str(), where, finishes, key);
    }
    std::string results() { return textOrNull(dispatchCall(m_control, FACET_MONITOR_RESULTS, "<none>")); }
    int announcements() { return dispatchCall(m_control, FACET_MONITOR_ANNOUNCEMENTS, -1); }
    DWORD addThread() { return static_cast<DWORD>(dispatchCall(m_control, FACET_MONITOR_ADD_THREAD, 0)); }

    // A text capture, as the clipboard would bring it: the plug-ins are
    // asked, the entry is added or promoted, and each monitor is told.
    ClipboardEntry* capture(const char* text)
    {
        ClipboardFormatList formats;
        formats.names.emplace_back("CF_UNICODETEXT");
        formats.mainIndex = 0;
        return m_monitor->captureText(text, formats, -1, 0, false);
    }

    static std::vector<std::string> facetNames(ClipboardEntry* entry)
    {
        std::vector<std::string> names;
        for (int i = 0; i < entry->facetCount(); ++i)
            names.push_back(textOrNull(entry->facetName(i)));
        return names;
    }
    static std::string facetBytes(ClipboardEntry* entry, int slot)
    {
        ContentResult result;
        entry->resolveFacetContent(result, slot, makeContentRequest(0, 0));
        if (result.status != ContentOk || result.ref.bytes() == nullptr)
            return "<status " + std::to_string(result.status) + ">";
        return std::string(static_cast<const char*>(result.ref.bytes()), static_cast<size_t>(result.ref.byteSize()));
    }

    std::unique_ptr<TestPluginFolder> m_plugin;
    Dispatchable* m_control = nullptr;
};

// Formats staged in the announcement, by name and by format id, on the UI
// thread or on the plug-in's own thread, join the entry when it commits.
TEST_F(FacetMonitorTest, FormatsAddedInTheAnnouncementLandOnTheEntry)
{
    const UINT registered = RegisterClipboardFormatA("Quibo Facet Test");
    for (int where : {0, 1}) {
        SCOPED_TRACE(where == 0 ? "UI thread" : "plug-in thread");
        m_monitor->removeAllEntries();
        plan("HTML Format=<b>hi</b>\n#" + std::to_string(registered) + "=raw\n#1=ansi", where, 1);
        ClipboardEntry* entry = capture(where == 0 ? "from the UI thread" : "from a worker");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(results(), "530=0 1040=0 1040=0 540=0");
        if (where == 1)
            EXPECT_NE(addThread(), GetCurrentThreadId());
        else
            EXPECT_EQ(addThread(), GetCurrentThreadId());
        EXPECT_EQ(facetNames(entry),
                  (std::vector<std::string>{"CF_UNICODETEXT", "HTML Format", "Quibo Facet Test", "CF_TEXT"}));
        EXPECT_EQ(facetBytes(entry, 1), "<b>hi</b>");
        EXPECT_EQ(facetBytes(entry, 2), "raw");
        EXPECT_EQ(host().facetSessions().bytesInUse(), 0u);
        EXPECT_EQ(host().facetSessions().captureSessionCount(), 0);
    }
}

// What is not committed by the end of the announcement goes with its
// session, and the budget it held returns.
TEST_F(FacetMonitorTest, UncommittedFormatsVanishAndTheirBytesReturn)
{
    plan("HTML Format=<i>lost</i>", 1, 0);
    ClipboardEntry* entry = capture("never committed");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(results(), "530=0");
    EXPECT_EQ(entry->facetCount(), 0);
    EXPECT_EQ(host().facetSessions().bytesInUse(), 0u);
    EXPECT_EQ(m_diagnostics.counts().removalReasons[FacetRecordCaptureClosed], 1u);
    EXPECT_TRUE(m_diagnostics.payloadRecords().empty());

    // A second commit finds the session finished; a key the announcement
    // did not give finds nothing.
    plan("HTML Format=<p>", 0, 2);
    capture("twice");
    EXPECT_EQ(results(), "530=0 540=0 540=-1");
    plan("HTML Format=<p>", 0, 1, 1);
    capture("wrong key");
    EXPECT_EQ(results(), "530=-1 540=-1");
}

// Promoted and refreshed entries are announced too, each monitor's turn in
// a session of its own.
TEST_F(FacetMonitorTest, PromotedEntriesAreAnnouncedAndTakeFormats)
{
    plan("", 0, 0);
    capture("older");
    capture("newer");
    plan("HTML Format=<u>again</u>", 0, 1);
    const int before = announcements();
    ClipboardEntry* promoted = capture("older");
    ASSERT_NE(promoted, nullptr);
    EXPECT_EQ(announcements(), before + 1);
    EXPECT_EQ(m_monitor->entryAt(0), promoted);
    EXPECT_EQ(results(), "530=0 540=0");
    EXPECT_EQ(facetNames(promoted), (std::vector<std::string>{"CF_UNICODETEXT", "HTML Format"}));
}

// Outside an announcement there is no session keyed 0, and calls from the
// plug-in's thread for the commit are refused, leaving the session as it was.
TEST_F(FacetMonitorTest, KeyZeroOutsideTheAnnouncementAndCommitsFromAnotherThread)
{
    const char data[] = "abc";
    EXPECT_EQ(probe().host(QuiboHost::FACET_ADD_FORMAT, 7, 0, "HTML Format", static_cast<const void*>(data), 3), -1);
    EXPECT_EQ(probe().host(QuiboHost::FACET_FINISH, 7, 0, 0), -1);

    ClipboardEntry* entry = m_monitor->insertEntryOwned(new ClipboardEntry("listed"), 0, true);
    ASSERT_TRUE(host().facetSessions().beginCaptureSession(m_monitor->findEntryRef(entry), 0, entry->beginFacetUpdate(),
                                                            false));
    EXPECT_EQ(probe().hostOnWorker(QuiboHost::FACET_ADD_FORMAT, 7, 0, "HTML Format", static_cast<const void*>(data), 3),
              0);
    EXPECT_EQ(probe().hostOnWorker(QuiboHost::FACET_FINISH, 7, 0, 0), -1);
    EXPECT_EQ(probe().host(QuiboHost::FACET_FINISH, 7, 0, 0), 0) << "the worker's call left the session as it was";
    host().facetSessions().endCaptureSession();
    EXPECT_EQ(facetNames(entry), (std::vector<std::string>{"CF_UNICODETEXT", "HTML Format"}));
}

// No add above 128 MiB, whatever the data (the host never reads it then),
// and none beyond what the open sessions leave.
TEST_F(FacetMonitorTest, AddsStayWithinTheBudget)
{
    const char tiny[] = "x";
    ClipboardEntry* entry = m_monitor->insertEntryOwned(new ClipboardEntry("budget"), 0, true);
    ASSERT_TRUE(host().facetSessions().beginCaptureSession(m_monitor->findEntryRef(entry), 0, entry->beginFacetUpdate(),
                                                            false));
    EXPECT_EQ(probe().host(QuiboHost::FACET_ADD_FORMAT, 7, 0, "Huge", static_cast<const void*>(tiny), 0x8000001), -1);
    EXPECT_GE(host().beginPendingAdd(std::make_shared<ClipboardEntry>("estimate"), 0x7000000, 0x7000000), 1);
    const std::string sixteen(0x1000001, 's');
    EXPECT_EQ(probe().host(QuiboHost::FACET_ADD_FORMAT, 7, 0, "Big", static_cast<const void*>(sixteen.data()),
                           0x1000001),
              -1);
    EXPECT_EQ(probe().host(QuiboHost::FACET_ADD_FORMAT, 7, 0, "Big", static_cast<const void*>(sixteen.data()),
                           0x1000000),
              0);
    EXPECT_EQ(host().facetSessions().bytesInUse(), 0x8000000u);
    host().facetSessions().endCaptureSession();
    EXPECT_EQ(host().facetSessions().bytesInUse(), 0x7000000u);
}

}
