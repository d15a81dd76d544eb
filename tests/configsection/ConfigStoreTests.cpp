/*
 * Tests the settings store's edit sessions. beginConfigEdit copies the canonical ini to a working
 * copy beside it and returns a nonzero token. Writes with that token land in the copy, or in a
 * pending batch for batched sessions, and reads follow them. commitConfigEdit replaces the
 * canonical file and ends the session. The store's path, routing and read override are set by free
 * functions and outlive a test, so the fixture resets them around each one. Further tests cover
 * reads and moves of former plug-in settings, key presence, reserved sections and
 * replaceFileAtomically.
 */
#include "base/IniFile.h"
#include "base/ReplaceFileAtomically.h"
#include "base/ScopedHandles.h"
#include "configsection/ConfigIniKeys.h"
#include "configsection/ConfigStore.h"
#include "configsection/LegacyPluginSettings.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// Each test gets a fresh scratch folder and a canonical settings file named quibo.ini inside it,
// which need not exist yet.
class ConfigStore : public testing::Test
{
protected:
    void SetUp() override
    {
        canonical = scratch.file("quibo.ini");
        setCanonicalConfigPath(canonical.c_str());
        // Undo any routing of the main section to another file or section so that one test's
        // routing cannot change what the next one reads.
        resetMainSectionRouting();
        setConfigReadOverride(nullptr);
    }
    void TearDown() override
    {
        resetMainSectionRouting();
        setConfigReadOverride(nullptr);
        // Cleared last, leaving the store with no canonical path; beginConfigEdit refuses that
        // state, as KeyPresenceAndReservedSections shows.
        setCanonicalConfigPath(nullptr);
    }

    std::string text(const std::string& path) const
    {
        std::string bytes;
        // "<missing>" lets an absent file compare unequal to an empty one.
        return readTestFile(path, &bytes) ? bytes : "<missing>";
    }
    std::string readString(const char* section, const char* key, const char* def = "")
    {
        char buffer[256];
        // The buffer's size is passed so readConfigString stays within these 256 bytes.
        readConfigString(section, key, buffer, sizeof(buffer), def);
        return buffer;
    }
    // With canonical ...\quibo.ini this gives ...\quibo.ini.tmp, the path configWorkingCopyPath
    // reports while a session is open.
    std::string workingCopy() const { return canonical + ".tmp"; }

    ScratchFolder scratch;
    std::string canonical;
};

