/*
 * Tests the message protocol between the plug-in catalog page and its dialog. The fake web view
 * injects page messages, and the lines it logs with the "post " prefix are the dialog's replies.
 * CatalogProtocolTest installs one test plug-in as the global loader and records one refused
 * plug-in, so the inventory has an installed entry and a disabled entry. Each test runs the dialog
 * with a script that sends JSON, waits for replies and cancels. It then checks the replies, the
 * message boxes shown, the pending lists in the scratch folder and the close code.
 * CatalogInstallTest makes a loopback server the product site so that a signed download can be
 * staged.
 */
#include "CatalogTestSupport.h"

#include "clipui/ProgramObjects.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "clipui/pluginupdates/PluginDownload.h"
#include "pluginbrowser/CatalogProtocol.h"
#include "pluginbrowser/PluginBrowserDialog.h"
#include "base/SystemFolders.h"
#include "update/PendingLists.h"
#include "update/ProductSite.h"
#include "update/SignatureSidecar.h"

#include "fixtures/LoopbackServer.h"
#include "fixtures/TestPluginFolder.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The signed test plug-in the loopback server offers below "/dist/" (built
// by the plug-in download's suite).
constexpr char kSamplePlugin[] = "updsample.koc";

// Builds the exact actionResult line in the field order the tests expect, and adds the error field
// only when one is given: result("u1", "uninstall", false, false, "cancelled") ends with
// "needsRestart":false,"error":"cancelled"}.
std::string result(const char* id, const char* action, bool ok, bool needsRestart, const char* error = nullptr)
{
    std::string text = std::string("{\"v\":1,\"type\":\"actionResult\",\"id\":\"") + id + "\",\"action\":\"" + action +
                       "\",\"ok\":" + (ok ? "true" : "false") + ",\"needsRestart\":" + (needsRestart ? "true" : "false");
    if (error != nullptr)
        text += std::string(",\"error\":\"") + error + "\"";
    return text + "}";
}

// The catalog with the configuration dialog's test component loaded from
// plugins64 and a plug-in the load filter refused.
class CatalogProtocolTest : public CatalogTest
{
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        // The folder must hold exactly the one plug-in, or the inventory compared below would list
        // more.
        ASSERT_EQ(plugins.loadedCount(), 1);
        // Kept so that TearDown can put the previous loader back after the test's loader is
        // installed.
        previousLoader = g_componentLoader;
        g_componentLoader = plugins.loader();
        // Clears earlier startup-check records first, so the refused plug-in added next is the
        // only disabled entry.
        forgetStartupPluginChecks();
        addRejectedPlugin("C:\\old\\plugins64\\Retired.koc", 3, "9.0", PluginNeedsNewerHost);
    }

    void TearDown() override
    {
        // Cleared again so the refused plug-in does not carry into later tests.
        forgetStartupPluginChecks();
        g_componentLoader = previousLoader;
        CatalogTest::TearDown();
    }

    // A message of the page, from the site, raised on the dialog's thread
    // as the runtime raises it.
    void send(const std::string& json)
    {
        // Capturing by reference is fine because onDialogThread returns only after the lambda has
        // run. The site's own address is given as the source.
        onDialogThread([&] { fake.message(siteUri().c_str(), toWide(json).c_str()); });
    }
    // Holds the replies in posting order with the prefix removed, so entries compare directly
    // against result() and inventory strings.
    std::vector<std::string> posted() { return fake.linesAfter("post "); }

    TestPluginFolder plugins{{"config_pages.koc"}};
    KocLoader* previousLoader = nullptr;
};

