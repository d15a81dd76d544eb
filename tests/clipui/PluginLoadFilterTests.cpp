/*
 * Tests of the start-up checks on plug-ins. These cover the load filter, which refuses reserved,
 * retired and version-mismatched libraries and logs why; former-name takeover; the list of
 * outdated plug-ins; and removing them through the pending removal list and a restart offer. The
 * fixture clears the filter's and the checks' records and drains test plug-in events. It also
 * swaps in a message box sink and a restart seam that only counts calls, then undoes each change
 * in TearDown. Notice tests build a notification manager with no timers and no quiet time, then
 * click a notice's action with real mouse messages.
 */
#include "HeapAllocationCount.h"
#include "ShellTestSupport.h"

#include "base/IniFile.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/PluginChanges.h"
#include "clipui/ProgramObjects.h"
#include "clipui/RestartApplication.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/NoticeTimers.h"
#include "clipui/notices/Notices.h"
#include "clipui/notices/QuietTime.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "datafolder/SettingsFilePaths.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/TestPluginEvents.h"
#include "fixtures/TestPluginFolder.h"
#include "fixtures/WideStrings.h"
#include "update/PendingLists.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Counts how many times one event string appears in the events drained from the test plug-ins.
long countOf(const std::vector<std::string>& events, const std::string& event)
{
    return std::count(events.begin(), events.end(), event);
}

int g_restarts = 0;

// Stands in for restarting the program: it counts the call and reports success, so no test
// restarts the process.
bool countRestart()
{
    ++g_restarts;
    return true;
}

// The program's data folder and settings file in a portable scratch
// folder, with the load filter's and the start-up checks' records empty.
class StartupPluginChecksTest : public ShellSettingsTest
{
protected:
    void SetUp() override
    {
        ShellSettingsTest::SetUp();
        forgetLoadedModules();
        forgetStartupPluginChecks();
        // Drains events left by earlier tests so that countOf sees only this test's events.
        takeTestPluginEvents();
        m_previousBoxes = setMessageBoxSink(&boxes);
        m_previousRestart = setRestartApplicationSeam(countRestart);
        g_restarts = 0;
    }

    void TearDown() override
    {
        // disableReplacedPlugins reads this global, so it is cleared in case a test failed before
        // resetting it.
        g_componentLoader = nullptr;
        setPluginDataRootSource(nullptr);
        setRestartApplicationSeam(m_previousRestart);
        setMessageBoxSink(m_previousBoxes);
        forgetLoadedModules();
        forgetStartupPluginChecks();
        ShellSettingsTest::TearDown();
    }

    AnsweringBoxes boxes;

private:
    MessageBoxSink* m_previousBoxes = nullptr;
    RestartApplicationFn m_previousRestart = nullptr;
};

std::string g_dataRoot;

// Data root source for setPluginDataRootSource; it returns g_dataRoot, which a test sets to a
// scratch path ending in a backslash.
std::string scratchDataRoot()
{
    return g_dataRoot;
}

}

