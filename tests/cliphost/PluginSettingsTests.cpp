/*
 * Tests the settings codes that a plug-in calls, each test starting from the exact file kSettings.
 * Plug-in reads go through 620 and 630, and writes go through 640, 650 and 660 inside a session
 * that 670 opens and 680 commits by its token. 1430, 1100, 1110 and 1050 read the program's own
 * settings. The program's sections are closed to plug-ins and its keys pass only a whitelist. A
 * byte-for-byte comparison with kSettings shows when refused writes changed nothing.
 */
#include "base/IniFile.h"
#include "cliphost/HostTestFixture.h"
#include "cliphost/PendingStorageMode.h"
#include "clipui/MainSettings.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two program sections beside two plug-in sections; the values the tests expect (61, "stored", 5,
// storagemode 1) come from here.
const char kSettings[] =
    "[quibo]\r\nmenuwidth=61\r\nstoragemode=1\r\nhistorysize=33\r\n"
    "[hotkeys]\r\nquibo.1=45,8,0,0\r\n"
    "[Probe]\r\na=stored\r\nn=5\r\n"
    "[Other]\r\nx=1\r\n";

// Pending-mode provider whose 2 differs from both the file's 1 and the in-memory 0, so its effect
// can be told apart.
int modeChosenInTheDialog()
{
    return 2;
}

class PluginSettingsTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_TRUE(writeTestFile(settingsFile(), kSettings));
    }

    std::string settingsBytes() const
    {
        std::string bytes;
        readTestFile(settingsFile(), &bytes);
        return bytes;
    }

    // The value after the code is the result preset, -1, which stays if the code writes no result.
    int readInt(const char* section, const char* key, int32_t def) { return probe().host(620, -1, section, key, def); }
    std::string readString(const char* section, const char* key, const char* def)
    {
        // A string read writes no result; the buffer shows what was copied into it.
        char buffer[32] = "untouched";
        probe().host(630, int64_t(-1), section, key, static_cast<char*>(buffer), int32_t(sizeof(buffer)), def);
        return buffer;
    }
    int32_t begin() { return probe().host(670, 0); }
    int commit(int32_t token) { return probe().host(680, -1, token); }
    int writeInt(int32_t token, const char* section, const char* key, int32_t value)
    {
        return probe().host(640, -1, token, section, key, value);
    }
    int writeString(int32_t token, const char* section, const char* key, const char* value)
    {
        return probe().host(650, -1, token, section, key, value);
    }
    int removeSection(int32_t token, const char* section) { return probe().host(660, -1, token, section); }
    int hostInt(const char* key, int32_t def, int32_t live) { return probe().host(1430, -1, key, def, live); }

    CapturedDebugOutput output;
};

TEST_F(PluginSettingsTest, TheProgramsSectionsAreClosedInAnyCapitals)
{
    const int32_t token = begin();
    ASSERT_NE(token, 0);
    // Every spelling must be refused for reads, both writes and section removal, and each refused
    // write answers 0.
    for (const char* section : {"quibo", "QUIBO", "Quibo", "qUiBo", "hotkeys", "HOTKEYS", "HotKeys"}) {
        SCOPED_TRACE(section);
        EXPECT_EQ(readInt(section, "menuwidth", 42), 42);
        EXPECT_TRUE(output.contains(std::string("Quibo: plugin config read of reserved section \"") + section +
                                    "\" refused\n"));
        EXPECT_EQ(readString(section, "menuwidth", "dflt"), "dflt");
        EXPECT_EQ(writeInt(token, section, "menuwidth", 1), 0);
        EXPECT_EQ(writeString(token, section, "menuwidth", "1"), 0);
        EXPECT_EQ(removeSection(token, section), 0);
    }
    // The commit succeeds with nothing staged and leaves the file unchanged byte for byte.
    EXPECT_EQ(commit(token), 1);
    EXPECT_EQ(settingsBytes(), kSettings);
}

// A null key would delete the whole section and a null section list every
// section, so a missing section, key or value is refused like a reserved
// section.
TEST_F(PluginSettingsTest, AMissingSectionKeyOrValueIsRefused)
{
    const int32_t token = begin();
    ASSERT_NE(token, 0);
    struct Place
    {
        const char* section;
        const char* key;
    };
    // Null and empty are refused alike, for both the section and the key.
    const Place places[] = {{nullptr, "a"}, {"", "a"}, {"Probe", nullptr}, {"Probe", ""}};
    for (const Place& place : places) {
        SCOPED_TRACE(std::string(place.section ? place.section : "(null)") + "/" + (place.key ? place.key : "(null)"));
        EXPECT_EQ(readInt(place.section, place.key, 42), 42);
        EXPECT_EQ(readString(place.section, place.key, "dflt"), "dflt");
        EXPECT_EQ(writeInt(token, place.section, place.key, 1), 0);
        EXPECT_EQ(writeString(token, place.section, place.key, "1"), 0);
    }
    // A null section is named "(null)" in the refusal line.
    EXPECT_TRUE(output.contains("Quibo: plugin config read of reserved section \"(null)\" refused\n"));
    EXPECT_EQ(writeString(token, "Probe", "a", nullptr), 0);
    EXPECT_EQ(removeSection(token, nullptr), 0);
    EXPECT_EQ(removeSection(token, ""), 0);
    EXPECT_EQ(commit(token), 1);
    EXPECT_EQ(settingsBytes(), kSettings);
}

