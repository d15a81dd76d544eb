/*
 * Drives the helper through the program's own launch functions rather than a direct process start.
 * The fixture points the autostart program file into the scratch folder beside the copied helper.
 * The tests check that paths arrive unchanged in the machine Run value, that a staging folder with
 * a trailing backslash is applied, and that each helper exit code returns to the caller.
 */
#include "HelperProcess.h"

#include "autostart/AutostartProgramFile.h"
#include "autostart/InstallHelperLaunch.h"
#include "fixtures/UserRegistryValue.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>

namespace {

// The program's launch of the helper, through the elevation prompt ("runas",
// which under Wine shows none), from a program file in a scratch folder
// beside a copy of the real helper.
class HelperLaunch : public testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_UNLESS_ELEVATED();
        ASSERT_TRUE(helper.ready());
        // The launch locates the helper from this program file, so it finds the copy in the
        // scratch folder; TearDown passes nullptr to clear it.
        setAutostartProgramFile(helper.programFile().c_str());
    }
    void TearDown() override { setAutostartProgramFile(nullptr); }

    HelperFolder helper;
    ScratchFolder staging;
};

TEST_F(HelperLaunch, QuotedArgumentsReachTheHelperIntact)
{
    // --set-system writes both machine values, so these scoped values put them back as they were
    // after the test.
    ScopedRegistryValue run(HKEY_LOCAL_MACHINE, kMachineRunKey, L"Quibo");
    ScopedRegistryValue approval(HKEY_LOCAL_MACHINE, kMachineApprovalKey, L"Quibo");
    // A path is never like this; the text only has to come back as it was.
    const struct
    {
        const char* name;
        const char* path;
    } cases[] = {
        {"plain text", "C:\\Quibo\\quibo.exe"},
        {"blanks", "C:\\Program Files\\Quibo Test\\quibo.exe"},
        {"an inner quote after backslashes", "C:\\odd\\\\\"name\"\\quibo.exe"},
        {"a trailing backslash", "C:\\Quibo folder\\\\"},
        {"non-ASCII", "C:\\Quibo \xC3\xBC\xE2\x82\xAC\\quibo.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstallHelperRun result;
        EXPECT_TRUE(runInstallHelperSwitch("--set-system", c.path, &result));
        EXPECT_EQ(result.exitCode, InstallHelperDone);
        // The expected bytes are the quoted path in UTF-16 with its terminator, so quotes,
        // backslashes, blanks and non-ASCII text must all survive the command line.
        EXPECT_EQ(readMachineValue(kMachineRunKey).bytes, wideBytes(L"\"" + toWide(c.path) + L"\""));
    }
}

TEST_F(HelperLaunch, TheStagingFolderReachesTheHelperWithItsTrailingSeparator)
{
    ScratchFolder parent;
    const std::string folder = parent.file("staging with blanks");
    ASSERT_TRUE(CreateDirectoryW(toWide(folder).c_str(), nullptr));
    // The removal list names Foo.koc, so a successful apply deletes that plug-in and then the list
    // itself.
    ASSERT_TRUE(writeTestFile(folder + "\\pending_plugin_removal.txt", "Foo.koc\r\n"));
    ASSERT_TRUE(writeTestFile(helper.plugin("Foo.koc"), "plug-in"));
    DWORD error = 99;

    // The case under test is the backslash right before the closing quote of the folder argument.
    EXPECT_EQ(runInstallHelperApplyPlugins((folder + "\\").c_str(), &error), InstallHelperDone);

    EXPECT_EQ(error, 0u);
    EXPECT_FALSE(testFileExists(helper.plugin("Foo.koc")));
    EXPECT_FALSE(testFileExists(folder + "\\pending_plugin_removal.txt"));
}

TEST_F(HelperLaunch, TheHelpersExitCodesReachTheCaller)
{
    ASSERT_TRUE(writeTestFile(helper.plugin("Held.koc"), "running plug-in"));
    ASSERT_TRUE(writeTestFile(staging.file("pending_plugin_removal.txt"), "Held.koc\r\n"));
    // Holding Held.koc open without delete sharing makes its removal fail, giving the file-in-use
    // case; the closer answers the failure box that run shows.
    HeldFile held(helper.plugin("Held.koc"));
    ASSERT_TRUE(held.isHeld());
    FailureBoxCloser closer;

    const struct
    {
        const char* name;
        std::wstring parameters;
        int exitCode;
    } cases[] = {
        {"done", L"--apply-plugins \"" + toWide(staging.file("none")) + L"\"", InstallHelperDone},
        {"a bad request", L"--download-vcredist 14.40 x64", InstallHelperBadRequest},
        {"failed", L"--download-vcredist 14.40.33810 x64", InstallHelperFailed},
        {"a plug-in file in use", L"--apply-plugins \"" + toWide(staging.path()) + L"\"", InstallHelperFileInUse},
    };
    // Makes the accepted download request fail at once with no request, giving the failed case.
    ASSERT_TRUE(writeTestFile(helper.folder() + "\\vc_redist.exe", "makes the download fail at once"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD error = 99;
        EXPECT_EQ(launchInstallHelper(c.parameters.c_str(), &error), c.exitCode);
        // error starts at 99 in each case, so this proves the launch set it to 0 even when the
        // helper reports a failure.
        EXPECT_EQ(error, 0u);
    }
    // Exactly one failure box is expected across the four cases.
    EXPECT_EQ(closer.boxes().size(), 1u);
}

} // namespace