// Only my.tool.koc has no version exports and loads. Each other library is refused with its own
// console line. Only the SDK and host-version rejections are kept as RejectedPlugin records,
// giving exactly three entries.
TEST_F(StartupPluginChecksTest, TheFilterRefusesReservedRetiredAndIncompatiblePlugins)
{
    CapturedDebugOutput output;
    TestPluginFolder folder({"hotkeys.koc", "QUIBO.koc", "refrell.koc", "sdk_one.koc", "sdk_below.koc",
                             "min_host.koc", "my.tool.koc"},
                            acceptPluginModule);
    // The library without the version exports loads, as the module my.tool.
    ASSERT_EQ(folder.loadedCount(), 1);
    EXPECT_EQ(loadedModuleNames().size(), 1u);
    EXPECT_STREQ(loadedModuleNames()[0].getValue(), "my.tool");

    for (const char* line : {
             "CONSOLE (ERROR): Plugin hotkeys.koc uses the reserved module name 'hotkeys' -- not loaded",
             "CONSOLE (ERROR): Plugin QUIBO.koc uses the reserved module name 'QUIBO' -- not loaded",
             "CONSOLE (ERROR): Plugin refrell.koc is retired -- not loaded (Quibo checks for updates itself)",
             "CONSOLE (ERROR): Plugin sdk_one.koc built against SDK 1 -- disabled (needs a newer Quibo); host SDK 0, "
             "floor 0",
             "CONSOLE (ERROR): Plugin sdk_below.koc built against SDK -1 -- disabled (needs a plugin update); host SDK "
             "0, floor 0",
             "CONSOLE (ERROR): Plugin min_host.koc requires Quibo 3.0 or newer -- disabled; running 2.0.0.1",
         })
        EXPECT_TRUE(output.contains(line)) << line;

    std::map<std::string, std::pair<int, int>> rejected;
    for (int i = 0; i < rejectedPluginCount(); ++i) {
        const RejectedPlugin* plugin = rejectedPluginAt(i);
        rejected[plugin->fileName.getValueSafe()] = {plugin->sdkVersion, plugin->needsNewerHost};
    }
    EXPECT_EQ(rejected, (std::map<std::string, std::pair<int, int>>{
                            {"sdk_one.koc", {1, 1}}, {"sdk_below.koc", {-1, 0}}, {"min_host.koc", {0, 1}}}));
    // Indexes outside 0..2 return null rather than reading past the records.
    EXPECT_EQ(rejectedPluginAt(3), nullptr);
    EXPECT_EQ(rejectedPluginAt(-1), nullptr);
}

TEST_F(StartupPluginChecksTest, ARenamedPluginTakesOverAndTheOldOneStopsOnce)
{
    const std::string settings = getSettingsFilePath(-1);
    ASSERT_TRUE(IniFile(settings.c_str()).setString("old", "colour", "blue"));
    ScratchFolder dataRoot;
    g_dataRoot = dataRoot.path() + "\\";
    ASSERT_TRUE(CreateDirectoryA(dataRoot.file("old").c_str(), nullptr));
    setPluginDataRootSource(scratchDataRoot);

    CapturedDebugOutput output;
    TestPluginFolder folder({"old.koc", "new.koc", "left.koc", "right.koc"}, acceptPluginModule);
    ASSERT_EQ(folder.loadedCount(), 4);
    // disableReplacedPlugins unloads replaced modules through g_componentLoader, so the folder's
    // loader is set just for that call.
    g_componentLoader = folder.loader();
    disableReplacedPlugins();
    g_componentLoader = nullptr;

    // The takeover moved the "old" section to "new" and renamed the data folder. Lookup of a
    // former name ignores case.
    EXPECT_EQ(iniValue(settings, "new", "colour"), "blue");
    EXPECT_EQ(iniValue(settings, "old", "colour"), "<absent>");
    EXPECT_TRUE(testFileExists(dataRoot.file("new")));
    EXPECT_FALSE(testFileExists(dataRoot.file("old")));
    EXPECT_STREQ(moduleClaimingFormerName("OLD"), "new");
    EXPECT_EQ(moduleClaimingFormerName("gone"), nullptr);

    EXPECT_EQ(outdatedPluginCount(), 1);
    EXPECT_STREQ(outdatedPluginText(), "old.koc was replaced under a new name. The old copy is disabled and should be "
                                       "removed.");
    for (const char* line : {
             "CONSOLE (Warning): Plugin new.koc declares 1 invalid former name -- ignored",
             "CONSOLE (Info): Plugin new.koc adopted its settings from former name old",
             "CONSOLE (Warning): Plugin old.koc was replaced under a new name -- disabled for this session",
         })
        EXPECT_TRUE(output.contains(line)) << line;
    EXPECT_TRUE(output.contains("CONSOLE (Warning): Plugins left and right declare each other as former names -- both "
                                "claims ignored") ||
                output.contains("CONSOLE (Warning): Plugins right and left declare each other as former names -- both "
                                "claims ignored"));

    // After unloading, "old" has one unload, from being replaced, and no shutdown. The mutually
    // claiming pair and "new" each get one shutdown and one unload.
    folder.unload();
    // The old plug-in was told to unload once, when it was replaced, and
    // nothing after; the pair that claim each other ran to the end.
    const std::vector<std::string> events = takeTestPluginEvents();
    EXPECT_EQ(countOf(events, "old:unload"), 1);
    EXPECT_EQ(countOf(events, "old:shutdown"), 0);
    for (const char* name : {"new", "left", "right"}) {
        EXPECT_EQ(countOf(events, std::string(name) + ":shutdown"), 1) << name;
        EXPECT_EQ(countOf(events, std::string(name) + ":unload"), 1) << name;
    }
}