// A default too long for the plug-in's buffer is cut between characters,
// so the plug-in never gets half of one.
TEST_F(PluginSettingsTest, ACopiedDefaultIsCutBetweenCharacters)
{
    struct Cut
    {
        int32_t length;
        const char* expected;
    };
    // The default holds a two-byte character in bytes 2 and 3. A length of 3 or 4 leaves room only
    // for "Zo" and the terminator, because the character would not fit whole; 5 fits it, and 6
    // adds the "!".
    const Cut cuts[] = {{1, ""}, {3, "Zo"}, {4, "Zo"}, {5, "Zo\xC3\xAB"}, {6, "Zo\xC3\xAB!"}};
    for (const Cut& row : cuts) {
        SCOPED_TRACE(row.length);
        char buffer[8] = "xxxxxxx";
        // Section quibo is reserved, so the default is what gets copied, cut to row.length.
        probe().host(630, int64_t(-1), "quibo", "menuwidth", static_cast<char*>(buffer), row.length, "Zo\xC3\xAB!");
        EXPECT_STREQ(buffer, row.expected);
    }
}

TEST_F(PluginSettingsTest, WritesLandInTheFileAtCommitWithTheRestIntact)
{
    const int32_t token = begin();
    ASSERT_NE(token, 0);
    // Each staged change answers 1; removeSection stages the removal of all of Other.
    EXPECT_EQ(writeInt(token, "Probe", "count", 7), 1);
    EXPECT_EQ(writeString(token, "Probe", "name", "Zo\xC3\xAB"), 1);
    EXPECT_EQ(removeSection(token, "Other"), 1);
    // Reads see the session; the file is untouched until the commit.
    EXPECT_EQ(readInt("Probe", "count", 0), 7);
    EXPECT_EQ(settingsBytes(), kSettings);

    EXPECT_EQ(commit(token), 1);
    IniFile settings(settingsFile().c_str());
    // Only the staged changes differ after the commit: Probe/a and both program sections survive,
    // and Other/x is gone.
    EXPECT_EQ(settings.getInt("Probe", "count", 0), 7);
    EXPECT_STREQ(settings.getString("Probe", "name", "").getValueSafe(), "Zo\xC3\xAB");
    EXPECT_STREQ(settings.getString("Probe", "a", "").getValueSafe(), "stored");
    EXPECT_FALSE(settings.hasValue("Other", "x"));
    EXPECT_EQ(settings.getInt("quibo", "menuwidth", 0), 61);
    EXPECT_STREQ(settings.getString("hotkeys", "quibo.1", "").getValueSafe(), "45,8,0,0");
    EXPECT_EQ(readString("Probe", "name", ""), "Zo\xC3\xAB");
}

TEST_F(PluginSettingsTest, ATokenWorksOnlyForTheOpenSession)
{
    // Token 0 names no session, even before any session is open.
    EXPECT_EQ(writeInt(0, "Probe", "n", 1), 0);
    EXPECT_EQ(commit(0), 0);

    const int32_t token = begin();
    ASSERT_NE(token, 0);
    // One session at a time: a second begin while one is open answers 0.
    EXPECT_EQ(begin(), 0);
    EXPECT_EQ(writeInt(0, "Probe", "n", 1), 0);
    EXPECT_EQ(writeInt(token + 1, "Probe", "n", 1), 0);
    EXPECT_EQ(writeInt(token, "Probe", "n", 6), 1);
    EXPECT_EQ(commit(token), 1);

    // After the commit the same token is dead, so the write of 7 is refused and 6 stays.
    EXPECT_EQ(writeInt(token, "Probe", "n", 7), 0);
    EXPECT_EQ(commit(token), 0);
    EXPECT_EQ(readInt("Probe", "n", 0), 6);
}

// Without a result variable the plug-in could never commit: no session is
// opened, and the store stays free for the program's own saves.
TEST_F(PluginSettingsTest, BeginningAnEditWithoutAResultVariableOpensNoSession)
{
    // With a null result pointer the call itself still returns 1, and the next begin still gets a
    // token.
    EXPECT_EQ(probe().call(670, nullptr, nullptr, 0), 1);
    const int32_t token = begin();
    EXPECT_NE(token, 0);
    EXPECT_EQ(commit(token), 1);
}

