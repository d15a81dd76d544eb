/*
 * Tests the functions that pass clipboard questions and notices to every registered
 * clipboard-monitor plug-in. Each RegisteredMonitor puts a TestMonitor in the registry, and that
 * monitor records the code and parameters of each call, so tests compare lists of codes. A decline
 * is gathered into MonitorDecline. Every monitor is asked, then the decliners are asked why in
 * order until one answers, and the standard reason fills in when none is given. The last test does
 * the same through a real plug-in library.
 */
#include "clipmon/DecliningPlugin.h"
#include "clipmon/MonitorPlugins.h"
#include "fixtures/clipmon/TestMonitors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the calls an announcement makes around a monitor's turn.
class RecordingScope : public EntryAnnouncementScope
{
public:
    void beforeMonitor() override { events.push_back("before"); }
    void afterMonitor() override { events.push_back("after"); }
    std::vector<std::string> events;
};

// This is a global because onCall is a plain function that receives only the monitor and the code;
// it stays null outside the order test, so noteOrder does nothing there.
std::vector<std::string>* g_order = nullptr;

void noteOrder(TestMonitor* monitor, int code)
{
    // Only ENTRY_ADDED calls are noted, so the list shows just the announcement turns.
    if (g_order != nullptr && code == svc_QuiboClipboardMonitor::ENTRY_ADDED)
        g_order->push_back("call " + monitor->name);
}

}

TEST(MonitorPluginsTest, OnlyAMonitorThatHandlesTheQuestionWithZeroDeclines)
{
    RegisteredMonitor silent;
    // The silent monitor still receives the text, but not handling the question does not count as
    // a decline.
    silent.monitor.handlesAsks = false;
    RegisteredMonitor agreeing;
    MonitorDecline decline;
    EXPECT_TRUE(askMonitorsAboutText("hello", false, decline));
    EXPECT_FALSE(decline.declined);
    EXPECT_EQ(silent.monitor.calls.at(0).text, "hello");
    EXPECT_EQ(agreeing.monitor.codes(), std::vector<int>{10});

    RegisteredMonitor declining;
    declining.monitor.declines = true;
    EXPECT_FALSE(askMonitorsAboutText("hello", false, decline));
    EXPECT_TRUE(decline.declined);
    // The decliner does not answer why, so the plug-in name is empty and the standard reason is
    // used.
    EXPECT_STREQ(decline.plugin.getValueSafe(), "");
    EXPECT_STREQ(decline.reason.getValue(), "A clipboard monitor plugin declined this clipboard.");
    // Every interface taken was given back.
    for (RegisteredMonitor* m : {&silent, &agreeing, &declining})
        EXPECT_EQ(m->acquired, m->returned);
}

TEST(MonitorPluginsTest, EveryMonitorIsAskedAndOnlyTheFirstDeclinerThatAnswersSaysWhy)
{
    RegisteredMonitor first;
    first.monitor.declines = true;
    RegisteredMonitor second;
    second.monitor.declines = true;
    second.monitor.answersWhy = true;
    second.monitor.name = "Second";
    second.monitor.reason = "second reason";
    RegisteredMonitor third;
    third.monitor.declines = true;
    third.monitor.answersWhy = true;
    third.monitor.name = "Third";
    RegisteredMonitor last;

    MonitorDecline decline;
    // All four monitors get the format question (60); only the first and second decliners are
    // asked why (100), because asking stops at the first answer.
    EXPECT_FALSE(askMonitorsAboutFormat("HTML Format", decline));
    // The first decliner did not answer, so the second was asked; once it
    // answered, the third was not asked why.
    EXPECT_EQ(first.monitor.codes(), (std::vector<int>{60, 100}));
    EXPECT_EQ(second.monitor.codes(), (std::vector<int>{60, 100}));
    EXPECT_EQ(third.monitor.codes(), (std::vector<int>{60}));
    EXPECT_EQ(last.monitor.codes(), (std::vector<int>{60}));
    EXPECT_STREQ(decline.plugin.getValue(), "Second");
    EXPECT_STREQ(decline.reason.getValue(), "second reason");

    // A name without a reason gets the standard reason.
    second.monitor.reason.clear();
    MonitorDecline unnamedReason;
    EXPECT_FALSE(askMonitorsAboutText("x", false, unnamedReason));
    EXPECT_STREQ(unnamedReason.plugin.getValue(), "Second");
    EXPECT_STREQ(unnamedReason.reason.getValue(), "A clipboard monitor plugin declined this clipboard.");
}

