#include "ShellTestSupport.h"

#include "base/IniFile.h"
#include "base/ScopedHandles.h"
#include "clipui/migrations/LegacyActionsMigration.h"
#include "fixtures/FilePathRecorder.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"
#include "hotkeys/HotkeySettings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

// The text-action migration on real settings files: each folder under
// tests/clipui/legacyactions holds a settings file of an older version
// (before.ini) and what the migration makes of it (after.ini), byte for
// byte. With QUIBO_WRITE_ACTION_FIXTURES set to a folder, the tests write
// what they made there instead, to be inspected and committed.

namespace {

constexpr char kActionsPlugin[] = "textactions";

std::string actionFixtureFile(const std::string& name, const char* file)
{
    return testProgramFolder() + "\\legacyactions\\" + name + "\\" + file;
}

std::string actionFixtureBytes(const std::string& name, const char* file)
{
    std::string bytes;
    EXPECT_TRUE(readTestFile(actionFixtureFile(name, file), &bytes)) << name << "/" << file;
    return bytes;
}

std::string actionFixtureWriteTarget()
{
    const char* target = std::getenv("QUIBO_WRITE_ACTION_FIXTURES");
    return target != nullptr ? target : "";
}

class LegacyActions : public ShellSettingsTest
{
protected:
    std::string file() const { return scratch.file("quibo.ini"); }
    std::string copyFile() const { return file() + ".actmig.tmp"; }

    // The settings file as the fixture's before.ini, with its bindings loaded
    // as the settings load has them when it migrates.
    void prepare(const std::string& name)
    {
        ASSERT_TRUE(writeTestFile(file(), actionFixtureBytes(name, "before.ini")));
        loadHotkeySettings(file().c_str());
    }
    void prepareText(const std::string& text)
    {
        ASSERT_TRUE(writeTestFile(file(), text));
        loadHotkeySettings(file().c_str());
    }
    void migrate() { MigrateLegacyActions(file().c_str(), "quibo", kActionsPlugin); }

    std::string bytes() const
    {
        std::string read;
        EXPECT_TRUE(readTestFile(file(), &read));
        return read;
    }

    void expectMigrated(const std::string& name)
    {
        const std::string made = bytes();
        EXPECT_FALSE(testFileExists(copyFile())) << name;
        if (!actionFixtureWriteTarget().empty()) {
            CreateDirectoryW(toWide(actionFixtureWriteTarget() + "\\" + name).c_str(), nullptr);
            writeTestFile(actionFixtureWriteTarget() + "\\" + name + "\\after.ini", made);
            return;
        }
        const std::string expected = actionFixtureBytes(name, "after.ini");
        EXPECT_EQ(made.size(), expected.size()) << name;
        EXPECT_TRUE(made == expected) << name << ": made\n" << made;
    }
};

const char* const kActionGoldenCases[] = {
    // The list in the plug-in's own section, with both old hotkeys, quoted
    // searches and the list's hotkey; other plug-ins' bindings stay.
    "target-list",
    // The list under "tessaway_" in the main section, its switches in any
    // case.
    "main-list",
    // Four actions, the Web Search hotkey on that key with the Windows key.
    "hotkey5-only",
    // A list that is a fresh Tessaway action is not kept, nor its hotkey.
    "preset-list",
    // The old web search template becomes the current one with its name.
    "search-url-upgrade",
    // A binding the plug-in has already keeps its keys.
    "existing-binding",
    // "openurlsonly" 0: Open opens any text.
    "open-any-text",
    // Texts decoded and written encoded again, a plus sign as it was.
    "percent-encoding",
};

}

TEST_F(LegacyActions, OlderSettingsBecomeThePluginsNumberedActions)
{
    for (const char* name : kActionGoldenCases) {
        SCOPED_TRACE(name);
        prepare(name);
        migrate();
        expectMigrated(name);
        freeHotkeySettings();
    }
}

