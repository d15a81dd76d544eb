/*
 * Tests the one-time move of settings files from their old places into the new data folder, all
 * inside a scratch folder. Each test writes some of the old files through the fixture and calls
 * migrateLegacySettingsFrom with the fixture's locations. It then checks the new files' contents,
 * g_legacySettingsCopied and isLegacyCleanupPending. The cleanup tests call
 * cleanupLegacySettingsCopies only after a roaming migration has left cleanup pending, because
 * that is the state it acts on. The last test checks the real locations that
 * getLegacySettingsLocations builds from the system folders and g_baseFolder.
 */
#include "ShellTestSupport.h"

#include "base/Directories.h"
#include "base/ScopedHandles.h"
#include "datafolder/LegacySettingsMigration.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// The old places of a machine laid out in a scratch folder: the Windows
// folder, the program folder, the roaming "Quibo" folder and the new data
// folder.
class LegacySettings : public ShellSettingsTest
{
protected:
    // Creates the four folders and points every field of places at them, so no test reads or
    // writes the machine's real settings files.
    void SetUp() override
    {
        ShellSettingsTest::SetUp();
        // createDirectoryTree makes intermediate folders too, so "Roaming\\Quibo" needs no
        // separate "Roaming" step; a failure stops the test before any path is used.
        for (const char* folder : {"Windows", "Program", "Roaming\\Quibo", "Data"})
            ASSERT_TRUE(createDirectoryTree(scratch.file(folder).c_str()));
        // The per-user name is "quibo_" plus the current user name plus ".ini". The same name is
        // used in the program, roaming and data folders, so each copy keeps its file name.
        const std::string perUserName = "quibo_" + userName() + ".ini";
        places.windowsFile = scratch.file("Windows\\quibo.ini").c_str();
        places.baseSharedFile = scratch.file("Program\\quibo.ini").c_str();
        places.basePerUserFile = scratch.file("Program\\" + perUserName).c_str();
        places.roamingFolder = scratch.file("Roaming\\Quibo").c_str();
        places.roamingSharedFile = scratch.file("Roaming\\Quibo\\quibo.ini").c_str();
        places.roamingPerUserFile = scratch.file("Roaming\\Quibo\\" + perUserName).c_str();
        places.newSharedFile = scratch.file("Data\\quibo.ini").c_str();
        places.newPerUserFile = scratch.file("Data\\" + perUserName).c_str();
        // An installed program, as the migration runs only then.
        g_portable = 0;
    }

    // Turns a String field of places into a std::string for the file helpers and for comparisons.
    static std::string path(const String& s) { return s.getValueSafe(); }
    // An unreadable or absent file yields "<missing>". It can never equal any expected ini text,
    // so a missing copy fails the check and shows in its message.
    static std::string content(const String& file)
    {
        std::string bytes;
        return readTestFile(file.getValueSafe(), &bytes) ? bytes : "<missing>";
    }
    // Writes the given bytes as a whole file; the tests use CRLF line ends, as ini files have.
    static bool put(const String& file, const std::string& bytes) { return writeTestFile(file.getValueSafe(), bytes); }

    // Filled by SetUp and handed unchanged to migrateLegacySettingsFrom in every test.
    LegacySettingsLocations places;
};

}

// Roaming case: both roaming files are copied byte for byte, and cleanup is marked pending. The
// roaming files and the Windows-folder file stay in place until a confirmed cleanup.
TEST_F(LegacySettings, RoamingSettingsAreCopiedAndWaitForTheirCleanup)
{
    ASSERT_TRUE(put(places.roamingSharedFile, "[quibo]\r\nmultiuser=2\r\n"));
    ASSERT_TRUE(put(places.roamingPerUserFile, "[quibo]\r\nhistorysize=44\r\n"));
    // A Windows-folder file is not looked at when the roaming case applies.
    ASSERT_TRUE(put(places.windowsFile, "[quibo]\r\nhistorysize=1\r\n"));

    migrateLegacySettingsFrom(places);

    EXPECT_EQ(content(places.newSharedFile), "[quibo]\r\nmultiuser=2\r\n");
    EXPECT_EQ(content(places.newPerUserFile), "[quibo]\r\nhistorysize=44\r\n");
    EXPECT_TRUE(isLegacyCleanupPending());
    // The copied flag stays 0 here; it is set only by the program-folder copy.
    EXPECT_EQ(g_legacySettingsCopied, 0);
    EXPECT_TRUE(testFileExists(path(places.roamingPerUserFile)));
    EXPECT_TRUE(testFileExists(path(places.windowsFile)));
}

