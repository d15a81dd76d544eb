/*
 * Runs the program's start-up in a child process of the test executable and checks what it prints.
 * Each message box appears as "[caption|text|style]" and the result as "=n". FakeRunningInstance
 * owns a window of the program's class with the portable title, on its own thread. This shows
 * whether the child hands an install request to it by WM_COPYDATA or asks it by WM_USER to open
 * its configuration, and what the child shows when the handover is refused.
 */
#include "clipui/MainWindowTitle.h"
#include "clipui/MessageBoxSink.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/InstanceWireValues.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"
#include "program/QuiboProcess.h"
#include "startup/Quibo.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class PrintingMessageBoxes : public MessageBoxSink
{
public:
    // Prints the box instead of showing it and answers IDOK, so start-up goes on without a user.
    int show(HWND, const char* text, const char* caption, unsigned style) override
    {
        std::printf("[%s|%s|%u]", caption, text, style);
        return IDOK;
    }
};

// The program's run in this test executable, with its message boxes
// printed; its arguments are those of the child process.
TEST_CHILD_ROUTINE(RunQuibo)
{
    PrintingMessageBoxes boxes;
    setMessageBoxSink(&boxes);
    Quibo quibo;
    const int result = quibo.run(GetModuleHandleW(nullptr), "");
    std::printf("=%d", result);
    return result;
}

// A running instance of the test executable's folder, portable, on a
// thread of its own: it answers an install request with the given answer
// and records what reached it.
class FakeRunningInstance
{
public:
    explicit FakeRunningInstance(LRESULT answer) : m_answer(answer)
    {
        // The event is manual-reset and starts unsignalled. The constructor waits up to ten
        // seconds for the thread's window, so a child started next can find it.
        m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_thread = CreateThread(nullptr, 0, threadMain, this, 0, &m_threadId);
        WaitForSingleObject(m_ready, 10000);
    }
    ~FakeRunningInstance()
    {
        // WM_QUIT ends the thread's GetMessageW loop, after which the thread destroys its window
        // and unregisters the class.
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        WaitForSingleObject(m_thread, 10000);
        CloseHandle(m_thread);
        CloseHandle(m_ready);
    }

    std::vector<UINT> messages;
    std::string request;
    ULONG_PTR tag = 0;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The user data is zero until threadMain stores self, so messages sent while the window is
        // being created go to DefWindowProcW.
        auto* self = reinterpret_cast<FakeRunningInstance*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && (message == WM_COPYDATA || message == WM_USER)) {
            self->messages.push_back(message);
            if (message == WM_COPYDATA) {
                const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                self->tag = data->dwData;
                // All cbData bytes are copied, so a terminating null sent by the child stays in
                // request.
                self->request.assign(static_cast<const char*>(data->lpData), data->cbData);
                // The answer is the result of the WM_COPYDATA message. TRUE lets the child end
                // with 0 and no box, while FALSE makes it show its delivery error.
                return self->m_answer;
            }
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static DWORD WINAPI threadMain(void* context)
    {
        auto* self = static_cast<FakeRunningInstance*>(context);
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // The empty wide literal joined to QUIBO_CLASS makes a wide class name from the narrow
        // macro.
        windowClass.lpszClassName = L"" QUIBO_CLASS;
        RegisterClassW(&windowClass);
        // The title has the form the program gives a portable instance of the test executable's
        // folder, so a child run with -p finds this window.
        const std::wstring title = toWide("QUIBO_MAIN [P:" + testProgramFolder() + "]");
        HWND window = CreateWindowExW(0, L"" QUIBO_CLASS, title.c_str(), WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetEvent(self->m_ready);
        MSG message;
        // GetMessageW answers 0 for WM_QUIT and -1 on error, and both end the loop.
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        DestroyWindow(window);
        UnregisterClassW(L"" QUIBO_CLASS, GetModuleHandleW(nullptr));
        return 0;
    }

    LRESULT m_answer;
    HANDLE m_ready = nullptr;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
};

}

TEST(StartupTest, InvalidInstallRequestEndsTheStartWithItsMessage)
{
    // Deleting an old report means only a self-test run in this child could leave one.
    const std::string report = testProgramFolder() + "\\utf8test_results.txt";
    DeleteFileW(toWide(report).c_str());
    const ChildRun run = runChildRoutine("RunQuibo", {"-utf8test", "-p", "quibo:install?v=1&manifest=Not Valid"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.output, "[Quibo|This plugin install request is invalid.|16]=0");
    // The self-test did not run.
    EXPECT_FALSE(testFileExists(report));
}

TEST(StartupTest, InstallRequestGoesToTheRunningInstance)
{
    FakeRunningInstance running(TRUE);
    const ChildRun run = runChildRoutine("RunQuibo", {"-p", "quibo:install?v=1&manifest=good-id"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.output, "=0");
    EXPECT_EQ(running.messages, std::vector<UINT>{WM_COPYDATA});
    EXPECT_EQ(running.tag, kInstallRequestTag);
    // The eight bytes are the seven characters of "good-id" and a terminating null.
    EXPECT_EQ(running.request, std::string("good-id", 8));
}

TEST(StartupTest, RefusedHandOverEndsTheStartWithItsMessage)
{
    FakeRunningInstance running(FALSE);
    const ChildRun run = runChildRoutine("RunQuibo", {"-p", "quibo:install?v=1&manifest=good-id"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.output, "[Quibo|Quibo could not deliver the plugin install request to the running instance.|16]=0");
}

TEST(StartupTest, SecondStartWithoutARequestAsksTheRunningInstanceToOpenItsConfiguration)
{
    FakeRunningInstance running(TRUE);
    const ChildRun run = runChildRoutine("RunQuibo", {"-p"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.output, "=0");
    // The WM_USER request can reach the fake after the child has ended, so the fake's thread is
    // given time to take it in.
    Sleep(200);
    EXPECT_EQ(running.messages, std::vector<UINT>{WM_USER});
}
