/*
 * Tests restarting the program, waiting for a previous instance to go, and opening files through
 * the shell. For the restart test the environment is set so that the child process the restart
 * starts is this same test program, running only the disabled recording test. That test writes its
 * arguments, working folder and process id to a file named by an environment variable, and the
 * outer test reads the file and then waits for the child to exit. StandInMainWindow publishes a
 * window through g_hwnd so the quit request lands in this thread's queue. InstanceMarker puts up a
 * window of the main window's class and title on its own thread, so the wait for a previous
 * instance can find it.
 */
#include "ShellTestSupport.h"

#include "base/ScopedHandles.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowTitle.h"
#include "clipui/RestartApplication.h"
#include "clipui/ShellOpenUrl.h"
#include "datafolder/ProgramFolder.h"
#include "fixtures/InstanceWireValues.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// The recording test skips itself when this variable is unset, so an ordinary run of the suite
// does nothing in it.
constexpr wchar_t kRecordVariable[] = L"QUIBO_TEST_RESTART_RECORD";

// The environment of the instance a restart starts: it runs only the
// recording test below.
class RestartedInstanceEnvironment
{
public:
    // Sets the variables on this process, so a child started with this process's environment sees
    // them. The filter limits that child to the one recording test, and the second variable makes
    // gtest run it although its name starts with DISABLED_.
    explicit RestartedInstanceEnvironment(const std::string& recordFile)
    {
        SetEnvironmentVariableW(L"GTEST_FILTER", L"RestartedInstance.DISABLED_RecordsHowItWasStarted");
        SetEnvironmentVariableW(L"GTEST_ALSO_RUN_DISABLED_TESTS", L"1");
        SetEnvironmentVariableW(kRecordVariable, toWide(recordFile).c_str());
    }
    // Clears all three so that later tests, and any children they start, run as usual; the restart
    // test scopes this object to the restart call alone.
    ~RestartedInstanceEnvironment()
    {
        SetEnvironmentVariableW(L"GTEST_FILTER", nullptr);
        SetEnvironmentVariableW(L"GTEST_ALSO_RUN_DISABLED_TESTS", nullptr);
        SetEnvironmentVariableW(kRecordVariable, nullptr);
    }
};

// A hidden window standing for the main window, on this thread.
class StandInMainWindow
{
public:
    // Nothing pumps this window's messages, so anything posted to it stays in this thread's queue
    // until the test takes it with PeekMessageW.
    StandInMainWindow()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuiboRestartTestWindow";
        RegisterClassW(&windowClass);
        m_window = CreateWindowW(L"QuiboRestartTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        g_hwnd = m_window;
    }
    // Clears g_hwnd before the window is destroyed so the global never names a dead handle, then
    // unregisters the class so the next loop iteration can register it again.
    ~StandInMainWindow()
    {
        g_hwnd = nullptr;
        DestroyWindow(m_window);
        UnregisterClassW(L"QuiboRestartTestWindow", GetModuleHandleW(nullptr));
    }
    HWND get() const { return m_window; }

private:
    HWND m_window = nullptr;
};

// A window of the main window's class and title, owned by a thread of its
// own that destroys it after lifetimeMs (never for 0).
class InstanceMarker
{
public:
    // The manual-reset event lets the constructor block until the thread has created its window,
    // capped at 5000 ms, so the caller's wait sees the window from its first check.
    explicit InstanceMarker(const std::string& title, DWORD lifetimeMs) : m_ready(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        // The window is made on this thread because a window belongs to the thread that creates
        // it, and that thread must keep pumping its messages.
        m_thread = std::thread([this, title, lifetimeMs] {
            WNDCLASSW windowClass = {};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            // The main window's class name, together with the title passed in, is what makes this
            // window look like a running instance.
            windowClass.lpszClassName = L"" QUIBO_CLASS;
            RegisterClassW(&windowClass);
            HWND window = CreateWindowW(L"" QUIBO_CLASS, toWide(title).c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
            SetEvent(m_ready.get());
            const DWORD start = GetTickCount();
            // Runs until the destructor sets m_stop or, for a nonzero lifetime, until that many
            // milliseconds have passed; the unsigned tick difference stays correct across the
            // counter's wrap. With 400 the window goes about 400 ms after creation, within one 10
            // ms step.
            while (!m_stop && (lifetimeMs == 0 || GetTickCount() - start < lifetimeMs)) {
                MSG msg;
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&msg);
                Sleep(10);
            }
            // Destroying the window on its own thread is what lets the waiting code see the
            // previous instance gone.
            DestroyWindow(window);
            UnregisterClassW(L"" QUIBO_CLASS, GetModuleHandleW(nullptr));
        });
        WaitForSingleObject(m_ready.get(), 5000);
    }
    // Ends a lifetime-0 marker; a timed one may already have stopped, and then join only waits for
    // the thread to finish.
    ~InstanceMarker()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    // Signalled by the thread once the window exists.
    ScopedHandle m_ready;
    std::thread m_thread;
    // Atomic because the destructor writes it on one thread while the window thread reads it.
    std::atomic<bool> m_stop{false};
};

// Adds nothing to ShellSettingsTest, which supplies the scratch folder the tests below use.
class Restart : public ShellSettingsTest
{
};

}