TEST_F(PluginSettingsTest, HostKeysFollowTheWhitelist)
{
    // The in-memory storagemode of 0 differs from the file's 1, which shows which of the two each
    // row reads.
    g_settings.storagemode = 0;
    struct HostKey
    {
        const char* key;
        int32_t def;
        int32_t live;
        int expected;
        bool refused;
    };
    // A live value of 1 reads storagemode from memory (0) and 0 reads it from the file (1), while
    // the live "StorageMode" falls back to the file. A whitelisted key missing from the file, such
    // as MENUWIDTHGFX, gives its default without a refusal line, and historysize is refused either
    // way.
    const HostKey withoutDialog[] = {
        {"menuwidth", 0, 0, 61, false},   {"MenuWidth", 0, 0, 61, false},  {"MENUWIDTHGFX", 5, 0, 5, false},
        {"storagemode", 9, 0, 1, false},  {"storagemode", 9, 1, 0, false}, {"StorageMode", 9, 1, 1, false},
        {"historysize", 9, 0, 9, true},   {"historysize", 9, 1, 9, true},  {"", 9, 0, 9, true},
        {nullptr, 9, 1, 9, true},
    };
    for (const HostKey& row : withoutDialog) {
        const std::string key = row.key != nullptr ? row.key : "(null)";
        SCOPED_TRACE(key + " live " + std::to_string(row.live));
        const size_t linesBefore = output.lines().size();
        EXPECT_EQ(hostInt(row.key, row.def, row.live), row.expected);
        const std::string line = "Quibo: settings_getHostInt(\"" + key + "\"): key not whitelisted, returning default\n";
        // A refused row must add the refusal line as the new last line; any other row must not.
        EXPECT_EQ(output.lines().size() > linesBefore && output.lines().back() == line, row.refused);
    }

    // While the configuration dialog is open, only the live exact key sees
    // the mode chosen there.
    const PendingStorageModeProvider previous = setPendingStorageModeProvider(modeChosenInTheDialog);
    EXPECT_EQ(hostInt("storagemode", 9, 1), 2);
    EXPECT_EQ(hostInt("StorageMode", 9, 1), 1);
    // 1100 does not see the dialog's mode and answers the 1 from the file, while historysize
    // answers its default of 9.
    EXPECT_EQ(probe().host(1100, -1, "storagemode", int32_t(9)), 1);
    EXPECT_EQ(probe().host(1100, -1, "historysize", int32_t(9)), 9);
    // The previous provider is put back so that later tests see no pending mode.
    setPendingStorageModeProvider(previous);
}

TEST_F(PluginSettingsTest, HostTextsFollowTheWhitelist)
{
    char buffer[16] = "untouched";
    // MenuWidth passes the whitelist in any capitals, and the file's 61 is copied as text.
    probe().host(1110, int64_t(-1), "MenuWidth", static_cast<char*>(buffer), int32_t(sizeof(buffer)), "d");
    EXPECT_STREQ(buffer, "61");
    probe().host(1110, int64_t(-1), "historysize", static_cast<char*>(buffer), int32_t(sizeof(buffer)), "d");
    EXPECT_STREQ(buffer, "d");
    EXPECT_TRUE(output.contains("Quibo: settings_getHostString(\"historysize\"): key not whitelisted, returning default\n"));

    const size_t linesBefore = output.lines().size();
    // A null buffer or a zero length gets nothing copied and no log line; the buffer keeps "d"
    // from the call before.
    probe().host(1110, int64_t(-1), "historysize", static_cast<char*>(nullptr), int32_t(16), "d");
    probe().host(1110, int64_t(-1), "historysize", static_cast<char*>(buffer), int32_t(0), "x");
    EXPECT_STREQ(buffer, "d");
    EXPECT_EQ(output.lines().size(), linesBefore);
}

TEST_F(PluginSettingsTest, PreviewOptionsFollowTheSettingsInMemory)
{
    struct Option
    {
        int32_t which;
        int showpreviews;
        int textformat;
        int expected;
    };
    // which 0 follows showpreviews, 1 follows showpreviewstextformat, and 2 and -1 answer 1 in
    // these rows.
    const Option options[] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 0}, {2, 1, 0, 1}, {-1, 0, 0, 1}};
    for (const Option& row : options) {
        SCOPED_TRACE(row.which);
        g_settings.showpreviews = row.showpreviews;
        g_settings.showpreviewstextformat = row.textformat;
        EXPECT_EQ(probe().host(1050, -1, row.which), row.expected);
    }
}

}