TEST_F(StartupPluginChecksTest, ARetiredPluginQueuedForRemovalIsNotListedAgain)
{
    const std::string plugins = scratch.file("plugins64");
    ASSERT_TRUE(CreateDirectoryA(plugins.c_str(), nullptr));
    ASSERT_TRUE(writeTestFile(plugins + "\\refrell.koc", "old updater"));

    // Noting the retired plug-in twice lists it once.
    noteRetiredUpdatePlugin(plugins.c_str());
    EXPECT_EQ(outdatedPluginCount(), 1);
    EXPECT_STREQ(outdatedPluginText(),
                 "Quibo now handles updates itself, so Refrell.koc is disabled and should be removed.");
    noteRetiredUpdatePlugin(plugins.c_str());
    EXPECT_EQ(outdatedPluginCount(), 1);

    // After the records are forgotten, a plug-in already on the removal list is not listed again.
    forgetStartupPluginChecks();
    ASSERT_TRUE(queuePluginRemoval((plugins + "\\refrell.koc").c_str()));
    noteRetiredUpdatePlugin(plugins.c_str());
    EXPECT_EQ(outdatedPluginCount(), 0);
}

TEST_F(StartupPluginChecksTest, RemoveQueuesEveryOutdatedPluginAndOffersARestart)
{
    noteOutdatedPlugin("C:\\q\\plugins64\\one.koc", "one is old");
    noteOutdatedPlugin("C:\\q\\plugins64\\two.koc", "two is old");
    // "ONE.koc" matches "one.koc" without case, so it is dropped and the first text stays. The
    // texts are joined with a blank line.
    noteOutdatedPlugin("C:\\q\\plugins64\\ONE.koc", "again");
    EXPECT_EQ(outdatedPluginCount(), 2);
    EXPECT_STREQ(outdatedPluginText(), "one is old\r\n\r\ntwo is old");

    boxes.answer = IDYES;
    // Remove queues every listed file, empties the list and asks once, in the plural for two. Yes
    // calls the restart seam once.
    EXPECT_EQ(removeOutdatedPlugins(), 1);
    EXPECT_EQ(boxes.asked, "Quibo: The outdated plugins will be removed when Quibo restarts. Restart now?");
    EXPECT_EQ(boxes.shownStyle & MB_YESNO, static_cast<unsigned>(MB_YESNO));
    boxes.asked.clear();
    EXPECT_EQ(g_restarts, 1);
    EXPECT_EQ(outdatedPluginCount(), 0);
    EXPECT_STREQ(outdatedPluginText(), "");
    std::string list;
    ASSERT_TRUE(readTestFile(scratch.file(kPendingRemovalListName), &list));
    EXPECT_EQ(list, "one.koc\r\ntwo.koc\r\n");

    // One outdated plug-in is asked about in the singular; No restarts nothing.
    noteOutdatedPlugin("C:\\q\\plugins64\\three.koc", "three is old");
    // With No, the question is still asked but the restart count stays at 1.
    boxes.answer = IDNO;
    EXPECT_EQ(removeOutdatedPlugins(), 1);
    EXPECT_EQ(boxes.asked, "Quibo: The outdated plugin will be removed when Quibo restarts. Restart now?");
    EXPECT_EQ(g_restarts, 1);
}

namespace {

// The notices as the program shows them, without timers or quiet time.
class ShownNotices : public NoticeTimerSink
{
public:
    // Installs itself as the timer sink, so notices start no real timers, and answers that it is
    // never quiet time, so notices show at once.
    ShownNotices()
    {
        m_previousTimers = setNoticeTimerSink(this);
        m_previousQuietTime = setQuietTimeQuery(neverQuiet);
        createNotificationManager();
    }
    ~ShownNotices() override
    {
        // The queue is cleared before the manager is deleted, and the seams are restored in
        // reverse order of setting.
        clearNoticeQueue();
        deleteNotificationManager();
        setQuietTimeQuery(m_previousQuietTime);
        setNoticeTimerSink(m_previousTimers);
    }
    ShownNotices(const ShownNotices&) = delete;
    ShownNotices& operator=(const ShownNotices&) = delete;

