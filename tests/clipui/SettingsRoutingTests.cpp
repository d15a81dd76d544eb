/*
 * Tests how settings are split between a shared ini file and a per-user one. loadSettingsRouted
 * converts older layouts (a user section, common shared settings, unknown routing values) so that
 * the shared file keeps only multiuser=2 and everything else lives in the per-user file.
 * commitSettings writes through a .tmp working copy that does not remain afterwards.
 * RecordingHistory, installed in SetUp, records where history is loaded from and where its index
 * is saved, and writes an entries key into the copy it is given. Other tests cover failing
 * commits, the optimisation mark, cleanup of legacy files, shared mode and the calls a plug-in
 * configuration page receives.
 */
#include "ShellTestSupport.h"

#include "api/service/api_service.h"
#include "api/service/koServiceFactoryTSingle.h"
#include "base/ScopedHandles.h"
#include "clipui/MainSettings.h"
#include "clipui/SettingsHistory.h"
#include "clipui/SettingsRouting.h"
#include "clipui/SettingsSession.h"
#include "configsection/ConfigStore.h"
#include "datafolder/LegacySettingsMigration.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Matches case-insensitively with _stricmp; used to check that a user's section has left the
// shared file.
bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find_if(list.begin(), list.end(), [&](const std::string& s) { return _stricmp(s.c_str(), item.c_str()) == 0; }) !=
           list.end();
}

// The history as the settings see it: records where it was loaded from and
// where its index went.
class RecordingHistory : public SettingsHistory
{
public:
    // Joins section and path with '|' and writes "<null>" for a null argument, which the tests
    // expect when the per-user file already holds the settings.
    void loadHistory(const char* section, const char* iniPath) override
    {
        loads.push_back(std::string(section ? section : "<null>") + "|" + (iniPath ? iniPath : "<null>"));
    }
    // Returning saveResult lets a test make the index save fail; the entries=3 it writes shows, in
    // the finished per-user file, that the working copy became that file.
    bool saveHistoryIndex(const char* section, const char* iniPath) override
    {
        saves.push_back(std::string(section) + "|" + iniPath);
        // The index goes into the working copy of the session.
        WritePrivateProfileStringW(toWide(section).c_str(), L"entries", L"3", toWide(iniPath).c_str());
        return saveResult;
    }

    std::vector<std::string> loads;
    std::vector<std::string> saves;
    // Set to false by IncompleteHistoryIndexFailsTheCommit.
    bool saveResult = true;
};

class SettingsRouting : public ShellSettingsTest
{
protected:
    // The base SetUp runs first, and the recording history is installed before any test loads
    // settings.
    void SetUp() override
    {
        ShellSettingsTest::SetUp();
        setSettingsHistory(&history);
    }
    bool putShared(const std::string& text) { return writeTestFile(sharedFile(), text); }
    bool putPerUser(const std::string& text) { return writeTestFile(perUserFile(), text); }
    // The header of this user's own section in the shared file, the form the older layouts used.
    std::string section() const { return "[" + userName() + "]\r\n"; }

    RecordingHistory history;
};

}

// With neither file present, the load chooses mode 2 and usegfxmenu 1 and writes every key to the
// per-user file.
TEST_F(SettingsRouting, FreshStartLeavesTheSharedFileHoldingOnlyTheRoutingKey)
{
    loadSettingsRouted();

    EXPECT_EQ(g_multiuser, 2);
    EXPECT_EQ(g_settings.usegfxmenu, 1);
    // The shared file ends with one section holding one key.
    EXPECT_EQ(iniSections(sharedFile()), std::vector<std::string>{"quibo"});
    EXPECT_EQ(iniKeys(sharedFile(), "quibo"), std::vector<std::string>{"multiuser"});
    EXPECT_EQ(iniValue(sharedFile(), "quibo", "multiuser"), "2");

    // Every key went to the per-user file, the fresh choices with them.
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "usegfxmenu"), "1");
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "20");
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "storagemode"), "0");
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "use_plugin_sections"), "1");
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "lastwhatsnew"), "2.0.0.1");
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "entries"), "3");
    EXPECT_FALSE(testFileExists(perUserFile() + ".tmp"));
    EXPECT_FALSE(testFileExists(sharedFile() + ".tmp"));

    ASSERT_FALSE(history.loads.empty());
    // History is read from the shared file's [quibo] section, the place the older layout kept it.
    EXPECT_EQ(history.loads.front(), "quibo|" + sharedFile());
    ASSERT_FALSE(history.saves.empty());
    // The index went into the per-user .tmp copy; since entries=3 is found in the per-user file
    // and no .tmp remains, the copy became that file.
    EXPECT_EQ(history.saves.front(), "quibo|" + perUserFile() + ".tmp");
}