TEST(MonitorPluginsTest, ForceRecordsTheTextButReportsTheDecline)
{
    RegisteredMonitor declining;
    declining.monitor.declines = true;
    MonitorDecline decline;
    // With force set, the text is still recorded (true), but the decline is reported.
    EXPECT_TRUE(askMonitorsAboutText("forced", true, decline));
    EXPECT_TRUE(decline.declined);
}

TEST(MonitorPluginsTest, EachCodeCarriesItsParameters)
{
    RegisteredMonitor registered;
    TestMonitor& m = registered.monitor;
    MonitorDecline decline;
    // These handle values are only compared, to show each one arrives unchanged.
    const auto bitmap = reinterpret_cast<HBITMAP>(static_cast<intptr_t>(0x1234));
    const int dib = 7;
    const auto drop = reinterpret_cast<HDROP>(static_cast<intptr_t>(0x5678));
    EXPECT_TRUE(askMonitorsAboutBitmap(bitmap, decline));
    EXPECT_TRUE(askMonitorsAboutDib(&dib, decline));
    EXPECT_TRUE(askMonitorsAboutFileList(drop, decline));
    EXPECT_TRUE(askMonitorsAboutFormatData("Rich Text Format", 321, decline));
    notifyNotRecorded(2);
    RecordingScope scope;
    announceEntryToMonitors(4, nullptr, &scope);
    announceEntryToMonitors(0, "text", nullptr);

    // The codes follow the order of the calls above; each announcement gives 90.
    ASSERT_EQ(m.codes(), (std::vector<int>{20, 30, 40, 80, 70, 90, 90}));
    EXPECT_EQ(m.calls[0].handle, bitmap);
    EXPECT_EQ(m.calls[1].handle, &dib);
    EXPECT_EQ(m.calls[2].handle, drop);
    EXPECT_EQ(m.calls[3].text, "Rich Text Format");
    EXPECT_EQ(m.calls[3].number, 321);
    EXPECT_EQ(m.calls[4].number, 2);
    EXPECT_EQ(m.calls[5].index, 0);
    EXPECT_EQ(m.calls[5].number, 4);
    // A null text is recorded as "<null>".
    EXPECT_EQ(m.calls[5].text, "<null>");
    EXPECT_EQ(m.calls[6].number, 0);
    EXPECT_EQ(m.calls[6].text, "text");
    // Only the first announcement had a scope, so there is one before/after pair.
    EXPECT_EQ(scope.events, (std::vector<std::string>{"before", "after"}));
}

TEST(MonitorPluginsTest, TheAnnouncementScopeWrapsEachMonitorsTurn)
{
    std::vector<std::string> order;
    g_order = &order;
    RegisteredMonitor a;
    a.monitor.name = "a";
    a.monitor.onCall = noteOrder;
    RegisteredMonitor b;
    b.monitor.name = "b";
    b.monitor.onCall = noteOrder;

    // The scope writes into the same vector as noteOrder, so its events interleave with the calls.
    class OrderScope : public EntryAnnouncementScope
    {
    public:
        explicit OrderScope(std::vector<std::string>& o) : m_order(o) {}
        void beforeMonitor() override { m_order.push_back("open"); }
        void afterMonitor() override { m_order.push_back("close"); }

    private:
        std::vector<std::string>& m_order;
    } scope(order);
    announceEntryToMonitors(0, "t", &scope);
    // The global is cleared before the checks so it cannot reach later tests.
    g_order = nullptr;
    // Each monitor's call is bracketed by its own open and close, a before b.
    EXPECT_EQ(order, (std::vector<std::string>{"open", "call a", "close", "open", "call b", "close"}));
}

TEST(MonitorPluginsTest, ARealPluginLibraryDeclinesThroughTheRegistry)
{
    MonitorDecline decline;
    {
        DecliningPlugin plugin;
        ASSERT_TRUE(plugin.loaded());
        EXPECT_FALSE(askMonitorsAboutText("from the plug-in test", false, decline));
        EXPECT_STREQ(decline.plugin.getValue(), "Declining Test Monitor");
        EXPECT_STREQ(decline.reason.getValue(), "Test plug-ins decline everything.");
        notifyNotRecorded(1);
        // Codes 10, 100 and 70: the plug-in was asked about the text, asked why, and told the text
        // was not recorded.
        EXPECT_EQ(DecliningPlugin::takeCodes(), (std::vector<int>{10, 100, 70}));
    }
    MonitorDecline none;
    // Once the plug-in object is destroyed at the end of the block, nothing declines.
    EXPECT_TRUE(askMonitorsAboutText("after unloading", false, none));
    EXPECT_FALSE(none.declined);
}