// A read lock makes the second copy fail after the first succeeded. The migration then deletes the
// per-user copy it already made and marks no cleanup, so a later run starts from a clean state.
TEST_F(LegacySettings, FailedRoamingCopyLeavesNothingBehind)
{
    ASSERT_TRUE(put(places.roamingSharedFile, "[quibo]\r\nmultiuser=2\r\n"));
    ASSERT_TRUE(put(places.roamingPerUserFile, "[quibo]\r\nhistorysize=44\r\n"));
    {
        // Nobody may read the roaming shared file: its copy fails after the
        // per-user file was copied.
        ScopedHandle locked(CreateFileW(toWide(path(places.roamingSharedFile)).c_str(), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        // Share mode 0 lets no other handle open the file until this scope ends, so the lock
        // covers exactly one migration call.
        ASSERT_TRUE(locked.isValid());
        migrateLegacySettingsFrom(places);
    }
    // The per-user copy made before the failure was removed again, not left as a half-finished
    // migration.
    EXPECT_FALSE(testFileExists(path(places.newPerUserFile)));
    EXPECT_FALSE(testFileExists(path(places.newSharedFile)));
    EXPECT_FALSE(isLegacyCleanupPending());

    // The next start tries again.
    migrateLegacySettingsFrom(places);
    // With the lock released, the same call now succeeds and marks cleanup pending.
    EXPECT_TRUE(testFileExists(path(places.newPerUserFile)));
    EXPECT_TRUE(isLegacyCleanupPending());
}

// The Windows-folder file wins over the program-folder shared file: the new file holds 12, not 99.
// The Windows file is moved rather than copied, and neither flag is set.
TEST_F(LegacySettings, WindowsFolderFileMovesIntoTheSharedFile)
{
    ASSERT_TRUE(put(places.windowsFile, "[quibo]\r\nhistorysize=12\r\n"));
    ASSERT_TRUE(put(places.baseSharedFile, "[quibo]\r\nhistorysize=99\r\n"));

    migrateLegacySettingsFrom(places);

    EXPECT_EQ(content(places.newSharedFile), "[quibo]\r\nhistorysize=12\r\n");
    EXPECT_FALSE(testFileExists(path(places.windowsFile)));
    EXPECT_EQ(g_legacySettingsCopied, 0);
    EXPECT_FALSE(isLegacyCleanupPending());
    // The Windows-folder case brings only the shared file; no per-user file is made.
    EXPECT_FALSE(testFileExists(path(places.newPerUserFile)));
}

// Program-folder case: both files are copied and g_legacySettingsCopied becomes 1, with no cleanup
// pending.
TEST_F(LegacySettings, ProgramFolderSettingsAreCopiedAndLeftForAPortableCopy)
{
    ASSERT_TRUE(put(places.baseSharedFile, "[quibo]\r\nmultiuser=2\r\n"));
    ASSERT_TRUE(put(places.basePerUserFile, "[quibo]\r\nhistorysize=31\r\n"));

    migrateLegacySettingsFrom(places);

    EXPECT_EQ(content(places.newSharedFile), "[quibo]\r\nmultiuser=2\r\n");
    EXPECT_EQ(content(places.newPerUserFile), "[quibo]\r\nhistorysize=31\r\n");
    EXPECT_EQ(g_legacySettingsCopied, 1);
    EXPECT_FALSE(isLegacyCleanupPending());
    // "-p" reads its settings from the program folder: they stay.
    EXPECT_EQ(content(places.baseSharedFile), "[quibo]\r\nmultiuser=2\r\n");
    EXPECT_EQ(content(places.basePerUserFile), "[quibo]\r\nhistorysize=31\r\n");
}

// An existing new per-user file (70) is kept over the old one (31). Since nothing was copied, the
// copied flag stays 0.
TEST_F(LegacySettings, ProgramFolderCopyNeverOverwritesNewSettings)
{
    ASSERT_TRUE(put(places.basePerUserFile, "[quibo]\r\nhistorysize=31\r\n"));
    ASSERT_TRUE(put(places.newPerUserFile, "[quibo]\r\nhistorysize=70\r\n"));

    migrateLegacySettingsFrom(places);

    EXPECT_EQ(content(places.newPerUserFile), "[quibo]\r\nhistorysize=70\r\n");
    EXPECT_EQ(content(places.basePerUserFile), "[quibo]\r\nhistorysize=31\r\n");
    EXPECT_EQ(g_legacySettingsCopied, 0);
}

// In a portable run nothing is copied or moved, and a cleanup marked earlier is cleared.
TEST_F(LegacySettings, PortableRunCopiesNothing)
{
    g_portable = 1;
    ASSERT_TRUE(put(places.windowsFile, "[quibo]\r\nhistorysize=12\r\n"));
    ASSERT_TRUE(put(places.baseSharedFile, "[quibo]\r\nhistorysize=99\r\n"));
    // Preset so the test shows that the portable run clears the flag, not merely that it leaves it
    // unset.
    g_legacySettingsMigration.cleanupPending = 1;

    migrateLegacySettingsFrom(places);

    EXPECT_FALSE(testFileExists(path(places.newSharedFile)));
    EXPECT_TRUE(testFileExists(path(places.windowsFile)));
    EXPECT_FALSE(isLegacyCleanupPending());
}

// Cleanup deletes only entries of type 1 whose path resolves inside the roaming Storage folder.
// Entry0 is "...\\Storage\\..\\STORAGE\\a.bmp", which resolves to Storage\\a.bmp regardless of
// case, so it is deleted. The type 0 entry and the file outside Storage survive.
TEST_F(LegacySettings, ConfirmedCleanupRemovesOnlyWhatTheOldHistoryKeptInItsStorage)
{
    const std::string storage = scratch.file("Roaming\\Quibo\\Storage");
    ASSERT_TRUE(createDirectoryTree(storage.c_str()));
    ASSERT_TRUE(writeTestFile(storage + "\\a.bmp", "A"));
    ASSERT_TRUE(writeTestFile(storage + "\\text.bmp", "T"));
    ASSERT_TRUE(writeTestFile(scratch.file("elsewhere.bmp"), "E"));
    ASSERT_TRUE(put(places.roamingSharedFile, "[quibo]\r\nmultiuser=2\r\n"));
    // Upper case and a ".." in the listed path still point into the storage.
    const std::string perUser = "[quibo]\r\nentries=4\r\n"
                                "entry0_type=1\r\nentry0=" + storage + "\\..\\STORAGE\\a.bmp\r\n"
                                "entry1_type=0\r\nentry1=" + storage + "\\text.bmp\r\n"
                                "entry2_type=1\r\nentry2=" + scratch.file("elsewhere.bmp") + "\r\n"
                                "entry3_type=1\r\nentry3=Storage\\a.bmp\r\n";
    ASSERT_TRUE(put(places.roamingPerUserFile, perUser));
    // The cleanup state comes from this migration, not from a preset flag.
    migrateLegacySettingsFrom(places);
    ASSERT_TRUE(isLegacyCleanupPending());

    cleanupLegacySettingsCopies(true);

    EXPECT_FALSE(isLegacyCleanupPending());
    EXPECT_FALSE(testFileExists(storage + "\\a.bmp"));
    EXPECT_TRUE(testFileExists(storage + "\\text.bmp"));
    EXPECT_TRUE(testFileExists(scratch.file("elsewhere.bmp")));
    // Both roaming settings files go as well, once their copies exist in the data folder.
    EXPECT_FALSE(testFileExists(path(places.roamingSharedFile)));
    EXPECT_FALSE(testFileExists(path(places.roamingPerUserFile)));
    // Not recursive: the storage still holds a file, so both folders stay.
    EXPECT_TRUE(isDirectory(storage.c_str()));

    // Once only.
    ASSERT_TRUE(put(places.roamingSharedFile, "x"));
    // Pending was cleared by the first cleanup, so this call leaves the rewritten file alone.
    cleanupLegacySettingsCopies(true);
    EXPECT_TRUE(testFileExists(path(places.roamingSharedFile)));
}

// The old history never held more than 1024 entries: a damaged count reads
// no further.
TEST_F(LegacySettings, CleanupReadsNoMoreOfTheOldHistoryThanItCouldHold)
{
    // entries=2000 is read only up to 1024. entry0 is deleted, while entry1500 lies past the limit
    // and its file stays.
    const std::string storage = scratch.file("Roaming\\Quibo\\Storage");
    ASSERT_TRUE(createDirectoryTree(storage.c_str()));
    ASSERT_TRUE(writeTestFile(storage + "\\first.bmp", "F"));
    ASSERT_TRUE(writeTestFile(storage + "\\beyond.bmp", "B"));
    ASSERT_TRUE(put(places.roamingSharedFile, "[quibo]\r\nmultiuser=2\r\n"));
    ASSERT_TRUE(put(places.roamingPerUserFile, "[quibo]\r\nentries=2000\r\n"
                                               "entry0_type=1\r\nentry0=" + storage + "\\first.bmp\r\n"
                                               "entry1500_type=1\r\nentry1500=" + storage + "\\beyond.bmp\r\n"));
    migrateLegacySettingsFrom(places);

    cleanupLegacySettingsCopies(true);

    EXPECT_FALSE(testFileExists(storage + "\\first.bmp"));
    EXPECT_TRUE(testFileExists(storage + "\\beyond.bmp"));
}

// With Storage empty and both roaming files deleted, Storage and then Quibo are removed. The new
// per-user copy in the data folder is untouched.
TEST_F(LegacySettings, CleanupRemovesTheEmptiedOldFolders)
{
    ASSERT_TRUE(createDirectoryTree(scratch.file("Roaming\\Quibo\\Storage").c_str()));
    ASSERT_TRUE(put(places.roamingSharedFile, "[quibo]\r\nmultiuser=2\r\n"));
    ASSERT_TRUE(put(places.roamingPerUserFile, "[quibo]\r\nhistorysize=3\r\n"));
    migrateLegacySettingsFrom(places);

    cleanupLegacySettingsCopies(true);

    EXPECT_FALSE(isDirectory(scratch.file("Roaming\\Quibo").c_str()));
    EXPECT_TRUE(testFileExists(path(places.newPerUserFile)));
}

// Declining clears the pending mark, so the question is not asked again, and deletes nothing.
TEST_F(LegacySettings, UnconfirmedCleanupKeepsTheOldFiles)
{
    ASSERT_TRUE(put(places.roamingSharedFile, "[quibo]\r\nmultiuser=2\r\n"));
    ASSERT_TRUE(put(places.roamingPerUserFile, "[quibo]\r\nhistorysize=3\r\n"));
    migrateLegacySettingsFrom(places);

    cleanupLegacySettingsCopies(false);

    EXPECT_FALSE(isLegacyCleanupPending());
    EXPECT_TRUE(testFileExists(path(places.roamingSharedFile)));
    EXPECT_TRUE(testFileExists(path(places.roamingPerUserFile)));
}

// Only the program-folder paths follow g_baseFolder. The Windows and roaming paths come from
// system folders, so only their shape is checked. The new paths must equal getSettingsFilePath(0)
// for the shared file and getSettingsFilePath(1) for the per-user file.
TEST_F(LegacySettings, MachinePlacesComeFromTheSystemFolders)
{
    g_baseFolder = scratch.file("Program").c_str();
    LegacySettingsLocations machine;
    getLegacySettingsLocations(machine);
    const std::string perUserName = "quibo_" + userName() + ".ini";
    EXPECT_EQ(path(machine.baseSharedFile), scratch.file("Program\\quibo.ini"));
    EXPECT_EQ(path(machine.basePerUserFile), scratch.file("Program\\" + perUserName));
    // The Windows folder differs per machine, so only the file name is checked.
    EXPECT_NE(path(machine.windowsFile).find("\\quibo.ini"), std::string::npos);
    EXPECT_EQ(path(machine.roamingSharedFile), path(machine.roamingFolder) + "\\quibo.ini");
    EXPECT_EQ(path(machine.roamingPerUserFile), path(machine.roamingFolder) + "\\" + perUserName);
    EXPECT_EQ(path(machine.newSharedFile), std::string(getSettingsFilePath(0)));
    EXPECT_EQ(path(machine.newPerUserFile), std::string(getSettingsFilePath(1)));
}
