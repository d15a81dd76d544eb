#include "AutostartTestSupport.h"

#include "autostart/InstallHelperLaunch.h"
#include "base/ShellFunctions.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/FrameworkEnvironment.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Starts through the shell, as the program does, noting each start.
class NotingStarter : public InstallHelperStarter
{
public:
    // One recorded start. Null text arguments are kept as empty strings, and folderGiven only
    // notes whether a working folder was passed.
    struct Start
    {
        HWND owner = nullptr;
        std::string verb;
        std::string file;
        std::string parameters;
        bool folderGiven = false;
        int show = -1;
    };

    // Records the call before forwarding it to the shell, so a start is counted even when the
    // shell then fails to run the helper.
    bool start(HWND owner, const char* verb, const char* file, const char* parameters, const char* folder, int show,
               HANDLE* process) override
    {
        starts.push_back({owner, verb != nullptr ? verb : "", file != nullptr ? file : "",
                          parameters != nullptr ? parameters : "", folder != nullptr, show});
        return shellExecuteWithProcess(owner, verb, file, parameters, folder, show, process);
    }

    std::vector<Start> starts;
};

// Hands back a handle that is no process: the wait ends at once, and no
// exit code can be read from it.
class NoProcessStarter : public InstallHelperStarter
{
public:
    // The event is manual-reset and created signalled, so it stays signalled for every wait. The
    // start reports success whenever the event exists.
    bool start(HWND, const char*, const char*, const char*, const char*, int, HANDLE* process) override
    {
        *process = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        return *process != nullptr;
    }
};

class InstallHelperLaunch : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(program.ready()); }

    StandInProgramFolder program;
    NotingStarter starter;
    // Declared after starter, so it is constructed once starter exists and destroyed before it.
    InstalledHelperStarter installed{starter};
};

} // namespace

TEST_F(InstallHelperLaunch, StartsTheHelperBesideTheProgramElevatedHiddenAndAnswersItsExitCode)
{
    program.setHelperExitCode(InstallHelperFileInUse);
    // Set to 99 so the check below proves the launch clears the error when the helper ran.
    DWORD error = 99;

    // The parameters reach the shell unchanged. The helper's parser then reads the doubled
    // trailing backslash before the closing quote as one backslash, which gives the tab-joined run
    // line checked last.
    EXPECT_EQ(launchInstallHelper(L"--apply-plugins \"C:\\Quibo staging\\\\\"", &error), InstallHelperFileInUse);

    EXPECT_EQ(error, 0u);
    ASSERT_EQ(starter.starts.size(), 1u);
    const NotingStarter::Start& start = starter.starts[0];
    EXPECT_EQ(start.owner, nullptr);
    EXPECT_EQ(start.verb, "runas");
    EXPECT_EQ(start.file, program.folder() + "\\" + kInstallHelperFileName);
    EXPECT_EQ(start.parameters, "--apply-plugins \"C:\\Quibo staging\\\\\"");
    EXPECT_FALSE(start.folderGiven);
    EXPECT_EQ(start.show, SW_HIDE);
    EXPECT_EQ(program.helperRuns(), std::vector<std::string>{"--apply-plugins\tC:\\Quibo staging\\"});
}

TEST_F(InstallHelperLaunch, SwitchesGoWithTheirArgumentQuoted)
{
    // Holds a space, inner quotes, non-ASCII UTF-8 bytes and a trailing backslash. Each must
    // survive quoting for the helper to read the text back whole.
    const std::string odd = "C:\\odd \"name\" \xC3\xBC\\";
    InstallHelperRun run;
    EXPECT_TRUE(runInstallHelperSwitch("--check", odd.c_str(), &run));
    EXPECT_EQ(run.exitCode, InstallHelperDone);
    EXPECT_EQ(run.error, 0u);

    program.setHelperExitCode(InstallHelperFailed);
    // A null argument sends the switch alone. A non-zero helper exit makes the call return false
    // while error stays 0, since the start itself worked.
    EXPECT_FALSE(runInstallHelperSwitch("--remove-system", nullptr, &run));
    EXPECT_EQ(run.exitCode, InstallHelperFailed);
    EXPECT_EQ(run.error, 0u);

    const std::vector<std::string> runs = {"--check\t" + odd, "--remove-system"};
    EXPECT_EQ(program.helperRuns(), runs);
}