// The shared file in mode 1 holds this user's section, another user's section and another owner's
// hotkeys section; only this user's keys move.
TEST_F(SettingsRouting, UserSectionBecomesThePerUserFileAndOtherUsersKeepTheirs)
{
    ASSERT_TRUE(putShared("[quibo]\r\nmultiuser=1\r\n" + section() + "historysize=33\r\nmenuwidth=50\r\nuse_plugin_sections=1\r\n"
                          "[Someone Else]\r\nhistorysize=77\r\n[hotkeys]\r\nTovik.1=65,2,0,0\r\n"));

    loadSettingsRouted();

    EXPECT_EQ(g_multiuser, 2);
    EXPECT_EQ(g_settings.historysize, 33);
    // Converted settings keep usegfxmenu 0, unlike the fresh start's 1.
    EXPECT_EQ(g_settings.usegfxmenu, 0);
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "33");
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "menuwidth"), "50");
    ASSERT_FALSE(history.loads.empty());
    // History is read from this user's section of the shared file.
    EXPECT_EQ(history.loads.front(), userName() + "|" + sharedFile());

    // The shared folder still serves the other user, whose start converts
    // his own section.
    EXPECT_EQ(iniKeys(sharedFile(), "quibo"), std::vector<std::string>{"multiuser"});
    EXPECT_EQ(iniValue(sharedFile(), "quibo", "multiuser"), "2");
    EXPECT_FALSE(contains(iniSections(sharedFile()), userName()));
    EXPECT_EQ(iniValue(sharedFile(), "Someone Else", "historysize"), "77");
    EXPECT_EQ(iniValue(sharedFile(), "hotkeys", "Tovik.1"), "65,2,0,0");
}

// The routing flag is already 2, yet this user's section is still in the shared file; it is
// converted just as in mode 1.
TEST_F(SettingsRouting, WaitingUserSectionLoadsAfterAnotherUserConverted)
{
    ASSERT_TRUE(putShared("[quibo]\r\nmultiuser=2\r\n" + section() + "historysize=44\r\nuse_plugin_sections=1\r\n"
                          "[Someone Else]\r\nhistorysize=77\r\n"));

    loadSettingsRouted();

    EXPECT_EQ(g_settings.historysize, 44);
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "44");
    EXPECT_FALSE(contains(iniSections(sharedFile()), userName()));
    EXPECT_EQ(iniValue(sharedFile(), "Someone Else", "historysize"), "77");

    // From now on the per-user file is this user's, and later commits keep
    // the waiting sections of others.
    g_settings = MainSettings();
    // The second load finds the per-user file complete, and the commit must still leave the other
    // user's waiting section alone.
    loadSettingsRouted();
    EXPECT_EQ(g_settings.historysize, 44);
    g_settings.historysize = 45;
    EXPECT_TRUE(commitSettings());
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "45");
    EXPECT_EQ(iniValue(sharedFile(), "Someone Else", "historysize"), "77");
}

// Mode 0 kept one common [quibo] section, which moves into the per-user file; the shared file is
// left with multiuser alone.
TEST_F(SettingsRouting, SharedSettingsMoveIntoThePerUserFile)
{
    ASSERT_TRUE(putShared("[quibo]\r\nmultiuser=0\r\nhistorysize=15\r\nuse_plugin_sections=1\r\n[hotkeys]\r\nTovik.1=65,2,0,0\r\n"));

    loadSettingsRouted();

    EXPECT_EQ(g_settings.historysize, 15);
    EXPECT_EQ(g_settings.usegfxmenu, 0);
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "15");
    EXPECT_EQ(iniSections(sharedFile()), std::vector<std::string>{"quibo"});
    EXPECT_EQ(iniKeys(sharedFile(), "quibo"), std::vector<std::string>{"multiuser"});
    EXPECT_EQ(history.loads.front(), "quibo|" + sharedFile());
    // What other owners keep in the file moves along, the routing flag not.
    EXPECT_EQ(iniValue(perUserFile(), "hotkeys", "Tovik.1"), "65,2,0,0");
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "multiuser"), "<absent>");
}