// A handle on a file that allows reading only, so that nobody can replace
// or delete it meanwhile.
ScopedHandle lockFile(const std::string& path)
{
    // Only FILE_SHARE_READ is granted, so anyone else's open for writing or deleting fails while
    // the handle lives, and so does any replace of the file.
    return ScopedHandle(CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

}

TEST_F(ConfigStore, OneSessionAtATimeWithFreshTokens)
{
    ASSERT_TRUE(writeTestFile(canonical, "[quibo]\r\nhistorysize=50\r\n"));
    const uint32_t first = beginConfigEdit(false);
    ASSERT_NE(first, 0u);
    // Only one session at a time: a second begin returns 0, batched or not.
    EXPECT_EQ(beginConfigEdit(false), 0u);
    EXPECT_EQ(beginConfigEdit(true), 0u);
    ASSERT_NE(configWorkingCopyPath(), nullptr);
    EXPECT_EQ(std::string(configWorkingCopyPath()), workingCopy());
    EXPECT_EQ(text(workingCopy()), text(canonical));

    // Token 0 and a token that was never issued are refused with 0 and change nothing.
    EXPECT_EQ(writeConfigInt(0, "quibo", "historysize", 1), 0);
    EXPECT_EQ(writeConfigInt(first + 1, "quibo", "historysize", 1), 0);
    EXPECT_EQ(commitConfigEdit(first + 1), 0);
    ASSERT_EQ(writeConfigInt(first, "quibo", "historysize", 70), 1);
    // Reads follow the working copy while the session is open.
    EXPECT_EQ(readConfigInt("quibo", "historysize", 0), 70);
    // The canonical file keeps 50 until commit.
    EXPECT_EQ(IniFile(canonical.c_str()).getInt("quibo", "historysize", 0), 50);

    // Commit returns 1, drops the working copy and ends the session, while the written value stays
    // visible.
    ASSERT_EQ(commitConfigEdit(first), 1);
    EXPECT_EQ(configWorkingCopyPath(), nullptr);
    EXPECT_FALSE(testFileExists(workingCopy()));
    EXPECT_EQ(readConfigInt("quibo", "historysize", 0), 70);

    // A stale token is refused and touches nothing.
    const std::string before = text(canonical);
    EXPECT_EQ(writeConfigString(first, "quibo", "historysize", "1"), 0);
    EXPECT_EQ(deleteConfigSection(first, "quibo"), 0);
    EXPECT_EQ(commitConfigEdit(first), 0);
    EXPECT_EQ(text(canonical), before);

    const uint32_t second = beginConfigEdit(false);
    EXPECT_NE(second, 0u);
    // A new session gets a different token, so the first one's holder cannot write into it.
    EXPECT_NE(second, first);
    EXPECT_EQ(commitConfigEdit(second), 1);

    // The next token wraps past 0xFFFFFFFF and skips 0: 0xFFFFFFFF and 0 both give 1, and 41 gives
    // 42. So 0 stays free to mean refusal.
    EXPECT_EQ(nextConfigToken(0xFFFFFFFFu), 1u);
    EXPECT_EQ(nextConfigToken(0), 1u);
    EXPECT_EQ(nextConfigToken(41), 42u);
}

TEST_F(ConfigStore, FirstSessionCreatesTheSettingsFile)
{
    // The folder "data" does not exist, yet the first session creates the file, and a multi-byte
    // UTF-8 value comes back byte for byte.
    canonical = scratch.file("data\\quibo.ini");
    setCanonicalConfigPath(canonical.c_str());
    const uint32_t token = beginConfigEdit(false);
    ASSERT_NE(token, 0u);
    ASSERT_EQ(writeConfigString(token, "Tovik", "name", "\xE4\xB8\xAD"), 1);
    ASSERT_EQ(commitConfigEdit(token), 1);
    EXPECT_EQ(readString("Tovik", "name"), "\xE4\xB8\xAD");
    EXPECT_FALSE(testFileExists(workingCopy()));
}

TEST_F(ConfigStore, BatchedSessionWritesAtCommit)
{
    ASSERT_TRUE(writeTestFile(canonical, "[p]\r\na=1\r\n"));
    const uint32_t token = beginConfigEdit(true);
    ASSERT_NE(token, 0u);
    ASSERT_EQ(writeConfigInt(token, "p", "b", 2), 1);
    // Deleting a section that is absent still counts as success.
    ASSERT_EQ(deleteConfigSection(token, "gone"), 1);
    // The pending write is not in the working copy yet, but reads see it.
    EXPECT_EQ(text(workingCopy()), text(canonical));
    EXPECT_EQ(readConfigInt("p", "b", 0), 2);
    ASSERT_EQ(commitConfigEdit(token), 1);
    EXPECT_EQ(readConfigInt("p", "a", 0), 1);
    EXPECT_EQ(readConfigInt("p", "b", 0), 2);
}

TEST_F(ConfigStore, FailedCommitLeavesTheSettingsFileAsItWas)
{
    ASSERT_TRUE(writeTestFile(canonical, "[quibo]\r\nhistorysize=50\r\n"));
    const std::string before = text(canonical);
    {
        const uint32_t token = beginConfigEdit(false);
        ASSERT_NE(token, 0u);
        ASSERT_EQ(writeConfigInt(token, "quibo", "historysize", 99), 1);
        // The read-only lock makes the commit's replace fail, and commit returns 2. The canonical
        // file keeps its bytes, and the working copy and session are gone.
        ScopedHandle reader = lockFile(canonical);
        ASSERT_TRUE(reader.isValid());
        EXPECT_EQ(commitConfigEdit(token), 2);
    }
    EXPECT_EQ(text(canonical), before);
    EXPECT_FALSE(testFileExists(workingCopy()));
    EXPECT_EQ(configWorkingCopyPath(), nullptr);

    // A batch that cannot be written back fails the same way.
    const uint32_t token = beginConfigEdit(true);
    ASSERT_NE(token, 0u);
    ASSERT_EQ(writeConfigInt(token, "quibo", "historysize", 99), 1);
    {
        // In a batched session, locking the working copy stops the pending write from being
        // applied, and that too returns 2.
        ScopedHandle reader = lockFile(workingCopy());
        ASSERT_TRUE(reader.isValid());
        EXPECT_EQ(commitConfigEdit(token), 2);
    }
    EXPECT_EQ(text(canonical), before);
    // The session is over: a new one begins and clears what was left.
    const uint32_t next = beginConfigEdit(false);
    ASSERT_NE(next, 0u);
    // The new session copies the canonical file afresh.
    EXPECT_EQ(text(workingCopy()), before);
    EXPECT_EQ(commitConfigEdit(next), 1);
}

TEST_F(ConfigStore, LeftoverWorkingCopyIsReplacedWhenASessionBegins)
{
    ASSERT_TRUE(writeTestFile(canonical, "[quibo]\r\nk=1\r\n"));
    // A working copy left over from before holds "stale" and is overwritten from the canonical
    // file when a session begins.
    ASSERT_TRUE(writeTestFile(workingCopy(), "[quibo]\r\nk=stale\r\n"));
    const uint32_t token = beginConfigEdit(false);
    ASSERT_NE(token, 0u);
    EXPECT_EQ(readConfigInt("quibo", "k", 0), 1);
    EXPECT_EQ(commitConfigEdit(token), 1);

    // A settings file that cannot be copied (held without sharing) is no
    // reason to start from nothing.
    ScopedHandle exclusive(CreateFileW(toWide(canonical).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(exclusive.isValid());
    // With no share mode, copying fails, so begin returns 0 and leaves no working copy.
    EXPECT_EQ(beginConfigEdit(false), 0u);
    EXPECT_FALSE(testFileExists(workingCopy()));
}

TEST_F(ConfigStore, ReadsFallBackToWhereFormerBuiltInPluginsKeptTheirSettings)
{
    ASSERT_TRUE(writeTestFile(canonical, "[quibo]\r\ntovik_size=5\r\n[VandryServer.remote]\r\nport=81\r\n"
                                         "[alice]\r\ntovik_size=6\r\n[hotkeys]\r\nx=1\r\n"));
    // A key missing from a plug-in's section is looked for where the former built-in kept it:
    // "Tovik" size is read from quibo's tovik_size, whatever the case of the name.
    EXPECT_EQ(readConfigInt("Tovik", "size", 0), 5);
    EXPECT_EQ(readConfigInt("tovik", "size", 0), 5);
    // Dotted sections map too: "Vandry.remote" is read from "VandryServer.remote". Plain "Vandry"
    // finds no port in "VandryServer", so the default 7 is returned.
    EXPECT_EQ(readString("Vandry.remote", "port"), "81");
    EXPECT_EQ(readConfigInt("Vandry", "port", 7), 7);
    EXPECT_EQ(readConfigInt("Other", "size", 3), 3);

    // "quibo" in the table means the main section in use.
    setMainSectionRouting(nullptr, "alice");
    // With the main section routed to alice, the fallback reads alice's tovik_size, which is 6.
    EXPECT_EQ(readConfigInt("Tovik", "size", 0), 6);
    resetMainSectionRouting();

    const uint32_t token = beginConfigEdit(false);
    ASSERT_NE(token, 0u);
    ASSERT_EQ(writeConfigInt(token, "Tovik", "size", 9), 1);
    ASSERT_EQ(commitConfigEdit(token), 1);
    // Once the plug-in's own section holds the key, it wins over the fallback.
    EXPECT_EQ(readConfigInt("Tovik", "size", 0), 9);

    char untouched[4] = {'x', 'y', 'z', '\0'};
    // A zero size leaves the buffer untouched, and a null buffer is tolerated. A null default
    // reads as an empty string.
    readConfigString("Tovik", "size", untouched, 0, "d");
    EXPECT_STREQ(untouched, "xyz");
    readConfigString("Tovik", "size", nullptr, 10, "d");
    EXPECT_EQ(readString("Tovik", "missing", nullptr), "");
}

TEST_F(ConfigStore, ReadOverrideServesReadsOutsideSessions)
{
    ASSERT_TRUE(writeTestFile(canonical, "[quibo]\r\nk=1\r\n"));
    const std::string other = scratch.file("other.ini");
    ASSERT_TRUE(writeTestFile(other, "[quibo]\r\nk=2\r\n"));
    // The previous override is returned, empty the first time.
    EXPECT_TRUE(setConfigReadOverride(other.c_str()).isEmpty());
    EXPECT_EQ(readConfigInt("quibo", "k", 0), 2);
    const uint32_t token = beginConfigEdit(false);
    // An open session outranks the override, and reads follow the working copy.
    EXPECT_EQ(readConfigInt("quibo", "k", 0), 1);
    EXPECT_EQ(commitConfigEdit(token), 1);
    EXPECT_EQ(std::string(setConfigReadOverride(nullptr).getValueSafe()), other);
    EXPECT_EQ(readConfigInt("quibo", "k", 0), 1);
}

TEST_F(ConfigStore, FormerPluginKeysMoveIntoTouchedPluginSections)
{
    ASSERT_TRUE(writeTestFile(canonical, "[quibo]\r\nhistorysize=9\r\ntintrel_a=1\r\ntovik_b=2\r\n"
                                         "[VandryServer]\r\nk=1\r\n[VandryServer.d]\r\nm=2\r\n[Vandry]\r\nk=own\r\n"));
    // Prefixed keys in quibo and the VandryServer sections both count as former plug-in settings.
    EXPECT_TRUE(legacyPluginKeysPresent());
    const uint32_t token = beginConfigEdit(false);
    ASSERT_NE(token, 0u);
    // Reserved sections are never noted as touched; dotted sections note
    // their module.
    ASSERT_EQ(writeConfigInt(token, "quibo", "historysize", 10), 1);
    ASSERT_EQ(writeConfigInt(token, "hotkeys", "x", 1), 1);
    ASSERT_EQ(writeConfigInt(token, "Tintrel.sub", "z", 3), 1);
    ASSERT_EQ(writeConfigInt(token, "vandry", "n", 4), 1);
    ASSERT_EQ(moveLegacyPluginKeys(token), 1);
    ASSERT_EQ(commitConfigEdit(token), 1);

    IniFile ini(canonical.c_str());
    EXPECT_EQ(ini.getInt("Tintrel", "a", 0), 1);
    EXPECT_FALSE(iniKeyExists(canonical.c_str(), "quibo", "tintrel_a"));
    // Tovik was not touched: its key stays where it was.
    EXPECT_EQ(ini.getInt("quibo", "tovik_b", 0), 2);
    EXPECT_FALSE(iniKeyExists(canonical.c_str(), "Tovik", "b"));
    EXPECT_EQ(ini.getInt("quibo", "historysize", 0), 10);
    // Present keys win over former ones; the old sections are gone.
    EXPECT_STREQ(ini.getString("Vandry", "k", "").getValueSafe(), "own");
    EXPECT_EQ(ini.getInt("Vandry.d", "m", 0), 2);
    EXPECT_FALSE(iniSectionHasKeys(canonical.c_str(), "VandryServer"));
    EXPECT_FALSE(iniSectionHasKeys(canonical.c_str(), "VandryServer.d"));

    // Tovik's prefixed key still counts as something to move.
    EXPECT_TRUE(legacyPluginKeysPresent());
    ASSERT_TRUE(writeTestFile(canonical, "[quibo]\r\nhistorysize=9\r\n[Orbelt]\r\nx=1\r\n"));
    EXPECT_FALSE(legacyPluginKeysPresent());
    // With no former keys left, the move returns 0.
    EXPECT_EQ(moveLegacyPluginKeys(token), 0);
}

TEST_F(ConfigStore, SettingsOfAnotherMainSectionFileAreCopiedIntoTheSession)
{
    const std::string shared = scratch.file("shared.ini");
    ASSERT_TRUE(writeTestFile(shared, "[alice]\r\ntovik_x=1\r\nother=5\r\n[VandryServer]\r\nk=1\r\n[Tovik]\r\ny=2\r\n"
                                      "[Tovik.deep]\r\nz=3\r\n"));
    ASSERT_TRUE(writeTestFile(canonical, "[Tovik]\r\ny=own\r\n"));
    setMainSectionRouting(shared.c_str(), "alice");
    EXPECT_TRUE(legacyPluginKeysPresent());

    const uint32_t token = beginConfigEdit(false);
    ASSERT_NE(token, 0u);
    ASSERT_EQ(copyLegacyPluginSettings(token), 1);
    ASSERT_EQ(commitConfigEdit(token), 1);
    IniFile ini(canonical.c_str());
    // Only alice's prefixed keys are copied, into the canonical main section quibo. "other" is
    // left behind, and whole former sections are copied as they stand.
    EXPECT_EQ(ini.getInt("quibo", "tovik_x", 0), 1);
    EXPECT_FALSE(iniKeyExists(canonical.c_str(), "quibo", "other"));
    EXPECT_EQ(ini.getInt("VandryServer", "k", 0), 1);
    // A key already in the session is kept over the copied one.
    EXPECT_STREQ(ini.getString("Tovik", "y", "").getValueSafe(), "own");
    EXPECT_EQ(ini.getInt("Tovik.deep", "z", 0), 3);
    // A second copy returns 0.
    EXPECT_EQ(copyLegacyPluginSettings(token), 0);

    // Routed back to the canonical file, the copied prefixed key still waits
    // for its move.
    setMainSectionRouting(canonical.c_str(), "quibo");
    EXPECT_TRUE(legacyPluginKeysPresent());
}

TEST_F(ConfigStore, KeyPresenceAndReservedSections)
{
    // A key counts as present even when its value is empty or a single control byte.
    ASSERT_TRUE(writeTestFile(canonical, "[s]\r\nempty=\r\none=\x01\r\ntwo=\x02\r\n"));
    EXPECT_TRUE(iniKeyExists(canonical.c_str(), "s", "empty"));
    EXPECT_TRUE(iniKeyExists(canonical.c_str(), "s", "one"));
    EXPECT_TRUE(iniKeyExists(canonical.c_str(), "s", "two"));
    EXPECT_FALSE(iniKeyExists(canonical.c_str(), "s", "missing"));
    EXPECT_FALSE(iniKeyExists(canonical.c_str(), "t", "empty"));
    EXPECT_TRUE(iniSectionHasKeys(canonical.c_str(), "s"));
    EXPECT_FALSE(iniSectionHasKeys(canonical.c_str(), "t"));

    // Reserved names match regardless of case. A dotted name is not reserved, and neither is null.
    EXPECT_TRUE(isReservedSection("quibo"));
    EXPECT_TRUE(isReservedSection("HotKeys"));
    EXPECT_FALSE(isReservedSection("quibo.x"));
    EXPECT_FALSE(isReservedSection(nullptr));

    setCanonicalConfigPath(nullptr);
    CapturedAssertions assertions;
    // Without a canonical path, begin returns 0 and fires the assertion, which CapturedAssertions
    // records instead of stopping the test.
    EXPECT_EQ(beginConfigEdit(false), 0u);
    EXPECT_TRUE(assertions.fired("g_cfgCanonical.len() > 0"));
}

TEST(ReplaceFileAtomically, ReplacesTheTargetOrLeavesItAndDropsTheSource)
{
    ScratchFolder scratch;
    const std::string source = scratch.file("settings.ini.tmp");
    const std::string target = scratch.file("settings.ini");
    ASSERT_TRUE(writeTestFile(source, "new"));
    ASSERT_TRUE(writeTestFile(target, "old"));
    // On success the target holds the source's bytes and the source is gone.
    ASSERT_EQ(replaceFileAtomically(source.c_str(), target.c_str()), 1);
    std::string bytes;
    ASSERT_TRUE(readTestFile(target, &bytes));
    EXPECT_EQ(bytes, "new");
    EXPECT_FALSE(testFileExists(source));

    ASSERT_TRUE(writeTestFile(source, "newer"));
    {
        ScopedHandle reader = lockFile(target);
        ASSERT_TRUE(reader.isValid());
        // A locked target makes the replace return 0. The target keeps its old bytes, but the
        // source is deleted all the same.
        EXPECT_EQ(replaceFileAtomically(source.c_str(), target.c_str()), 0);
    }
    ASSERT_TRUE(readTestFile(target, &bytes));
    EXPECT_EQ(bytes, "new");
    EXPECT_FALSE(testFileExists(source));

    // A missing source returns 0 and leaves the target as it was.
    EXPECT_EQ(replaceFileAtomically(scratch.file("missing").c_str(), target.c_str()), 0);
    ASSERT_TRUE(readTestFile(target, &bytes));
    EXPECT_EQ(bytes, "new");
}