    void set(UINT_PTR, UINT) override {}
    void kill(UINT_PTR) override {}

private:
    static bool neverQuiet() { return false; }

    NoticeTimerSink* m_previousTimers = nullptr;
    QuietTimeQuery m_previousQuietTime = nullptr;
};

// The title and text of the open notice of the kind; empty when none is open.
std::string openNotice(int kind)
{
    // Formats an open notice as "title: text", which lets one comparison check the singular or
    // plural title and the joined texts.
    const NotificationRecord* record = g_notificationManager->find(static_cast<uint32_t>(kind));
    return record != nullptr ? std::string(record->title.getValueSafe()) + ": " + record->text.getValueSafe() : "";
}

// Clicks the first action of the open notice of the kind, as the user does.
void clickNoticeAction(int kind)
{
    const NotificationRecord* record = g_notificationManager->find(static_cast<uint32_t>(kind));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->popup, nullptr);
    // Aims at the centre of the first action button from the popup's own geometry. Down and up are
    // sent in order, so the popup handles a full click.
    const RECT button = record->popup->geometry().actions[0];
    const LPARAM centre = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    SendMessageW(record->popup->window(), WM_LBUTTONDOWN, MK_LBUTTON, centre);
    SendMessageW(record->popup->window(), WM_LBUTTONUP, 0, centre);
}

}