// The shared file starts the per-user file only where that file holds
// nothing yet; sections the per-user file already holds (with no settings
// of its own) stay, and what the shared file keeps for others stays there.
TEST_F(SettingsRouting, SharedSettingsMoveInBesideWhatAPerUserFileHolds)
{
    const std::string shared = "[quibo]\r\nmultiuser=0\r\nhistorysize=15\r\nuse_plugin_sections=1\r\n"
                               "[hotkeys]\r\nTovik.1=65,2,0,0\r\n[Shared Plugin]\r\nkey=shared\r\n";
    ASSERT_TRUE(putShared(shared));
    // The per-user file already holds a section, so only [quibo]'s settings move in, and the
    // shared file keeps its other sections.
    ASSERT_TRUE(putPerUser("[Own Plugin]\r\nsetting=kept\r\n"));

    loadSettingsRouted();

    EXPECT_EQ(g_multiuser, 2);
    EXPECT_EQ(iniValue(perUserFile(), "Own Plugin", "setting"), "kept");
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "15");
    EXPECT_EQ(iniValue(sharedFile(), "Shared Plugin", "key"), "shared");
    EXPECT_EQ(iniKeys(sharedFile(), "quibo"), std::vector<std::string>{"multiuser"});

    // An empty per-user file is started from the shared one.
    ASSERT_TRUE(putShared(shared));
    // An empty per-user file counts as holding nothing, so every shared section comes over and the
    // shared file keeps only [quibo].
    ASSERT_TRUE(putPerUser(""));
    loadSettingsRouted();
    EXPECT_EQ(iniValue(perUserFile(), "Shared Plugin", "key"), "shared");
    EXPECT_EQ(iniValue(perUserFile(), "hotkeys", "Tovik.1"), "65,2,0,0");
    EXPECT_EQ(iniSections(sharedFile()), std::vector<std::string>{"quibo"});
}

// The per-user file already holds the plug-in sections marker, so its 66 wins over the shared 10
// and the conversion only finishes the shared file.
TEST_F(SettingsRouting, PerUserKeysWinOverTheSharedFileOfAnUnfinishedConversion)
{
    ASSERT_TRUE(putShared("[quibo]\r\nmultiuser=0\r\nhistorysize=10\r\n"));
    ASSERT_TRUE(putPerUser("[quibo]\r\nhistorysize=66\r\nuse_plugin_sections=1\r\n"));

    loadSettingsRouted();

    EXPECT_EQ(g_multiuser, 2);
    EXPECT_EQ(g_settings.historysize, 66);
    // A single load with null section and path, which RecordingHistory records as "<null>|<null>".
    EXPECT_EQ(history.loads, std::vector<std::string>{"<null>|<null>"});
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "66");
    EXPECT_EQ(iniKeys(sharedFile(), "quibo"), std::vector<std::string>{"multiuser"});
}

// In mode 2 with a complete per-user file, no index is saved and the file keeps its two keys, so
// the load rewrote nothing.
TEST_F(SettingsRouting, PerUserModeLoadsWithoutRewritingAnything)
{
    ASSERT_TRUE(putShared("[quibo]\r\nmultiuser=2\r\n"));
    ASSERT_TRUE(putPerUser("[quibo]\r\nhistorysize=21\r\nuse_plugin_sections=1\r\n"));

    loadSettingsRouted();

    EXPECT_EQ(g_settings.historysize, 21);
    EXPECT_TRUE(history.saves.empty());
    EXPECT_EQ(iniKeys(perUserFile(), "quibo").size(), 2u);
}

// Each of 7, -5 and 3 is treated as per-user mode: the stored per-user values stay, and the commit
// adds use_plugin_sections=1.
TEST_F(SettingsRouting, UnknownRoutingValueLoadsAndKeepsTheStoredSettings)
{
    for (const char* value : {"7", "-5", "3"}) {
        g_settings = MainSettings();
        // Without the plug-in sections marker the load commits at once.
        ASSERT_TRUE(putShared(std::string("[quibo]\r\nmultiuser=") + value + "\r\n"));
        ASSERT_TRUE(putPerUser("[quibo]\r\nhistorysize=55\r\nmenuwidth=61\r\n"));

        loadSettingsRouted();

        EXPECT_EQ(g_multiuser, 2) << value;
        EXPECT_EQ(g_settings.historysize, 55) << value;
        EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "55") << value;
        EXPECT_EQ(iniValue(perUserFile(), "quibo", "menuwidth"), "61") << value;
        EXPECT_EQ(iniValue(perUserFile(), "quibo", "use_plugin_sections"), "1") << value;
    }
}