TEST_F(InstallHelperLaunch, ApplyPluginsHandsOverTheStagingFolder)
{
    program.setHelperExitCode(InstallHelperFileInUse);
    DWORD error = 99;

    EXPECT_EQ(runInstallHelperApplyPlugins("C:\\Users\\A B\\Quibo\\staging\\", &error), InstallHelperFileInUse);

    EXPECT_EQ(error, 0u);
    EXPECT_EQ(program.helperRuns(), std::vector<std::string>{"--apply-plugins\tC:\\Users\\A B\\Quibo\\staging\\"});
}

TEST_F(InstallHelperLaunch, ApplyPluginsWithoutAFolderIsABadRequestAndStartsNothing)
{
    // Both a null and an empty folder are refused before any start, so neither the starter nor the
    // helper sees a run.
    for (const char* folder : {static_cast<const char*>(nullptr), ""}) {
        DWORD error = 99;
        EXPECT_EQ(runInstallHelperApplyPlugins(folder, &error), InstallHelperBadRequest);
        EXPECT_EQ(error, 0u);
    }
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_TRUE(program.helperRuns().empty());
}

TEST_F(InstallHelperLaunch, AStartThatFailsAnswersNotStartedWithItsReason)
{
    const struct
    {
        const char* name;
        const char* programFile;  // null: the stand-in folder's
        DWORD refusal;            // 0: the shell's own start
        DWORD error;
    } cases[] = {
        {"a bare file name", "quibo.exe", 0, ERROR_BAD_PATHNAME},
        {"a folder without a file name", "C:\\Quibo\\", 0, ERROR_BAD_PATHNAME},
        {"no program file", "", 0, ERROR_FILE_NOT_FOUND},
        {"a declined elevation prompt", nullptr, ERROR_CANCELLED, ERROR_CANCELLED},
        {"a start the system refused", nullptr, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointedProgramFile pointed(c.programFile != nullptr ? c.programFile : program.programFile().c_str());
        RefusedStart refused(c.refusal);
        NotingStarter shell;
        // Cases with a refusal use RefusedStart, which fails with that error after one start. The
        // other cases use the shell, which must never be reached because the path is judged bad
        // first.
        InstallHelperStarter& used = c.refusal != 0 ? static_cast<InstallHelperStarter&>(refused) : shell;
        InstalledHelperStarter installedHere(used);
        DWORD error = 0;

        EXPECT_EQ(launchInstallHelper(L"--remove-system", &error), InstallHelperNotStarted);

        EXPECT_EQ(error, c.error);
        EXPECT_EQ(refused.starts, c.refusal != 0 ? 1 : 0);
        EXPECT_TRUE(shell.starts.empty());
    }
    EXPECT_TRUE(program.helperRuns().empty());
}

TEST_F(InstallHelperLaunch, ParametersThatDoNotConvertStartNothing)
{
    DWORD error = 0;
    InstallHelperRun run;
    {
        // The only text that does not convert is any text without the
        // converter, which the framework's assertion reports.
        FrameworkStopped noConverter;
        // FrameworkStopped removes the converter for this block, and CapturedAssertions catches
        // the assertion that follows. Both calls therefore fail with ERROR_NO_UNICODE_TRANSLATION
        // before any start.
        CapturedAssertions assertions;
        EXPECT_EQ(launchInstallHelper(L"--remove-system", &error), InstallHelperNotStarted);
        EXPECT_FALSE(runInstallHelperSwitch("--set-system", "C:\\Quibo\\quibo.exe", &run));
    }
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(run.exitCode, InstallHelperNotStarted);
    EXPECT_EQ(run.error, static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_TRUE(starter.starts.empty());
}

TEST_F(InstallHelperLaunch, AnExitCodeThatCannotBeReadIsABadRequest)
{
    NoProcessStarter noProcess;
    InstalledHelperStarter installedHere(noProcess);
    DWORD error = 99;

    // The wait on the event ends at once but no exit code can be read. The launch therefore
    // answers InstallHelperBadRequest and leaves the error at 0.
    EXPECT_EQ(launchInstallHelper(L"--remove-system", &error), InstallHelperBadRequest);

    EXPECT_EQ(error, 0u);
}
