/*
 * Starts the real program in portable mode ("-p") and waits for its main window. It then posts
 * WM_USER + 2 to that window to open the About box, and checks the version text shown there. A
 * second request while the box is open must neither add a box nor stop the main window from
 * answering; the box's OK then closes it.
 */
#include "program/QuiboProcess.h"

#include "fixtures/WaitUntil.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

using AboutBoxRun = ProgramTest;

// The running program's top-level about boxes.
int aboutBoxesOf(DWORD processId, HWND* last)
{
    return visibleDialogsOf(processId, L"Quibo - About", last);
}

TEST_F(AboutBoxRun, MainWindowOpensOneAboutBox)
{
    QuiboProcess quibo(programFile());
    ASSERT_TRUE(quibo.start("-p"));
    HWND main = quibo.waitForMainWindow(portableTitle(), 30000);
    ASSERT_NE(main, nullptr);
    DWORD processId = 0;
    // The process id limits the dialog search to this instance of the program.
    GetWindowThreadProcessId(main, &processId);

    ASSERT_TRUE(PostMessageW(main, WM_USER + 2, 0, 0));
    HWND box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return aboutBoxesOf(processId, &box) == 1; }, 30000));
    wchar_t version[64] = {};
    // Dialog item 1070 holds the version line.
    GetDlgItemTextW(box, 1070, version, 64);
    EXPECT_STREQ(version, L"Version 2.0.0.1 (x64)");

    // Asked again (the tray's About while the box is open): still one box,
    // and the program still answers.
    ASSERT_TRUE(PostMessageW(main, WM_USER + 2, 0, 0));
    DWORD_PTR answer = 0;
    // If WM_NULL is answered within the timeout, the main thread is still handling messages while
    // the box is open.
    EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 30000, &answer), 0);
    EXPECT_EQ(aboutBoxesOf(processId, nullptr), 1);

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(waitUntil([&] { return aboutBoxesOf(processId, nullptr) == 0; }, 30000));
}

}