TEST_F(CatalogProtocolTest, ThePageLearnsWhatIsInstalledAndBadRequestsAreRefused)
{
    const std::string inventory =
        "{\"v\":1,\"type\":\"inventory\",\"quibo\":\"2.0.0.1\",\"arch\":\"x64\",\"plugins\":[{\"koc\":"
        "\"config_pages.koc\",\"guid\":\"{5A1C3E90-2B7D-4F61-9E0A-4C33718D2015}\",\"name\":\"Config Pages\","
        "\"version\":\"1.2\",\"beta\":true}],\"disabled\":[{\"koc\":\"Retired.koc\",\"sdkVersion\":3,"
        "\"needsHost\":true}]}";
    // A removal list another program holds cannot be rewritten.
    const std::string removalList = scratch.file(kPendingRemovalListName);
    // Share mode 0 keeps the removal list locked until CloseHandle below, so queuing u3's removal
    // fails.
    HANDLE held = CreateFileW(toWide(removalList).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The three answers are taken in order by the three removal questions: No cancels u1, and Yes
    // lets u2 and u3 go on to fail as not found and as not queued.
    ScriptedMessageBoxes answers({IDNO, IDYES, IDYES});

    std::vector<std::string> beforeReady;
    std::vector<std::string> afterReady;
    std::vector<std::string> insideEvent;
    bool servedLater = false;
    std::vector<std::string> afterIgnored;
    bool inFlight = true;
    const int closed = runCatalog([&](HWND dialog) {
        // The reply waits in the browser until the web view is ready.
        onDialogThread([] { onCatalogMessage("{\"type\":\"ready\"}"); });
        beforeReady = posted();
        ASSERT_TRUE(fake.completeCreation());
        afterReady = posted();
        // A message of the page is served from the dialog's own loop once
        // the runtime's event has returned: serving one may show a box or
        // end the dialog.
        onDialogThread([&] {
            send("{\"type\":\"ready\"}");
            // Read during the same dispatch, this still shows only the first inventory; the second
            // one arrives after the event returns, which servedLater checks.
            insideEvent = posted();
        });
        servedLater = waitFor([&] { return posted().size() == 2; });

        // A message from another origin gets no reply, so afterIgnored still holds just two
        // inventories.
        onDialogThread([&] { fake.message(L"https://evil.example/plugins", L"{\"type\":\"ready\"}"); });
        // Each of these gets no reply: truncated JSON, non-objects, an object without type, a
        // non-string or null type, a wrong-case type and an unknown type.
        for (const char* malformed : {"{\"type\":\"ready\"", "not json", "\"ready\"", "[{\"type\":\"ready\"}]", "{}",
                                      "{\"type\":1}", "{\"type\":null}", "{\"type\":\"READY\"}",
                                      "{\"type\":\"update\"}"})
            send(malformed);
        afterIgnored = posted();

        // Each of i1 to i5 is refused before any download starts, so inFlight must be false. i1's
        // installer is off the product site and i2 has no sig. i3's SDK 1 needs a newer host and
        // i4's -1 is too old. i5's URL carries a query.
        send("{\"type\":\"install\",\"id\":\"i1\",\"installer\":\"https://elsewhere.example/dist/stable64/Foo.koc\","
             "\"koc\":\"Foo.koc\",\"sig\":\"ab\"}");
        const std::string installer = "\"installer\":\"https://quibo.example/dist/stable64/Foo.koc\",\"koc\":\"Foo.koc\"";
        send("{\"type\":\"install\",\"id\":\"i2\"," + installer + "}");
        send("{\"type\":\"install\",\"id\":\"i3\"," + installer + ",\"sig\":\"ab\",\"sdkVersion\":\"1\"}");
        send("{\"type\":\"install\",\"id\":\"i4\"," + installer + ",\"sig\":\"ab\",\"sdkVersion\":\"-1\"}");
        send("{\"type\":\"install\",\"id\":\"i5\",\"installer\":\"https://quibo.example/dist/stable64/Foo.koc?a=b\","
             "\"koc\":\"Foo.koc\",\"sig\":\"ab\"}");
        inFlight = isPluginDownloadInFlight();

        // An empty name, a parent-relative path and a subfolder path are refused as bad names
        // without asking, since only three questions are recorded.
        for (const char* koc : {"", "..\\\\config_pages.koc", "sub/config_pages.koc"})
            send(std::string("{\"type\":\"uninstall\",\"id\":\"u0\",\"koc\":\"") + koc + "\"}");
        send("{\"type\":\"uninstall\",\"id\":\"u1\",\"koc\":\"config_pages.koc\"}");
        send("{\"type\":\"uninstall\",\"id\":\"u2\",\"koc\":\"Retired.koc\"}");
        send("{\"type\":\"uninstall\",\"id\":\"u3\",\"koc\":\"config_pages.koc\"}");
        postCommand(dialog, IDCANCEL);
    });
    CloseHandle(held);
    ASSERT_TRUE(found);
    EXPECT_TRUE(beforeReady.empty());
    EXPECT_EQ(afterReady, std::vector<std::string>{inventory});
    EXPECT_EQ(insideEvent, afterReady);
    EXPECT_TRUE(servedLater);
    EXPECT_EQ(afterIgnored, (std::vector<std::string>{inventory, inventory}));
    EXPECT_FALSE(inFlight);
    // Two inventories from the two served ready messages, then one result per install and
    // uninstall request, in sending order.
    const std::vector<std::string> expected = {
        inventory,
        inventory,
        result("i1", "install", false, false, "invalid plugin manifest"),
        result("i2", "install", false, false, "invalid plugin manifest"),
        result("i3", "install", false, false, "this plugin requires a newer version of Quibo"),
        result("i4", "install", false, false, "this plugin build is too old for Quibo"),
        result("i5", "install", false, false, "invalid plugin manifest"),
        result("u0", "uninstall", false, false, "bad koc name"),
        result("u0", "uninstall", false, false, "bad koc name"),
        result("u0", "uninstall", false, false, "bad koc name"),
        result("u1", "uninstall", false, false, "cancelled"),
        result("u2", "uninstall", false, false, "plugin not found"),
        result("u3", "uninstall", false, false, "could not queue the plugin removal"),
    };
    EXPECT_EQ(posted(), expected);
    const std::string question = "Remove the plugin \"config_pages.koc\"?\n\nThis permanently deletes it from Quibo; "
                                 "a restart finishes the removal.";
    const std::vector<std::string> asked = {question, "Remove the plugin \"Retired.koc\"?\n\nThis permanently deletes "
                                                      "it from Quibo; a restart finishes the removal.",
                                            question};
    EXPECT_EQ(answers.shownTexts(), asked);
    // Nothing was queued: nothing to restart for.
    EXPECT_EQ(closed, kPluginCatalogClosed);
}

TEST_F(CatalogProtocolTest, AQueuedRemovalAsksToRestartAndTheCloseAsksForIt)
{
    const std::string restart = "Restart Quibo now to finish removing the plugin?\r\n\r\nYes - restart now.\r\nNo - "
                                "keep browsing (Quibo restarts when you close the plugin browser).";
    // Yes confirms the removal and No declines the restart question that follows, so the catalog
    // stays open for the ready message.
    ScriptedMessageBoxes answers({IDYES, IDNO});
    std::vector<std::string> afterRemoval;
    const int closed = runCatalog([&](HWND dialog) {
        ASSERT_TRUE(fake.completeCreation());
        // The name differs from the loaded file only in case and still matches. The list below
        // records the loaded file's own spelling. The non-ASCII UTF-8 id must come back byte for
        // byte.
        send("{\"type\":\"uninstall\",\"id\":\"u\xC3\xA9\",\"koc\":\"CONFIG_PAGES.KOC\"}");
        // No: the catalog stays open and answers.
        send("{\"type\":\"ready\"}");
        waitFor([&] { return posted().size() == 2; });
        afterRemoval = posted();
        postCommand(dialog, IDCANCEL);
    });
    ASSERT_TRUE(found);
    // Declining the restart still closes with the restart code, because a removal was queued.
    EXPECT_EQ(closed, kPluginCatalogRestart);
    ASSERT_EQ(afterRemoval.size(), 2u);
    EXPECT_EQ(afterRemoval[0], result("u\xC3\xA9", "uninstall", true, true));
    // Only checks that the second reply starts as an inventory.
    EXPECT_EQ(afterRemoval[1].rfind("{\"v\":1,\"type\":\"inventory\",", 0), 0u) << afterRemoval[1];
    ASSERT_EQ(answers.shownTexts().size(), 2u);
    EXPECT_EQ(answers.shownTexts()[1], restart);
    EXPECT_EQ(answers.shown()[1].style, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
    std::string list;
    ASSERT_TRUE(readTestFile(scratch.file(kPendingRemovalListName), &list));
    EXPECT_EQ(list, "config_pages.koc\r\n");

    // The page asks for a program update: the catalog closes for it.
    const int updating = runCatalog([&](HWND) {
        ASSERT_TRUE(fake.completeCreation());
        send("{\"type\":\"appUpdate\",\"id\":\"x\"}");
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(updating, kPluginCatalogAppUpdate);
}

// The loopback server is the product's site and offers the signed test
// plug-in.
class CatalogInstallTest : public CatalogProtocolTest
{
protected:
    void SetUp() override
    {
        CatalogProtocolTest::SetUp();
        // The remaining setup and the tests are skipped when the loopback server is unavailable.
        SKIP_WITHOUT_LOOPBACK_SERVER(server);
        // The process id gives each test process its own site path on the server.
        site = server.url("/site/c" + std::to_string(GetCurrentProcessId()));
        setProductSiteAddress(site.c_str());
        std::string sidecar;
        // The sidecar stored beside the sample plug-in supplies the hashes, signatures and version
        // that installMessage sends.
        ASSERT_TRUE(readTestFile(testProgramFolder() + "\\loopback-dist\\" + kSamplePlugin + ".sig", &sidecar));
        ASSERT_TRUE(parseSignatureFile(sidecar.c_str(), signatures));
    }

    void TearDown() override
    {
        String temp;
        getTempDirString(temp);
        // Deletes the copy that a download may leave in the temp folder, so later runs start
        // without it.
        DeleteFileW(toWide(std::string(temp.getValueSafe()) + kSamplePlugin).c_str());
        CatalogProtocolTest::TearDown();
    }

    // sdkVersion is inserted as raw JSON, so callers pass a number such as "1" or a quoted text
    // such as "\"0\"". koc is used both as the URL's last segment and as the koc field.
    std::string installMessage(const char* id, const std::string& sdkVersion,
                               const std::string& koc = kSamplePlugin) const
    {
        return std::string("{\"type\":\"install\",\"id\":\"") + id + "\",\"installer\":\"" + site +
               "/dist/stable64/" + koc + "\",\"koc\":\"" + koc + "\",\"hash\":\"" +
               signatures.md5.getValueSafe() + "\",\"sig\":\"" + signatures.sig.getValueSafe() +
               "\",\"version\":\"" + signatures.version.getValueSafe() + "\",\"sha256\":\"" +
               signatures.sha256.getValueSafe() + "\",\"sig2\":\"" + signatures.sig2.getValueSafe() +
               "\",\"minHost\":\"\",\"sdkVersion\":" + sdkVersion + "}";
    }

    LoopbackServer server;
    std::string site;
    SignatureFields signatures;
};

TEST_F(CatalogInstallTest, AStagedInstallAnswersOkAndYesRestarts)
{
    ScriptedMessageBoxes answers({IDYES});
    bool answered = false;
    const int closed = runCatalog([&](HWND) {
        ASSERT_TRUE(fake.completeCreation());
        // All in one turn of the dialog's thread: the second comes while
        // the first download runs, however fast that is. A number where
        // the page should give a text reads as SDK 0: the plug-in is
        // compatible. A device's name is refused before anything is
        // fetched.
        onDialogThread([this] {
            send(installMessage("device", "0", "COM1.koc"));
            send(installMessage("first", "1"));
            send(installMessage("second", "\"0\""));
        });
        // Waits until the device, second and first replies have all been posted.
        answered = waitFor([this] { return posted().size() == 3; });
    });
    ASSERT_TRUE(found);
    EXPECT_TRUE(answered);
    EXPECT_EQ(closed, kPluginCatalogRestart);
    // "second" is refused while "first" still downloads, and "first" answers last because its
    // reply waits for the download and the restart question.
    const std::vector<std::string> expected = {
        result("device", "install", false, false, "invalid plugin manifest"),
        result("second", "install", false, false, "another plugin install is already in progress"),
        result("first", "install", true, true)};
    EXPECT_EQ(posted(), expected);
    const std::vector<std::string> asked = {
        "Restart Quibo now to finish installing the plugin?\r\n\r\nYes - restart now.\r\nNo - keep browsing "
        "(Quibo restarts when you close the plugin browser)."};
    EXPECT_EQ(answers.shownTexts(), asked);
    std::string list;
    ASSERT_TRUE(readTestFile(scratch.file(kPendingInstallListName), &list));
    // The staged install is listed once with CRLF, so a restart can finish it.
    EXPECT_EQ(list, std::string(kSamplePlugin) + "\r\n");
    EXPECT_FALSE(isPluginDownloadInFlight());
}

}
