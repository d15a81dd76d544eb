/*
 * Tests the plug-in update check end to end. Fake component services registered in the test
 * process stand in for installed plug-ins. A loopback server answers their lookups from reply and
 * status files that the tests write under the loopback-dist folder, each file name carrying a
 * per-test token. The fixture points the product site at that server, installs a fake welcome flow
 * and creates a hidden window whose procedure passes MSG_PLUGIN_CHECK_DONE to
 * onPluginUpdateCheckDone, so a started check finishes only while messages are pumped. Each test
 * then reads the rows handed to the welcome dialog, the result list, the queued notices and the
 * saved last-check time.
 */
#include "clipui/ShellTestSupport.h"

#include "api/application/api_application.h"
#include "api/service/ServiceType.h"
#include "api/service/api_service.h"
#include "api/service/koComponent.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ProgramObjects.h"
#include "clipui/SettingsLoadSave.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "clipui/pluginupdates/PluginUpdateCheck.h"
#include "clipui/updates/UpdateSettings.h"
#include "update/ProductSite.h"

#include "fixtures/CapturedAssertions.h"
#include "fixtures/LoopbackServer.h"
#include "fixtures/PluginServiceFactory.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/TestPluginFolder.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/TimerTestSupport.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// Far beyond what a check against the machine itself needs.
constexpr DWORD kLookupWaitMs = 30000;
// The component GUID of the real test plug-in "updsample.koc".
constexpr GUID kSampleComponentGuid = {571, 0x6B6F, 0x6300, {0}};

