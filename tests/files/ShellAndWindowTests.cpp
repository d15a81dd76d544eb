#include "base/OsVersion.h"
#include "base/ShellFunctions.h"
#include "base/SystemFolders.h"
#include "base/WindowGeometry.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/DropHandle.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>

TEST_CHILD_ROUTINE(WriteCurrentFolder)
{
    wchar_t folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    HANDLE file = CreateFileW(L"cwd.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(file, folder, length * sizeof(wchar_t), &written, nullptr);
    CloseHandle(file);
    return 7;
}

namespace {

std::wstring childCommandLine(const std::string& program, const char* routine)
{
    return L"\"" + toWide(program) + L"\" --quibo-child-routine " + toWide(routine);
}

std::string readWideFile(const std::string& path)
{
    std::string bytes;
    if (!readTestFile(path, &bytes))
        return {};
    return toUtf8(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)));
}

}

TEST(ShellFunctions, CreateProcessStartsInTheGivenFolder)
{
    ScratchFolder scratch;
    String program;
    ASSERT_TRUE(getModulePath(nullptr, program));
    const std::string folder = scratch.path();

    std::wstring commandLine = childCommandLine(program.getValueSafe(), "WriteCurrentFolder");
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(createProcess(program.getValue(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                              &startup, &process));
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    EXPECT_EQ(exitCode, 7u);
    EXPECT_EQ(CompareStringOrdinal(toWide(readWideFile(scratch.file("cwd.txt"))).c_str(), -1, toWide(folder).c_str(), -1, TRUE),
              CSTR_EQUAL);

    EXPECT_FALSE(createProcess("\\\\?\\C:\\x.exe", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    EXPECT_FALSE(createProcess(program.getValue(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               "\\\\?\\C:\\", &startup, &process));
}

TEST(ShellFunctions, ShellExecuteWithProcessHandsBackTheProcess)
{
    ScratchFolder scratch;
    String program;
    ASSERT_TRUE(getModulePath(nullptr, program));
    HANDLE process = nullptr;
    ASSERT_TRUE(shellExecuteWithProcess(nullptr, nullptr, program.getValue(), "--quibo-child-routine WriteCurrentFolder",
                                        scratch.path().c_str(), SW_HIDE, &process));
    ASSERT_NE(process, nullptr);
    ASSERT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process, &exitCode);
    CloseHandle(process);
    EXPECT_EQ(exitCode, 7u);
    EXPECT_TRUE(testFileExists(scratch.file("cwd.txt")));

    process = reinterpret_cast<HANDLE>(1);
    EXPECT_FALSE(shellExecuteWithProcess(nullptr, nullptr, "\\\\?\\C:\\x.exe", nullptr, nullptr, SW_HIDE, &process));
    EXPECT_EQ(process, nullptr);
}

TEST(ShellFunctions, InvalidPathsAreAnsweredWithoutTheShell)
{
    EXPECT_EQ(shellExecute(nullptr, "open", "\\\\?\\C:\\x.exe", nullptr, nullptr, SW_HIDE), 2);
    EXPECT_EQ(shellExecute("C:\\bad\xC0\xAF.exe", "open", nullptr, nullptr, SW_HIDE), 2);
    EXPECT_EQ(shellExecuteWide(nullptr, "open", L"C:\\x.exe", nullptr, "\\\\?\\C:\\", SW_HIDE), 3);
    EXPECT_EQ(filePlaySound("\\\\?\\C:\\x.wav", 0), 0);
    String chosen;
    EXPECT_FALSE(browseForOpenFile(nullptr, nullptr, chosen));
    EXPECT_FALSE(browseForOpenFile(nullptr, L"", chosen));
}

TEST(ShellFunctions, DroppedFilesComeBackAsUtf8Paths)
{
    const DropHandle dropped({"C:\\a\\\xC3\xA9.txt", "\\\\?\\D:\\long", "C:\\b"});
    HDROP drop = dropped.get();
    ASSERT_EQ(dragQueryFileCount(drop), 3u);
    String path;
    ASSERT_TRUE(dragQueryFilePath(drop, 0, path));
    EXPECT_STREQ(path.getValueSafe(), "C:\\a\\\xC3\xA9.txt");
    ASSERT_TRUE(dragQueryFilePath(drop, 1, path));
    EXPECT_STREQ(path.getValueSafe(), "D:\\long");
    EXPECT_FALSE(dragQueryFilePath(drop, 3, path));
}

TEST(WindowGeometry, MonitorRectanglesFallBackToThePrimaryWorkArea)
{
    RECT workArea;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0));
    RECT r;
    monitorRect(&r, nullptr, nullptr, nullptr, true);
    EXPECT_TRUE(EqualRect(&r, &workArea));

    const POINT origin = {0, 0};
    monitorRectFromPoint(&r, origin, true);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    monitorRectFromPoint(&r, origin, false);
    EXPECT_TRUE(EqualRect(&r, &workArea));

    // Far outside every monitor: no monitor, so the primary work area.
    RECT nowhere;
    setRectXYWH(&nowhere, -100000, -100000, 10, 10);
    monitorRectFromRect(&r, nowhere, true);
    EXPECT_TRUE(EqualRect(&r, &workArea));

    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 10, 10, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    monitorRectFromWindow(&r, window, false);
    EXPECT_TRUE(EqualRect(&r, &workArea));

    RECT client = {1, 2, 3, 4};
    clientRectToScreen(window, &client);
    int x = 1;
    clientToScreenXY(window, &x, nullptr);
    POINT expected = {1, 2};
    ClientToScreen(window, &expected);
    EXPECT_EQ(client.left, expected.x);
    EXPECT_EQ(client.top, expected.y);
    EXPECT_EQ(client.right - client.left, 2);
    EXPECT_EQ(x, expected.x);
    DestroyWindow(window);

    CapturedAssertions assertions;
    monitorRect(nullptr, nullptr, nullptr, nullptr, false);
    EXPECT_TRUE(assertions.fired("r != NULL"));
}

TEST(WindowGeometry, RectanglesAndTheWindowsVersion)
{
    RECT a, b, out;
    setRect(&a, 0, 0, 10, 10);
    setRectXYWH(&b, 5, 5, 10, 10);
    EXPECT_EQ(b.right, 15);
    ASSERT_TRUE(intersectRects(&a, &b, &out));
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.right, 10);
    setRectXYWH(&b, 20, 20, 1, 1);
    EXPECT_FALSE(intersectRects(&a, &b, nullptr));

    DWORD major = 0, minor = 0, build = 0;
    ASSERT_EQ(getOsVersion(&major, &minor, &build), 1);
    EXPECT_GE(major, 6u);
    EXPECT_GT(build, 0u);
    EXPECT_EQ(getOsVersion(nullptr, nullptr, nullptr), 1);
}