// Opening the shared file with read sharing only blocks its replacement; the commit returns false
// and logs, yet it still writes the per-user file, the shared multiuser stays 2, and no .tmp is
// left behind.
TEST_F(SettingsRouting, FailedRoutingFlagFailsTheCommitButKeepsTheSettings)
{
    loadSettingsRouted();
    g_settings.historysize = 88;
    CapturedDebugOutput debug;
    bool result = true;
    {
        // A reader that shares nothing stops the replacement of the file.
        ScopedHandle locked(CreateFileW(toWide(sharedFile()).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(locked.isValid());
        result = commitSettings();
    }
    EXPECT_FALSE(result);
    // The debug text is matched exactly, trailing newline included.
    EXPECT_TRUE(debug.contains("Quibo: routing-flag save failed for " + sharedFile() + "\n"));
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "88");
    EXPECT_EQ(iniValue(sharedFile(), "quibo", "multiuser"), "2");
    EXPECT_FALSE(testFileExists(sharedFile() + ".tmp"));
}

// An open config edit makes the store busy: the commit returns false, logs and writes nothing, and
// 90 stays in g_settings until a later commit.
TEST_F(SettingsRouting, BusyStoreSkipsTheSave)
{
    loadSettingsRouted();
    g_settings.historysize = 90;
    const uint32_t token = beginConfigEdit(false);
    ASSERT_NE(token, 0u);
    CapturedDebugOutput debug;
    EXPECT_FALSE(commitSettings());
    EXPECT_TRUE(debug.contains("Quibo: config section busy, skipped save for " + perUserFile() + "\n"));
    // The edit opened here closes with 1, and the file still holds the load's 20.
    ASSERT_EQ(commitConfigEdit(token), 1);
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "20");

    // The next commit writes what stayed in memory.
    EXPECT_TRUE(commitSettings());
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "90");
}

// A failed index save fails the commit, but the settings are written all the same.
TEST_F(SettingsRouting, IncompleteHistoryIndexFailsTheCommit)
{
    loadSettingsRouted();
    history.saveResult = false;
    g_settings.historysize = 91;
    EXPECT_FALSE(commitSettings());
    // The settings were committed all the same.
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "91");
    // The shutdown save leaves the index alone.
    history.saves.clear();
    // saveSettingsSession(false) returns true without calling saveHistoryIndex.
    EXPECT_TRUE(saveSettingsSession(false));
    EXPECT_TRUE(history.saves.empty());
}

// While an edit is open the mark cannot be written, so markOptimisationDone returns false and the
// field stays 0; once the edit is closed, the mark is set to 1 in memory and in the file.
TEST_F(SettingsRouting, OptimisationMarkIsSavedOrTakenBack)
{
    loadSettingsRouted();
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "winnerviewmigration"), "<absent>");
    const uint32_t token = beginConfigEdit(false);
    {
        CapturedDebugOutput debug;
        EXPECT_FALSE(markOptimisationDone());
    }
    EXPECT_EQ(g_settings.winnerviewmigration, 0);
    commitConfigEdit(token);

    EXPECT_TRUE(markOptimisationDone());
    EXPECT_EQ(g_settings.winnerviewmigration, 1);
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "winnerviewmigration"), "1");
}