// Only what reached the removal list is announced; the rest stays listed,
// and the notice with it, showing only those, so the user can try again.
TEST_F(StartupPluginChecksTest, AnOutdatedPluginThatCannotBeQueuedStaysListed)
{
    ShownNotices notices;
    ASSERT_NE(g_notificationManager, nullptr);

    // A library name no list may hold.
    noteOutdatedPlugin("C:\\q\\plugins64\\one.koc", "one is old");
    // The test expects "two..koc" never to be queued, so it stays listed after each click.
    noteOutdatedPlugin("C:\\q\\plugins64\\two..koc", "two is old");
    noteOutdatedPlugin("C:\\q\\plugins64\\three.koc", "three is old");
    postOutdatedPluginsNotice();
    ASSERT_EQ(openNotice(kNoticeOutdatedPlugins),
              "Outdated plugins found: one is old\r\n\r\ntwo is old\r\n\r\nthree is old");
    boxes.answer = IDYES;
    clickNoticeAction(kNoticeOutdatedPlugins);
    // The sink appends each question, so both boxes appear joined: first the failure for the one
    // file, then the restart offer, plural because two files were queued.
    EXPECT_EQ(boxes.asked, "Quibo: Quibo could not queue the outdated plugin \"two..koc\" for removal. It is still "
                           "listed.Quibo: The outdated plugins will be removed when Quibo restarts. Restart now?");
    EXPECT_EQ(g_restarts, 1);
    EXPECT_EQ(outdatedPluginCount(), 1);
    EXPECT_STREQ(outdatedPluginText(), "two is old");
    // The notice is shown again with only what is left, and its title turns singular.
    EXPECT_EQ(openNotice(kNoticeOutdatedPlugins), "Outdated plugin found: two is old");
    std::string list;
    ASSERT_TRUE(readTestFile(scratch.file(kPendingRemovalListName), &list));
    EXPECT_EQ(list, "one.koc\r\nthree.koc\r\n");

    // A removal list another program holds cannot be read: nothing is
    // queued, so nothing is offered.
    noteOutdatedPlugin("C:\\q\\plugins64\\four.koc", "four is old");
    // Sharing mode 0 holds the list open exclusively, so queueing fails for both listed files. The
    // handle is closed only after the click.
    const HANDLE held = CreateFileW(toWide(scratch.file(kPendingRemovalListName)).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    boxes.asked.clear();
    clickNoticeAction(kNoticeOutdatedPlugins);
    CloseHandle(held);
    // With nothing queued, only a warning with the count is shown, and no restart is offered.
    EXPECT_EQ(boxes.asked, "Quibo: Quibo could not queue 2 outdated plugins for removal. They are still listed.");
    EXPECT_EQ(boxes.shownStyle & MB_ICONWARNING, static_cast<unsigned>(MB_ICONWARNING));
    EXPECT_EQ(g_restarts, 1);
    EXPECT_EQ(outdatedPluginCount(), 2);
    EXPECT_STREQ(outdatedPluginText(), "two is old\r\n\r\nfour is old");
    EXPECT_EQ(openNotice(kNoticeOutdatedPlugins), "Outdated plugins found: two is old\r\n\r\nfour is old");
    ASSERT_TRUE(readTestFile(scratch.file(kPendingRemovalListName), &list));
    EXPECT_EQ(list, "one.koc\r\nthree.koc\r\n");

    // Once everything is queued the notice goes.
    forgetStartupPluginChecks();
    noteOutdatedPlugin("C:\\q\\plugins64\\five.koc", "five is old");
    boxes.asked.clear();
    boxes.answer = IDNO;
    clickNoticeAction(kNoticeOutdatedPlugins);
    EXPECT_EQ(boxes.asked, "Quibo: The outdated plugin will be removed when Quibo restarts. Restart now?");
    EXPECT_EQ(outdatedPluginCount(), 0);
    EXPECT_EQ(openNotice(kNoticeOutdatedPlugins), "");
}

namespace {

// Answers every message box with No and keeps nothing.
class DecliningBoxes : public MessageBoxSink
{
public:
    // Returns No without recording text, so the count of boxes shown is all this test can check.
    int show(HWND, const char*, const char*, unsigned) override
    {
        ++shown;
        return IDNO;
    }

    int shown = 0;
};

}

// Remove runs in the notice's window procedure, where a failed allocation
// must not throw: filtering the list takes nothing from the C++ heap beyond
// what queueing its files takes (the framework's path conversions), and
// keeps the order of what stays.
TEST_F(StartupPluginChecksTest, RemovingOutdatedPluginsTakesNothingMoreFromTheCppHeap)
{
    std::vector<std::string> paths;
    for (const char* name : {"one.koc", "two..koc", "three.koc", "four..koc", "five.koc", "six..koc"})
        paths.push_back(std::string("C:\\q\\plugins64\\") + name);
    const std::string list = scratch.file(kPendingRemovalListName);
    // A mix of names that queue and "..koc" names that do not, so that removal takes both the
    // success and the failure paths.
    const auto queueAll = [&paths] {
        for (const std::string& path : paths)
            queuePluginRemoval(path.c_str());
    };
    // Once before counting, so that nothing is counted that happens once.
    queueAll();
    // The list is deleted after the warm-up and again after counting, so both runs start from the
    // same empty state.
    ASSERT_TRUE(DeleteFileW(toWide(list).c_str()));
    long queueing = -1;
    {
        const HeapAllocationCount counted;
        queueAll();
        queueing = counted.count();
    }
    ASSERT_TRUE(DeleteFileW(toWide(list).c_str()));

    for (const std::string& path : paths)
        noteOutdatedPlugin(path.c_str(), (fileNamePart(path.c_str()).getValueSafe() + std::string(" is old")).c_str());
    DecliningBoxes declining;
    MessageBoxSink* previous = setMessageBoxSink(&declining);
    long removing = -1;
    {
        const HeapAllocationCount counted;
        EXPECT_EQ(removeOutdatedPlugins(), 1);
        removing = counted.count();
    }
    setMessageBoxSink(previous);

    // Removing is expected to allocate exactly what queueing the same six paths does, so filtering
    // and rebuilding the list itself allocates nothing.
    EXPECT_EQ(removing, queueing);
    // Two boxes are expected, as in the previous test: the failure message, then the restart
    // question.
    EXPECT_EQ(declining.shown, 2);
    // The three paths that could not be queued stay listed in their original order.
    EXPECT_STREQ(outdatedPluginText(), "two..koc is old\r\n\r\nfour..koc is old\r\n\r\nsix..koc is old");
}