// Without this routing the completion message would go to DefWindowProcW, and
// isPluginUpdateCheckRunning would stay true until pumpUntil times out.
LRESULT CALLBACK pluginCheckWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MSG_PLUGIN_CHECK_DONE) {
        onPluginUpdateCheckDone(wParam, lParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// answer and answerStatus write files here named "<token>_latest64_<module>.reply" or ".status",
// which the loopback server reads.
std::string lookupDistFolder()
{
    return testProgramFolder() + "\\loopback-dist";
}

// A plug-in's component object, as the program reaches it by codes.
class FakeComponent : public koComponent
{
public:
    FakeComponent(std::string name, const GUID& guid) : m_name(std::move(name)), m_guid(guid) {}
    virtual ~FakeComponent() = default;

    // Answers only the display-name and GUID codes, returning 1; any other code returns 0 and
    // leaves result unwritten.
    int dispatch(int code, void* result, void**, int) override
    {
        switch (code) {
        case DISPLAY_NAME:
            dispatchResult(result, m_name.c_str());
            return 1;
        case COMPONENT_GUID:
            dispatchResult(result, m_guid);
            return 1;
        default:
            return 0;
        }
    }

private:
    std::string m_name;
    GUID m_guid;
};

// A plug-in's component service ('qb03') registered in the test process.
class FakeComponentService : public Dispatchable
{
public:
    FakeComponentService(const std::string& name, std::string version, std::string query, int takesChecks,
                         const GUID& guid)
        : m_component(name, guid), m_version(std::move(version)), m_query(std::move(query)), m_takesChecks(takesChecks)
    {}
    virtual ~FakeComponentService() = default;

    // Code 10 hands out the owned component, 40 the version text, 50 always 0, 60 the takesChecks
    // flag given at construction, and 70 the query text. Code 70 also records its first parameter
    // in betasAsked.
    int dispatch(int code, void* result, void** params, int count) override
    {
        switch (code) {
        case 10:
            dispatchResult(result, static_cast<koComponent*>(&m_component));
            return 1;
        case 40:
            dispatchResult(result, m_version.c_str());
            return 1;
        case 50:
            dispatchResult(result, 0);
            return 1;
        case 60:
            dispatchResult(result, m_takesChecks);
            return 1;
        case 70:
            // When no parameter is passed, betasAsked is set to -1, the same as if code 70 had
            // never been dispatched.
            betasAsked = params != nullptr && count >= 1 ? dispatchParam<int>(params, 0) : -1;
            dispatchResult(result, m_query.c_str());
            return 1;
        default:
            return 0;
        }
    }

    int betasAsked = -1;

private:
    FakeComponent m_component;
    std::string m_version;
    std::string m_query;
    int m_takesChecks;
};

// service and factory are built together, and the factory keeps &service, so this pair must stay
// at one address while it is registered.
struct RegisteredService
{
    RegisteredService(const std::string& name, const std::string& version, const std::string& query, int takesChecks,
                      const GUID& guid)
        : service(name, version, query, takesChecks, guid),
          factory(serviceTypeFromFourCC(makeFourCC("qb03")), "component", &service)
    {}

    FakeComponentService service;
    PluginServiceFactory factory;
};

// The welcome flow as the check sees it, with its dialog pending or not and
// the report of a welcome check kept.
class FakeWelcome : public PluginCheckWelcome
{
public:
    bool isDialogPending() override { return pending; }
    int migrationNameCount() override { return static_cast<int>(names.size()); }
    const char* migrationNameAt(int index) override { return names.at(static_cast<size_t>(index)).c_str(); }
    // Whatever the name, every migration is reported as still needed.
    bool isMigrationStillNeeded(const char*) override { return true; }
    // Each call raises shown and keeps its arguments. failed, results and hits stay -1 until the
    // first call, so a test can tell an unshown dialog from one shown with zero counts.
    void showDialog(std::vector<WelcomeRow> shownRows, int failedChecks, int resultCount, int migrationHits) override
    {
        ++shown;
        rows = std::move(shownRows);
        failed = failedChecks;
        results = resultCount;
        hits = migrationHits;
    }

    bool pending = false;
    std::vector<std::string> names;
    int shown = 0;
    std::vector<WelcomeRow> rows;
    int failed = -1;
    int results = -1;
    int hits = -1;
};

// Holds the name, status and migration flag of a WelcomeRow in a comparable form, so whole vectors
// can be checked with EXPECT_EQ. The operator<< below prints mismatches as "name:status", adding
// ":migration" for migration rows.
struct Row
{
    std::string name;
    int status;
    bool migration;

    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.name << ":" << row.status << (row.migration ? ":migration" : "");
}

class PluginUpdateCheckTest : public ShellSettingsTest
{
protected:
    void SetUp() override
    {
        // If no loopback server is available the test is skipped here, before any global state is
        // changed. The resets that follow clear what an earlier test left behind.
        ShellSettingsTest::SetUp();
        SKIP_WITHOUT_LOOPBACK_SERVER(server);
        resetUpdateSettings();
        resetPluginUpdateCheck();
        clearNoticeQueue();
        // The earlier welcome hook is kept so TearDown can put it back.
        previousWelcome = setPluginCheckWelcome(&welcome);
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = pluginCheckWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuiboPluginCheckTestWindow";
        RegisterClassW(&windowClass);
        window = CreateWindowW(L"QuiboPluginCheckTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        // Points the program's main-window handle at this window, whose procedure handles the
        // check's completion message.
        g_hwnd = window;
        static int serial = 0;
        // Process id plus a serial raised by each test, for example "c4242x3" for the third test
        // in process 4242, keep answer files and site paths apart across tests and concurrent
        // runs.
        token = "c" + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(++serial);
        site = server.url("/site/" + token);
        setProductSiteAddress(site.c_str());
    }

    void TearDown() override
    {
        // Waits first for any check still running, so that no lookup completes after its services
        // are unregistered or the window is destroyed.
        pumpUntil([] { return !isPluginUpdateCheckRunning(); }, kLookupWaitMs);
        for (RegisteredService& registered : services)
            KORRIN_API_SVC->removeFactory(&registered.factory);
        if (window != nullptr) {
            KillTimer(window, kPluginUpdateTimer);
            DestroyWindow(window);
        }
        g_hwnd = nullptr;
        setPluginCheckWelcome(previousWelcome);
        setProductSiteAddress(nullptr);
        clearNoticeQueue();
        resetPluginUpdateCheck();
        resetUpdateSettings();
        forgetStartupPluginChecks();
        // Every reply and status file written by answer or answerStatus is removed.
        for (const std::string& file : answerFiles)
            DeleteFileW(toWide(file).c_str());
        ShellSettingsTest::TearDown();
    }

    FakeComponentService& addService(const std::string& name, const std::string& version, const std::string& query,
                                     int takesChecks = 1, const GUID& guid = GUID())
    {
        // A deque's emplace_back leaves earlier elements where they are. Factories registered
        // before stay valid, and so does the returned reference.
        services.emplace_back(name, version, query, takesChecks, guid);
        // Registration must report 1; otherwise the check would never see this plug-in.
        EXPECT_EQ(KORRIN_API_SVC->addFactory(&services.back().factory), 1);
        return services.back().service;
    }

    // For module "update" this gives site + "/dist/latest64_update", the address the check builds
    // for a plug-in named update.
    std::string lookupUrl(const std::string& module) const { return site + "/dist/latest64_" + module; }

    // An installed plug-in whose query is the lookup of module, answered
    // with reply.
    FakeComponentService& addAnswered(const std::string& name, const std::string& version, const std::string& module,
                                      const std::string& reply)
    {
        answer(module, reply);
        return addService(name, version, lookupUrl(module));
    }

    void answer(const std::string& module, const std::string& reply)
    {
        // The path is recorded before writing, so TearDown deletes it even when the write fails.
        // An ASSERT here ends only this helper, not the test.
        answerFiles.push_back(lookupDistFolder() + "\\" + token + "_latest64_" + module + ".reply");
        ASSERT_TRUE(writeTestFile(answerFiles.back(), reply));
    }

    void answerStatus(const std::string& module, int code)
    {
        // The file holds the status code as text, for example "404". The migration test uses it
        // for lookups that get no reply.
        answerFiles.push_back(lookupDistFolder() + "\\" + token + "_latest64_" + module + ".status");
        ASSERT_TRUE(writeTestFile(answerFiles.back(), std::to_string(code)));
    }

    void check(int mode)
    {
        // A start must return 1 and leave the check running. The loop then pumps messages until
        // the completion message has been handled, for at most kLookupWaitMs.
        ASSERT_EQ(startPluginUpdateCheck(mode), 1);
        EXPECT_TRUE(isPluginUpdateCheckRunning());
        ASSERT_TRUE(pumpUntil([] { return !isPluginUpdateCheckRunning(); }, kLookupWaitMs));
    }

    std::vector<Row> shownRows() const
    {
        std::vector<Row> rows;
        for (const WelcomeRow& row : welcome.rows)
            rows.push_back({row.name, row.status, row.migration});
        return rows;
    }

    // The texts of the queued plug-in update notices, each after its title.
    std::vector<std::string> updateNotices() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < queuedNoticeCount(); ++i) {
            String title;
            String text;
            if (queuedNoticeAt(i, &title, &text) == kNoticePluginUpdates)
                texts.push_back(std::string(title.getValueSafe()) + "|" + text.getValueSafe());
        }
        return texts;
    }

    std::vector<std::string> resultNames() const
    {
        std::vector<std::string> names;
        // The display names, in the order the check stored its results.
        for (int i = 0; i < pluginUpdateResultCount(); ++i)
            names.emplace_back(pluginUpdateResults()[i].displayName);
        return names;
    }

    LoopbackServer server;
    HWND window = nullptr;
    std::string token;
    std::string site;
    std::deque<RegisteredService> services;
    std::vector<std::string> answerFiles;
    FakeWelcome welcome;
    PluginCheckWelcome* previousWelcome = nullptr;
};

TEST_F(PluginUpdateCheckTest, PluginsThatTakeNoChecksAreNotAsked)
{
    // The answered lookup exists only to show that a plug-in with takesChecks 0 is skipped even
    // when an answer waits for it.
    answer("declining", "9.0;stable64/declining.koc;;00;;;;;declining.koc");
    addService("Declining", "1.0", lookupUrl("declining"), 0);
    // An empty query gives this plug-in nothing to ask.
    addService("Silent", "1.0", "");
    setPluginUpdateLastCheck(0);
    // Taken before the start, so the stored last-check time can be checked against a lower bound.
    const int before = static_cast<int>(std::time(nullptr));
    // Nothing to ask still counts as a check for the daily rule.
    EXPECT_EQ(startPluginUpdateCheck(kPluginCheckFromConfig), 0);
    EXPECT_FALSE(isPluginUpdateCheckRunning());
    EXPECT_GE(pluginUpdateLastCheck(), before);
    EXPECT_EQ(pluginUpdateResultCount(), 0);
}

TEST_F(PluginUpdateCheckTest, RepliesAreGraded)
{
    // Installed "1.10" against offered "1.9" grades as installed-newer (status 1). Versions
    // therefore compare part by part as numbers, not as text.
    addAnswered("Newer installed", "1.10", "newer", "1.9;stable64/newer.koc;;00;;;;;newer.koc");
    addAnswered("Same version", "1.2", "same", "1.2;stable64/same.koc;;00;;;;;same.koc");
    // An SDK field of 1 gives status 3 and -1 gives status 0; neither becomes a result.
    addAnswered("Newer SDK", "1.0", "sdkone", "1.5;stable64/sdkone.koc;;00;;;;1;sdkone.koc");
    addAnswered("Older SDK", "1.0", "sdkbelow", "1.5;stable64/sdkbelow.koc;;00;;;;-1;sdkbelow.koc");
    // A path outside the stable64 folder, or in a sub-folder of it, is refused with status 0. So
    // are an over-long sig2 and a reply with only three fields.
    addAnswered("No channel", "1.0", "nochannel", "1.5;nochannel.koc;;00;;;;;nochannel.koc");
    addAnswered("Sub-folder", "1.0", "subfolder", "1.5;stable64/sub/subfolder.koc;;00;;;;;subfolder.koc");
    addAnswered("Long sig2", "1.0", "longsig",
                "1.5;stable64/longsig.koc;;00;;" + std::string(1024, 'a') + ";;;longsig.koc");
    addAnswered("Three fields", "1.0", "short", "1.5;stable64/short.koc;");
    // The only reply accepted. Its nine fields map in order to version, path, md5, sig, sha256,
    // sig2, minimum host version, SDK version and file name, as the checks on result show. The
    // trailing CRLF is not kept in the file name.
    addAnswered("Update", "1.0", "update", "2.0;/stable64/update.koc;0123;ab;cd;ef;1.0;0;Update.koc\r\n");
    // With no answer file this lookup fails. It is the one failed check passed to the dialog.
    addService("Unanswered", "1.0", lookupUrl("unanswered"));
    // A pending welcome dialog makes the welcome check report to showDialog instead of queuing
    // notices.
    welcome.pending = true;
    CapturedDebugOutput output;
    check(kPluginCheckWelcome);

    const std::vector<Row> expected = {
        {"Newer installed", 1, false}, {"Same version", 1, false}, {"Newer SDK", 3, false}, {"Older SDK", 0, false},
        {"No channel", 0, false},      {"Sub-folder", 0, false},   {"Long sig2", 0, false}, {"Three fields", 0, false},
        {"Update", 2, false},          {"Unanswered", 0, false}};
    EXPECT_EQ(welcome.shown, 1);
    EXPECT_EQ(shownRows(), expected);
    EXPECT_EQ(welcome.results, 1);
    EXPECT_EQ(welcome.failed, 1);
    EXPECT_EQ(welcome.hits, 0);
    ASSERT_EQ(pluginUpdateResultCount(), 1);
    const PluginUpdateResult& result = pluginUpdateResults()[0];
    EXPECT_STREQ(result.fileName, "Update.koc");
    EXPECT_STREQ(result.installedFileName, "");
    EXPECT_STREQ(result.displayName, "Update");
    // The reply's leading-slash path is joined under site + "/dist", and "?source=plugin-update"
    // is appended.
    EXPECT_EQ(std::string(result.url), site + "/dist/stable64/update.koc?source=plugin-update");
    EXPECT_STREQ(result.md5, "0123");
    EXPECT_STREQ(result.sig, "ab");
    EXPECT_STREQ(result.sha256, "cd");
    EXPECT_STREQ(result.sig2, "ef");
    EXPECT_STREQ(result.version, "2.0");
    EXPECT_EQ(result.sdkVersion, 0);
    EXPECT_STREQ(result.minimumHostVersion, "1.0");
    EXPECT_STREQ(result.migrationFile, "");
    // A welcome check announces nothing itself, and refused paths are not
    // logged.
    EXPECT_EQ(updateNotices(), std::vector<std::string>{});
    for (const std::string& line : output.lines())
        EXPECT_EQ(line.find("Plugin update"), std::string::npos) << line;
    EXPECT_GT(pluginUpdateLastCheck(), 0);
    // The last-check time is both kept in memory and saved under quibo / pluginupdate_lastcheck in
    // the routed settings file.
    EXPECT_EQ(iniValue(routedSettingsFile(), "quibo", "pluginupdate_lastcheck"),
              std::to_string(pluginUpdateLastCheck()));
}

TEST_F(PluginUpdateCheckTest, RepliesWithoutFileNameAreLoggedOnce)
{
    // The file-name field is missing here, empty in Second, a parent-folder path in Third and a
    // device name in Fourth. All four are refused, but only one warning line is written: it names
    // the first plug-in and counts the other three.
    addAnswered("First", "1.0", "first", "1.5;stable64/first.koc;;00;;;;");
    addAnswered("Second", "1.0", "second", "1.5;stable64/second.koc;;00;;;;;");
    addAnswered("Third", "1.0", "third", "1.5;stable64/third.koc;;00;;;;;..\\third.koc");
    // A device's name: the download would be written to the device.
    addAnswered("Fourth", "1.0", "fourth", "1.5;stable64/fourth.koc;;00;;;;;COM1.koc");
    CapturedDebugOutput output;
    check(kPluginCheckFromConfig);
    std::vector<std::string> logged;
    for (const std::string& line : output.lines()) {
        if (line.find("Plugin update") != std::string::npos)
            logged.push_back(line);
    }
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("CONSOLE (Warning): Plugin update for \"First\" (and 3 more) skipped: its manifest has "
                             "a missing or invalid KOCNAME (on-disk name) field"),
              std::string::npos)
        << logged[0];
    EXPECT_EQ(pluginUpdateResultCount(), 0);
    EXPECT_EQ(updateNotices(), std::vector<std::string>{});
}