TEST_F(LegacyActions, TheMigrationRunsOnceAndOnlyOnOlderKeys)
{
    const struct
    {
        const char* what;
        const char* text;
        const char* target;
    } cases[] = {
        {"a section that has its actions", "[quibo]\r\nhotkey5_key=65\r\n[textactions]\r\nactions_schema=1\r\nnumentries=3\r\n",
         kActionsPlugin},
        {"no older keys", "[quibo]\r\nhistorysize=20\r\nopenurlsonly=0\r\n[textactions]\r\nconfirm=1\r\n", kActionsPlugin},
        {"no plug-in section", "[quibo]\r\nhotkey5_key=65\r\n", ""},
    };
    for (const auto& c : cases) {
        prepareText(c.text);
        MigrateLegacyActions(file().c_str(), "quibo", c.target);
        EXPECT_EQ(bytes(), c.text) << c.what;
        EXPECT_FALSE(testFileExists(copyFile())) << c.what;
        EXPECT_EQ(findHotkeySetting(kActionsPlugin, 1), nullptr) << c.what;
    }

    // A migrated file is left alone the next time.
    prepare("hotkey5-only");
    migrate();
    const std::string migrated = bytes();
    migrate();
    EXPECT_EQ(bytes(), migrated);
}

TEST_F(LegacyActions, AFailedCopyOrReplaceLeavesTheFileAndRunsAgainNextTime)
{
    const std::string before = actionFixtureBytes("hotkey5-only", "before.ini");

    // The copy cannot be made where a folder takes its name.
    prepare("hotkey5-only");
    ASSERT_TRUE(CreateDirectoryW(toWide(copyFile()).c_str(), nullptr));
    migrate();
    EXPECT_TRUE(bytes() == before);
    EXPECT_EQ(findHotkeySetting(kActionsPlugin, 1), nullptr) << "no binding without its action";
    ASSERT_TRUE(RemoveDirectoryW(toWide(copyFile()).c_str()));

    // The file cannot be replaced while another program holds it without
    // letting it go.
    {
        prepare("hotkey5-only");
        ScopedHandle held(CreateFileW(toWide(file()).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held.isValid());
        migrate();
        EXPECT_TRUE(bytes() == before);
        EXPECT_FALSE(testFileExists(copyFile())) << "the copy is deleted";
        EXPECT_EQ(findHotkeySetting(kActionsPlugin, 1), nullptr);
        EXPECT_EQ(findHotkeySetting(kActionsPlugin, 2), nullptr);
    }

    // The next settings load migrates.
    prepare("hotkey5-only");
    migrate();
    expectMigrated("hotkey5-only");
    ASSERT_NE(findHotkeySetting(kActionsPlugin, 1), nullptr);
    EXPECT_EQ(findHotkeySetting(kActionsPlugin, 1)->key, 65);
}

TEST_F(LegacyActions, ADeclaredCountReadsAtMost1024RulesAndNoneWhenNegative)
{
    const std::string section = std::string(kActionsPlugin) + ".action0";
    prepareText("[textactions]\r\nnumentries=2000000000\r\nentry0_name=First\r\nentry0_match=one\r\n");
    migrate();
    EXPECT_EQ(iniValue(file(), kActionsPlugin, "numactions"), "5");
    EXPECT_EQ(iniValue(file(), section, "numentries"), "1024");
    EXPECT_EQ(iniValue(file(), section, "entry0_name"), "First");
    EXPECT_EQ(iniValue(file(), section, "entry1023_name"), "Unnamed");
    EXPECT_EQ(iniValue(file(), section, "entry1024_name"), "<absent>");

    prepareText("[textactions]\r\nnumentries=-5\r\nentry0_name=First\r\n");
    migrate();
    EXPECT_EQ(iniValue(file(), kActionsPlugin, "numactions"), "4") << "no rules and the fresh search: no Tessaway action";
    EXPECT_EQ(iniValue(file(), section, "numentries"), "<absent>");
}

// A list that declares the most rules and holds none costs the settings file
// no more reads than one that declares one rule: the list is read whole once,
// wherever it is kept.
TEST_F(LegacyActions, AListReachesTheSettingsFileAsOftenForItsLargestCountAsForOneRule)
{
    for (const char* list : {"[quibo]\r\npennork=1\r\n[textactions]\r\nnumentries=",
                             "[quibo]\r\ntessaway_numentries="}) {
        SCOPED_TRACE(list);
        int fileUses[2] = {};
        const int counts[2] = {1, 1024};
        for (int round = 0; round < 2; ++round) {
            prepareText(list + std::to_string(counts[round]) + "\r\n");
            FilePathRecorder files;
            migrate();
            fileUses[round] = files.countIn(file());
            EXPECT_EQ(iniValue(file(), std::string(kActionsPlugin) + ".action0", "numentries"),
                      std::to_string(counts[round]));
            freeHotkeySettings();
        }
        EXPECT_EQ(fileUses[1], fileUses[0]);
    }
}
