#include "program/QuiboProcess.h"

#include "fixtures/WaitUntil.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

using ManageWindowRun = ProgramTest;

// The main window's requests of the tray's "Search & Manage" and of the
// search without a paste target.
constexpr UINT kManageRequest = WM_USER + 3;
constexpr UINT kSearchRequest = WM_USER + 4;
constexpr int kCloseOrPasteButton = IDOK;

int manageWindowsOf(DWORD processId, HWND* last)
{
    return visibleDialogsOf(processId, L"Quibo - Search & Manage", last);
}

std::wstring buttonText(HWND window)
{
    wchar_t text[32] = {};
    GetDlgItemTextW(window, kCloseOrPasteButton, text, 32);
    return text;
}

}

TEST_F(ManageWindowRun, TheTraysRequestAndTheSearchOpenTheRealWindowOnce)
{
    QuiboProcess quibo(programFile());
    ASSERT_TRUE(quibo.start("-p"));
    HWND main = quibo.waitForMainWindow(portableTitle(), 30000);
    ASSERT_NE(main, nullptr);
    DWORD processId = 0;
    GetWindowThreadProcessId(main, &processId);

    struct Case
    {
        UINT request;
        const wchar_t* button;
    };
    // The search first: the tray's request leaves the shell in the
    // management mode, which a later search without a target keeps.
    const Case cases[] = {{kSearchRequest, L"&Paste"}, {kManageRequest, L"&Close"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(PostMessageW(main, c.request, 0, 0));
        HWND window = nullptr;
        ASSERT_TRUE(waitUntil([&] { return manageWindowsOf(processId, &window) == 1; }, 30000));
        EXPECT_EQ(buttonText(window), c.button);
        // Asked again while it is open: still one window.
        ASSERT_TRUE(PostMessageW(main, c.request, 0, 0));
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 30000, &answer), 0);
        EXPECT_EQ(manageWindowsOf(processId, nullptr), 1);
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(waitUntil([&] { return manageWindowsOf(processId, nullptr) == 0; }, 30000));
    }
}