TEST_F(PluginUpdateCheckTest, OneNoticeNamesSixUpdatesUntilAcknowledged)
{
    // Seven plug-ins at 1.0, each offered 1.1, so each becomes a result.
    for (int i = 1; i <= 7; ++i) {
        const std::string module = "p" + std::to_string(i);
        addAnswered("P" + std::to_string(i), "1.0", module,
                    "1.1;stable64/" + module + ".koc;;00;;;;;" + module + ".koc");
    }
    // A minimum host version of 9.0 keeps this update out of the results. It is counted instead in
    // the notice's last line.
    addAnswered("Too new", "1.0", "toonew", "1.1;stable64/toonew.koc;;00;;;9.0;;toonew.koc");
    check(kPluginCheckAutomatic);
    EXPECT_EQ(resultNames(), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5", "P6", "P7"}));
    // The text names at most six plug-ins, then "...", then a CRLF and the count of updates that
    // need a newer host.
    EXPECT_EQ(updateNotices(), std::vector<std::string>{"Plugin updates available|7 plugin updates available: P1, "
                                                        "P2, P3, P4, P5, P6, ...\r\n(1 update need a newer Quibo.)"});
    EXPECT_EQ(unnotifiedPluginUpdateCount(), 7);
    EXPECT_EQ(welcome.shown, 0);

    // Closing the notice acknowledges these updates: the next check finding
    // the same ones stays quiet, and so does the shell's reshow.
    acknowledgePluginUpdates();
    EXPECT_EQ(unnotifiedPluginUpdateCount(), 0);
    clearNoticeQueue();
    check(kPluginCheckFromConfig);
    EXPECT_EQ(pluginUpdateResultCount(), 7);
    EXPECT_EQ(unnotifiedPluginUpdateCount(), 0);
    reshowPluginUpdateNotice();
    EXPECT_EQ(updateNotices(), std::vector<std::string>{});

    // A newer version of one of them is news again.
    answer("p3", "1.2;stable64/p3.koc;;00;;;;;p3.koc");
    check(kPluginCheckFromConfig);
    EXPECT_EQ(unnotifiedPluginUpdateCount(), 7);
    EXPECT_EQ(updateNotices().size(), 1u);
}

TEST_F(PluginUpdateCheckTest, MigrationEntriesCountMissingAndFailedLookups)
{
    // Migration names are looked up by module name, with the file name lower-cased and ".koc"
    // dropped, so "Gone.koc" asks for latest64_gone.
    answerStatus("gone", 404);
    answerStatus("broken", 500);
    answer("moved", "3.0;stable64/moved.koc;;00;;;;;moved.koc");
    // A reply holding only a version counts as a failed lookup, like the 500 status.
    answer("garbled", "3.0");
    welcome.names = {"Gone.koc", "broken.koc", "moved.koc", "garbled.koc"};
    welcome.pending = true;
    addAnswered("Installed", "1.0", "installed", "1.1;stable64/installed.koc;;00;;;;;installed.koc");
    // Without the welcome check, migrations are not asked about.
    EXPECT_EQ(startPluginUpdateCheck(kPluginCheckFromConfig), -1);
    check(kPluginCheckWelcome);

    const std::vector<Row> expected = {
        {"Installed", 2, false}, {"gone", 5, true}, {"broken", 0, true}, {"moved", 2, true}, {"garbled", 0, true}};
    EXPECT_EQ(shownRows(), expected);
    EXPECT_EQ(welcome.failed, 2);
    EXPECT_EQ(welcome.results, 2);
    EXPECT_EQ(welcome.hits, 2);
    // The migration's update is the welcome dialog's to install.
    EXPECT_EQ(resultNames(), std::vector<std::string>{"Installed"});
}

// The welcome flow stops waiting after a while; its check answering later
// is an ordinary one: no dialog, the migrations' builds dropped, the
// installed plug-ins' updates announced.
TEST_F(PluginUpdateCheckTest, AWelcomeCheckAnsweringAfterTheWelcomeGaveUpIsAnnounced)
{
    answer("moved", "3.0;stable64/moved.koc;;00;;;;;moved.koc");
    welcome.names = {"moved.koc"};
    welcome.pending = true;
    addAnswered("Installed", "1.0", "installed", "1.1;stable64/installed.koc;;00;;;;;installed.koc");
    // The dialog is pending when the check starts but not by the time it finishes, which is what
    // makes its completion count as an ordinary check.
    ASSERT_EQ(startPluginUpdateCheck(kPluginCheckWelcome), 1);
    welcome.pending = false;
    ASSERT_TRUE(pumpUntil([] { return !isPluginUpdateCheckRunning(); }, kLookupWaitMs));

    EXPECT_EQ(welcome.shown, 0);
    EXPECT_EQ(resultNames(), std::vector<std::string>{"Installed"});
    EXPECT_EQ(updateNotices(),
              std::vector<std::string>{"Plugin update available|1 plugin update available: Installed"});
}

// Plug-ins the load filter refused as too old are asked for a build this
// program takes; those that need a newer program are not.
TEST_F(PluginUpdateCheckTest, DisabledPluginsAreAskedUnderTheirModuleName)
{
    // The reply gives the file name "Old.koc", while the installed file is "Old.KOC". The result
    // keeps both.
    answer("old", "1.0;stable64/old.koc;;00;;;;;Old.koc");
    answer("future", "1.0;stable64/future.koc;;00;;;;;future.koc");
    // A plug-in refused with PluginNeedsUpdate is looked up under its lower-cased module name
    // "old". With no service to name it, that module name also becomes its display name.
    addRejectedPlugin("plugins64\\Old.KOC", -1, "", PluginNeedsUpdate);
    // PluginNeedsNewerHost keeps future.koc out of the check, so its answered lookup goes unused.
    addRejectedPlugin("plugins64\\future.koc", 1, "", PluginNeedsNewerHost);
    check(kPluginCheckFromConfig);
    ASSERT_EQ(resultNames(), std::vector<std::string>{"old"});
    EXPECT_STREQ(pluginUpdateResults()[0].installedFileName, "Old.KOC");
    EXPECT_STREQ(pluginUpdateResults()[0].fileName, "Old.koc");
}

TEST_F(PluginUpdateCheckTest, LegacyProductQueryIsReplacedByTheLookup)
{
    // The real sample plug-in is loaded and handed to g_componentLoader, so that
    // installedPluginVersion and the result's installed file name can find it. It is cleared again
    // right after the check.
    TestPluginFolder plugins({"updsample.koc"});
    ASSERT_EQ(plugins.loadedCount(), 1);
    g_componentLoader = plugins.loader();
    answer("updsample", "1.3;stable64/updsample.koc;;00;;;;;updsample.koc");
    FakeComponentService& sample =
        addService("Sample", "1.2.0", "http://LOCALHOST/updsample.html", 1, kSampleComponentGuid);
    check(kPluginCheckFromConfig);
    std::string version;
    const bool installed = installedPluginVersion("UPDSAMPLE.KOC", &version);
    g_componentLoader = nullptr;

    EXPECT_EQ(sample.betasAsked, 0);
    ASSERT_EQ(pluginUpdateResultCount(), 1);
    EXPECT_STREQ(pluginUpdateResults()[0].installedFileName, "updsample.koc");
    EXPECT_STREQ(pluginUpdateResults()[0].version, "1.3");
    EXPECT_TRUE(installed);
    EXPECT_EQ(version, "1.2.0");
    EXPECT_EQ(updateNotices(), std::vector<std::string>{"Plugin update available|1 plugin update available: Sample"});
}

TEST_F(PluginUpdateCheckTest, LookupUrlsAndLegacyQueries)
{
    char url[256];
    // The module is the file name lower-cased with ".koc" removed. Any other extension stays, and
    // the beta form appends "_beta". ".koc" alone leaves no module, so no URL is built.
    ASSERT_TRUE(buildLatestUrl("My.Tool.KOC", "64", false, url, sizeof(url)));
    EXPECT_EQ(std::string(url), site + "/dist/latest64_my.tool");
    ASSERT_TRUE(buildLatestUrl("tool.dll", "64", true, url, sizeof(url)));
    EXPECT_EQ(std::string(url), site + "/dist/latest64_tool.dll_beta");
    EXPECT_FALSE(buildLatestUrl(".koc", "64", false, url, sizeof(url)));
    // "/dist/latest64_tool" is 19 characters after site. The buffer needs one more for the
    // terminating zero, so site.size() + 19 fails and + 20 succeeds.
    EXPECT_FALSE(buildLatestUrl("tool.koc", "64", false, url, site.size() + 19));
    EXPECT_TRUE(buildLatestUrl("tool.koc", "64", false, url, site.size() + 20));
    // Only the ".koc" ending is removed, whatever its case, and the rest is lower-cased.
    EXPECT_EQ(moduleNameFromFileName("Tool.Koc"), "tool");

    const struct
    {
        const char* url;
        bool legacy;
    } cases[] = {
        {"http://localhost/tool.html", true},
        {"https://www.LocalHost/tool", true},
        {"http://localhost:81/tool", false},
        {"http://localhost/dir/tool", false},
        {"http://localhost/", false},
        {"ftp://localhost/tool", false},
        {"http://localhost/tool?x=1", false},
        {"http://localhost/tool#x", false},
        {"http://user@localhost/tool", false},
        {"http://example.invalid/tool", false},
        {"localhost/tool", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isLegacyProductUpdateUrl(c.url), c.legacy) << c.url;
}

TEST_F(PluginUpdateCheckTest, CheckDoneWithoutAFinishedCheckIsIgnored)
{
    addAnswered("Update", "1.0", "update", "2.0;stable64/update.koc;;00;;;;;update.koc");
    check(kPluginCheckFromConfig);
    clearNoticeQueue();
    setPluginUpdateLastCheck(12345);
    // Any program can post the message; it hands over no check.
    ASSERT_TRUE(PostMessageW(window, MSG_PLUGIN_CHECK_DONE, kPluginCheckWelcome, 0x12345678));
    MSG message;
    // Handles at most 1000 already queued messages and never waits for new ones, so the loop ends
    // once the posted message is consumed.
    for (int handled = 0; handled < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); ++handled)
        KORRIN_API_APP->pumpMessage();
    EXPECT_EQ(pluginUpdateLastCheck(), 12345);
    EXPECT_EQ(pluginUpdateResultCount(), 1);
    EXPECT_EQ(updateNotices(), std::vector<std::string>{});
}

TEST_F(PluginUpdateCheckTest, TimerChecksOnlyWhenDueAndEnabled)
{
    addAnswered("Update", "1.0", "update", "2.0;stable64/update.koc;;00;;;;;update.koc");
    const int now = static_cast<int>(std::time(nullptr));
    // One hour (3600 s) since the last check is not yet due, so the timer starts nothing.
    setPluginUpdateLastCheck(now - 3600);
    onPluginUpdateTimer();
    EXPECT_FALSE(isPluginUpdateCheckRunning());
    // A full day (86400 s) is due, but with checks disabled the timer still starts nothing.
    setPluginUpdateLastCheck(now - 86400);
    setPluginUpdateCheckEnabled(0);
    onPluginUpdateTimer();
    EXPECT_FALSE(isPluginUpdateCheckRunning());
    setPluginUpdateCheckEnabled(1);
    onPluginUpdateTimer();
    EXPECT_TRUE(isPluginUpdateCheckRunning());
    ASSERT_TRUE(pumpUntil([] { return !isPluginUpdateCheckRunning(); }, kLookupWaitMs));
    EXPECT_EQ(pluginUpdateResultCount(), 1);
    // While the welcome dialog is pending only its own check runs.
    welcome.pending = true;
    EXPECT_EQ(startPluginUpdateCheck(kPluginCheckAutomatic), -1);
}

}