// Points the legacy migration at two old files in the scratch folder and marks cleanup pending;
// the single commit of the load must delete both and clear the flag.
TEST_F(SettingsRouting, CopiedRoamingSettingsAreCleanedUpAfterTheirFirstCommit)
{
    ASSERT_TRUE(writeTestFile(scratch.file("old-shared.ini"), "[quibo]\r\nmultiuser=2\r\n"));
    ASSERT_TRUE(writeTestFile(scratch.file("old-user.ini"), "[quibo]\r\nhistorysize=3\r\n"));
    ASSERT_TRUE(putShared("[quibo]\r\nmultiuser=2\r\n"));
    ASSERT_TRUE(putPerUser("[quibo]\r\nhistorysize=19\r\nuse_plugin_sections=1\r\n"));
    g_legacySettingsMigration.cleanupPending = 1;
    g_legacySettingsMigration.oldFolder = scratch.file("old").c_str();
    g_legacySettingsMigration.oldSettingsFile = scratch.file("old-shared.ini").c_str();
    g_legacySettingsMigration.oldPerUserFile = scratch.file("old-user.ini").c_str();

    loadSettingsRouted();

    EXPECT_FALSE(isLegacyCleanupPending());
    EXPECT_EQ(history.saves.size(), 1u);
    EXPECT_FALSE(testFileExists(scratch.file("old-shared.ini")));
    EXPECT_FALSE(testFileExists(scratch.file("old-user.ini")));
    EXPECT_EQ(iniValue(perUserFile(), "quibo", "historysize"), "19");
}

// With mode 0 and the canonical path set to the shared file, the commit writes there and removes
// the per-user file.
TEST_F(SettingsRouting, CommitInSharedModeDropsThePerUserFile)
{
    loadSettingsRouted();
    g_multiuser = 0;
    setCanonicalConfigPath(sharedFile().c_str());
    g_settings.historysize = 5;
    EXPECT_TRUE(commitSettings());
    EXPECT_EQ(iniValue(sharedFile(), "quibo", "historysize"), "5");
    EXPECT_FALSE(testFileExists(perUserFile()));
}

namespace {

// A configuration page of a plug-in that records what it is told.
class RecordingPage : public Dispatchable
{
public:
    ~RecordingPage() override = default;
    // Records each code it receives and returns 1 for every call. Codes 50 and 60 with two
    // parameters add their two strings, and code 110 with one parameter takes a token and writes
    // PageOwner/value=42 through it, noting whether the write was accepted.
    int dispatch(int code, void*, void** params, int count) override
    {
        std::string call = std::to_string(code);
        if ((code == 50 || code == 60) && count == 2)
            call += std::string("|") + dispatchParam<const char*>(params, 0) + "|" + dispatchParam<const char*>(params, 1);
        // The write goes through the token of the session the caller has open, so it lands only if
        // that session accepts it.
        if (code == 110 && count == 1) {
            const uint32_t token = dispatchParam<uint32_t>(params, 0);
            // The page writes its own section into the open session.
            call += writeConfigInt(token, "PageOwner", "value", 42) == 1 ? "|wrote" : "|refused";
        }
        calls.push_back(call);
        return 1;
    }
    std::vector<std::string> calls;
};

using PageFactory = koServiceFactoryTSingle<Dispatchable, RecordingPage>;

constexpr GUID kPageGuid = {0x3D2C1B0A, 0x4E5F, 0x4A6B, {0x9C, 0x8D, 0x7E, 0x6F, 0x50, 0x41, 0x32, 0x23}};

}

TEST_F(SettingsRouting, ConfigurationPagesHearLoadSaveAndCommit)
{
    // Registered as a service of type qb02 with its own page instance; the factory is removed
    // before the checks.
    PageFactory factory(serviceTypeFromFourCC(makeFourCC("qb02")), "Recording page", kPageGuid, new RecordingPage);
    ASSERT_EQ(KORRIN_API_SVC->addFactory(&factory), 1);
    ASSERT_TRUE(putShared("[quibo]\r\nmultiuser=2\r\n"));
    ASSERT_TRUE(putPerUser("[quibo]\r\nuse_plugin_sections=1\r\n"));

    loadSettingsRouted();
    EXPECT_TRUE(commitSettings());
    // The calls arrive in the order 60, 100, 110 and 50; 60 and 50 carry the per-user path and the
    // section name.
    KORRIN_API_SVC->removeFactory(&factory);

    const std::vector<std::string> expected = {
        "60|" + perUserFile() + "|quibo", "100", "110|wrote", "50|" + perUserFile() + "|quibo"};
    EXPECT_EQ(factory.getSingleService()->calls, expected);
    EXPECT_EQ(iniValue(perUserFile(), "PageOwner", "value"), "42");
    // A reference count of 0 shows every reference the settings code took on the page was
    // released.
    EXPECT_EQ(factory.referenceCount(), 0);
}