// Not a test of its own: the instance that a restart test starts is this
// program again, told by its environment to run only this.
TEST(RestartedInstance, DISABLED_RecordsHowItWasStarted)
{
    // GetEnvironmentVariableW returns 0 when the variable is unset, as in every ordinary run.
    wchar_t record[1024] = {};
    if (GetEnvironmentVariableW(kRecordVariable, record, 1024) == 0)
        GTEST_SKIP() << "runs only as the instance that a restart starts";

    std::string arguments;
    int count = 0;
    // Joins every argument after the program path with single spaces; a child started with -p
    // -restart records "-p -restart".
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments += (i > 1 ? " " : "") + toUtf8(argv[i]);
        LocalFree(argv);
    }
    wchar_t folder[1024] = {};
    GetCurrentDirectoryW(1024, folder);
    // Three lines: arguments, working folder, process id; the outer test splits them at the two
    // newlines.
    const std::string text = arguments + "\n" + toUtf8(folder) + "\n" + std::to_string(GetCurrentProcessId());
    // Complete before it appears under its name.
    const std::string temporary = toUtf8(record) + ".part";
    ASSERT_TRUE(writeTestFile(temporary, text));
    // The outer test polls only for the file's existence, so renaming a finished .part file keeps
    // it from reading half a record. MoveFileW fails if the target exists, which the per-iteration
    // file names avoid.
    ASSERT_TRUE(MoveFileW(toWide(temporary).c_str(), record));
}

// Runs the restart once as an installed copy and once as a portable one; only the portable child
// must receive -p ahead of -restart.
TEST_F(Restart, StartsTheProgramAgainAndAsksThisInstanceToQuit)
{
    for (int portable : {0, 1}) {
        g_portable = portable;
        const std::string recordFile = scratch.file("record" + std::to_string(portable) + ".txt");
        // Made before restartApplication so the quit request has a window to go to.
        StandInMainWindow mainWindow;
        {
            // Scoped so that the variables are set only while the child is started.
            RestartedInstanceEnvironment environment(recordFile);
            ASSERT_TRUE(restartApplication());
        }
        MSG msg;
        // The quit message must be waiting in this thread's queue as soon as the call returns,
        // with no message pumping in between.
        EXPECT_TRUE(PeekMessageW(&msg, mainWindow.get(), kQuitMessage, kQuitMessage, PM_REMOVE));

        // Allows up to 60 s, because the child is a whole test program starting up.
        ASSERT_TRUE(waitUntil([&] { return testFileExists(recordFile); }, 60000));
        std::string record;
        ASSERT_TRUE(readTestFile(recordFile, &record));
        // For a record such as "-restart\n<folder>\n1234", first is the end of the arguments and
        // second the end of the folder; the process id is the rest.
        const size_t first = record.find('\n');
        const size_t second = record.find('\n', first + 1);
        ASSERT_NE(second, std::string::npos);
        EXPECT_EQ(record.substr(0, first), portable ? "-p -restart" : "-restart");
        // Case-insensitive, so a folder path that differs only in case still matches the scratch
        // folder the child must have started in.
        EXPECT_EQ(_stricmp(record.substr(first + 1, second - first - 1).c_str(), scratch.path().c_str()), 0) << record;

        // The new instance works in the scratch folder: it must be gone
        // before the folder is removed.
        ScopedHandle instance(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(record.substr(second + 1))));
        // When OpenProcess gives no handle, for example because the child has already exited,
        // there is nothing to wait for.
        if (instance.isValid()) {
            EXPECT_EQ(WaitForSingleObject(instance.get(), 30000), WAIT_OBJECT_0);
        }
    }
}

// The first marker goes after 400 ms, so the wait must succeed having waited at least 250 ms,
// which leaves slack for the tick resolution, and well under 5 s.
TEST_F(Restart, WaitsUntilThePreviousInstanceIsGone)
{
    const std::string title = getMainWindowTitle();
    {
        InstanceMarker previous(title, 400);
        const DWORD start = GetTickCount();
        EXPECT_TRUE(waitForPreviousInstance());
        const DWORD waited = GetTickCount() - start;
        EXPECT_GE(waited, 250u);
        EXPECT_LT(waited, 5000u);
    }
    {
        // A lifetime-0 marker stays until its destructor runs, so a wait limited to 300 ms must
        // give up and return false after at least 250 ms.
        InstanceMarker stuck(title, 0);
        const DWORD start = GetTickCount();
        EXPECT_FALSE(waitForPreviousInstance(300));
        EXPECT_GE(GetTickCount() - start, 250u);

        // A portable copy is no previous instance of an installed one.
        g_portable = 0;
        EXPECT_TRUE(waitForPreviousInstance(300));
    }
}

// The script's only action is to write a marker file, so the marker's appearance shows that the
// shell ran the file by its type.
TEST_F(Restart, ShellOpensFilesByTheirType)
{
    const std::string marker = scratch.file("opened.txt");
    // The script name holds bytes outside ASCII, so the path must reach the shell unchanged for
    // the open to work.
    const std::string script = scratch.file("\xC3\xB6" "ffnen.cmd");
    // The marker path is quoted so that a scratch path with spaces still works inside the script.
    ASSERT_TRUE(writeTestFile(script, "@echo opened> \"" + marker + "\"\r\n"));

    ASSERT_TRUE(shellOpenUrl(nullptr, script.c_str()));
    EXPECT_TRUE(waitUntil([&] { return testFileExists(marker); }, 30000));
    // The script may still be open while its interpreter ends.
    waitUntil([&] { return DeleteFileW(toWide(script).c_str()) != FALSE; }, 10000);

    // A file that does not exist and an empty string must both report failure.
    EXPECT_FALSE(shellOpenUrl(nullptr, scratch.file("missing.cmd").c_str()));
    EXPECT_FALSE(shellOpenUrl(nullptr, ""));
}
