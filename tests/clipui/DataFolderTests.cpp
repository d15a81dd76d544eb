/*
 * Tests how the program finds its base folder and where its data and settings files go. A table of
 * program paths checks findBaseFolder, including the build-output case. The ShellSettingsTest
 * fixture starts portable with its scratch folder as base, and the tests switch g_portable,
 * g_multiuser and g_baseFolder to check the data folder, settings-file routing and main window
 * title.
 */
#include "ShellTestSupport.h"

#include "base/Directories.h"
#include "base/SystemFolders.h"
#include "clipui/MainWindowTitle.h"
#include "clipui/SettingsRouting.h"
#include "datafolder/DataFolder.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// buildOutput is 1 when the program's folder is named Release64 or Debug64 in any case; then the
// base is that folder's parent.
struct BaseFolderCase
{
    const char* programFile;
    bool found;
    const char* baseFolder;
    // Release64x does not match, so its own folder is the base; C:\Release64 yields just C:.
    int buildOutput;
};

// The program's settings and data live in its program folder when portable;
// for a developer build they stay beside the build-output folder.
const BaseFolderCase kBaseFolderCases[] = {
    {"C:\\Tools\\Quibo\\quibo.exe", true, "C:\\Tools\\Quibo", 0},
    {"C:\\src\\quibo\\Release64\\quibo.exe", true, "C:\\src\\quibo", 1},
    {"C:\\src\\quibo\\release64\\quibo.exe", true, "C:\\src\\quibo", 1},
    {"C:\\src\\quibo\\DEBUG64\\quibo.exe", true, "C:\\src\\quibo", 1},
    {"C:\\src\\quibo\\Debug64\\\\quibo.exe", true, "C:\\src\\quibo", 1},
    {"C:\\src\\Release64x\\quibo.exe", true, "C:\\src\\Release64x", 0},
    {"C:\\Release64\\quibo.exe", true, "C:", 1},
    {"\\Debug64\\quibo.exe", false, "", 1},
    {"quibo.exe", false, "", 0},
    {"", false, "", 0},
};

}

// base and buildOutput start with stale values to show both are always overwritten, even when
// nothing is found.
TEST(BaseFolder, BuildOutputFolderGivesItsParent)
{
    for (const BaseFolderCase& c : kBaseFolderCases) {
        String base("stale");
        int buildOutput = 7;
        EXPECT_EQ(findBaseFolder(c.programFile, base, buildOutput), c.found) << c.programFile;
        EXPECT_STREQ(base.getValueSafe(), c.baseFolder) << c.programFile;
        EXPECT_EQ(buildOutput, c.buildOutput) << c.programFile;
    }
}

class DataFolder : public ShellSettingsTest
{
};

TEST_F(DataFolder, PortableDataStaysInTheBaseFolder)
{
    String folder;
    getDataFolder(folder);
    EXPECT_EQ(std::string(folder.getValueSafe()), scratch.path() + "\\");

    EXPECT_EQ(sharedFile(), scratch.path() + "\\quibo.ini");
    EXPECT_EQ(perUserFile(), scratch.path() + "\\quibo_" + userName() + ".ini");
    EXPECT_FALSE(userName().empty());
}

// Installed mode puts data in Quibo under the local application data folder and creates that
// directory.
TEST_F(DataFolder, InstalledDataLivesUnderLocalApplicationData)
{
    g_portable = 0;
    char local[1024] = {};
    ASSERT_TRUE(getLocalAppDataDir(local, sizeof(local)));
    const std::string expected = std::string(local) + "\\Quibo\\";

    String folder;
    getDataFolder(folder);
    EXPECT_EQ(std::string(folder.getValueSafe()), expected);
    EXPECT_TRUE(isDirectory(expected.c_str()));

    char buffer[1024] = {};
    getLocalAppDataFolder(buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer), expected);
    char small[8] = {};
    // An eight-byte buffer gets the first seven characters and the terminator.
    getLocalAppDataFolder(small, sizeof(small));
    EXPECT_EQ(std::string(small), expected.substr(0, 7));

    EXPECT_EQ(sharedFile(), expected + "quibo.ini");
}

// g_multiuser 0 routes to the shared file and 2 to the per-user file; index 2 or -2 gives null.
TEST_F(DataFolder, RoutedFileFollowsTheMultiUserSetting)
{
    // Before the settings are loaded the routing is 1: the per-user file.
    EXPECT_EQ(std::string(getSettingsFilePath(-1)), perUserFile());
    g_multiuser = 0;
    EXPECT_EQ(std::string(getSettingsFilePath(-1)), sharedFile());
    g_multiuser = 2;
    EXPECT_EQ(std::string(getSettingsFilePath(-1)), perUserFile());
    EXPECT_EQ(getSettingsFilePath(2), nullptr);
    EXPECT_EQ(getSettingsFilePath(-2), nullptr);
}

// A portable copy adds its base folder in brackets, so two copies in different folders get
// different titles; a null base leaves the brackets empty.
TEST_F(DataFolder, PortableAndInstalledCopiesHaveDifferentWindowTitles)
{
    EXPECT_EQ(std::string(getMainWindowTitle()), "QUIBO_MAIN [P:" + scratch.path() + "]");
    g_portable = 0;
    EXPECT_STREQ(getMainWindowTitle(), "QUIBO_MAIN");
    g_portable = 1;
    g_baseFolder = nullptr;
    EXPECT_STREQ(getMainWindowTitle(), "QUIBO_MAIN [P:]");
}
