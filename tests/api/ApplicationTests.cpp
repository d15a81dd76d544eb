/*
 * Exercises the application service reached through KORRIN_API_APP inside a FrameworkTest:
 * deferred quit, the one-message pump and its dialog routing, the facts it reports about the run,
 * its value stack, its hook list, and how korrin.ini chooses the user data directory.
 * CountingWindow tallies pings and key-downs that reach its window procedure. ModelessDialog
 * counts IDOK commands, which the pump makes from Enter only while the dialog is registered.
 * OrderHook logs its id when run and may remove another hook during the same run.
 */
#include "api/FrameworkTestSupport.h"
#include "api/application/ApplicationHook.h"
#include "api/application/UserDataDirectory.h"
#include "api/application/api_application.h"
#include "fixtures/MessageOnlyWindow.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/TimerTestSupport.h"

#include <shlobj.h>

#include <string>
#include <vector>

namespace {

using ApplicationTest = FrameworkTest;

// Taken from the WM_APP range so it cannot clash with a system message.
constexpr UINT kPing = WM_APP + 7;

// A message-only window that counts what reaches its window procedure.
class CountingWindow
{
public:
    CountingWindow()
    {
        m_hwnd = createMessageOnlyWindow(L"QuiboTestCountingWindow", &CountingWindow::proc);
        // The object pointer is stored only after creation, so proc checks for null before
        // counting.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CountingWindow() { DestroyWindow(m_hwnd); }
    HWND hwnd() const { return m_hwnd; }
    int pings = 0;
    int keys = 0;

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        auto* self = reinterpret_cast<CountingWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self != nullptr && msg == kPing)
            ++self->pings;
        if (self != nullptr && msg == WM_KEYDOWN)
            ++self->keys;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    HWND m_hwnd = nullptr;
};

// A modeless dialog made from an in-memory template without controls; it
// counts the IDOK commands it gets.
class ModelessDialog
{
public:
    ModelessDialog()
    {
        // DLGTEMPLATE data must be DWORD-aligned, hence alignas(4).
        alignas(4) static const WORD kTemplate[] = {
            // style WS_POPUP | DS_MODALFRAME (low word, high word), extended style, no items, x, y, cx, cy
            static_cast<WORD>(DS_MODALFRAME), static_cast<WORD>(WS_POPUP >> 16), 0, 0, 0, 0, 0, 100, 50,
            // no menu, default class, empty title
            0, 0, 0};
        // The object pointer travels as the init parameter and reaches proc as the lParam of
        // WM_INITDIALOG.
        m_hwnd = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(kTemplate), nullptr,
                                            &ModelessDialog::proc, reinterpret_cast<LPARAM>(this));
    }
    ~ModelessDialog() { destroy(); }
    // The handle is cleared after destroying, so the destructor's later call does nothing.
    void destroy()
    {
        if (m_hwnd != nullptr)
            DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
    HWND hwnd() const { return m_hwnd; }
    int oks = 0;

private:
    static INT_PTR CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_INITDIALOG) {
            // Messages that arrive before WM_INITDIALOG find no pointer, hence the null check
            // below.
            SetWindowLongPtrW(hwnd, DWLP_USER, lp);
            return TRUE;
        }
        auto* self = reinterpret_cast<ModelessDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
        if (self != nullptr && msg == WM_COMMAND && LOWORD(wp) == IDOK) {
            ++self->oks;
            // TRUE marks the command as handled by the dialog.
            return TRUE;
        }
        return FALSE;
    }
    HWND m_hwnd = nullptr;
};

class OrderHook : public ApplicationHook
{
public:
    OrderHook(int id, std::vector<int>* log) : m_id(id), m_log(log) {}
    void runHook() override
    {
        m_log->push_back(m_id);
        // The removal happens from inside runHookObjects, the case that the end of
        // ValueStackAndHooks checks.
        if (removes != nullptr)
            KORRIN_API_APP->removeHookObject(static_cast<ApplicationHook*>(removes));
    }

    // Another hook this one takes off the list while it runs.
    OrderHook* removes = nullptr;

private:
    int m_id;
    std::vector<int>* m_log;
};

}

TEST_F(ApplicationTest, QuitAtOnceOrAHundredMillisecondsLater)
{
    api_application* app = KORRIN_API_APP;
    EXPECT_EQ(app->quitRequested(), 0);
    // Zero quits at once. A nonzero value defers the quit, and it shows only after messages are
    // pumped.
    app->requestQuit(0);
    EXPECT_EQ(app->quitRequested(), 1);
    app->cancelQuit();
    EXPECT_EQ(app->quitRequested(), 0);

    const DWORD asked = GetTickCount();
    app->requestQuit(1);
    EXPECT_EQ(app->quitRequested(), 0);
    ASSERT_TRUE(pumpUntil([&] { return app->quitRequested() != 0; }, 1000));
    // The check allows 80 ms rather than 100, since GetTickCount advances in coarse steps.
    EXPECT_GE(GetTickCount() - asked, 80u);

    // Cancelling in the meantime does not stop the deferred quit.
    app->cancelQuit();
    app->requestQuit(1);
    app->cancelQuit();
    EXPECT_TRUE(pumpUntil([&] { return app->quitRequested() != 0; }, 1000));
    // Leaves the quit flag cleared for later tests.
    app->cancelQuit();
}

TEST_F(ApplicationTest, PumpHandlesOneMessagePerStep)
{
    CountingWindow window;
    api_application* app = KORRIN_API_APP;
    for (int i = 0; i < 3; ++i)
        PostMessageW(window.hwnd(), kPing, 0, 0);
    for (int step = 1; step <= 3; ++step) {
        // Each call handles exactly one message and returns 1, so the count rises by one per step.
        EXPECT_EQ(app->pumpMessage(), 1);
        EXPECT_EQ(window.pings, step);
    }
    PostQuitMessage(0);
    // The WM_QUIT from PostQuitMessage makes pumpMessage return 0.
    EXPECT_EQ(app->pumpMessage(), 0);
}

TEST_F(ApplicationTest, PumpOffersMessagesToRegisteredDialogs)
{
    api_application* app = KORRIN_API_APP;
    ModelessDialog dialog;
    ASSERT_NE(dialog.hwnd(), nullptr);

    // Enter in a dialog is a dialog message: the dialog turns it into IDOK.
    app->registerDialogWindow(dialog.hwnd());
    PostMessageW(dialog.hwnd(), WM_KEYDOWN, VK_RETURN, 0);
    app->pumpMessage();
    EXPECT_EQ(dialog.oks, 1);

    // Once unregistered, Enter reaches the dialog as a plain key-down, so no IDOK follows.
    app->unregisterDialogWindow(dialog.hwnd());
    PostMessageW(dialog.hwnd(), WM_KEYDOWN, VK_RETURN, 0);
    app->pumpMessage();
    EXPECT_EQ(dialog.oks, 1);

    // A dialog destroyed while registered stays listed and lets the others pass.
    ModelessDialog gone;
    app->registerDialogWindow(gone.hwnd());
    // The handle stays registered after its window is gone.
    gone.destroy();
    CountingWindow window;
    PostMessageW(window.hwnd(), WM_KEYDOWN, VK_RETURN, 0);
    // Messages of the dialog's own end may still wait ahead of ours.
    for (int step = 0; step < 20 && window.keys == 0; ++step)
        app->pumpMessage();
    EXPECT_EQ(window.keys, 1);
    EXPECT_EQ(gone.oks, 0);
}

TEST_F(ApplicationTest, AnswersWhatItKnowsOfTheRun)
{
    api_application* app = KORRIN_API_APP;
    EXPECT_EQ(app->buildNumber(), 499);
    // Under the fixture, the name and title are empty strings rather than null.
    EXPECT_STREQ(app->appName(), "");
    EXPECT_STREQ(app->appTitleWithVersion(), "");
    EXPECT_EQ(app->instanceHandle(), GetModuleHandleW(nullptr));

    HANDLE thread = app->mainThreadHandle();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(GetThreadId(thread), GetCurrentThreadId());
    // Each call returns a new handle to the same thread, which the caller closes.
    EXPECT_NE(app->mainThreadHandle(), thread);
    CloseHandle(thread);

    // The program folder is the folder of the program file.
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    *wcsrchr(module, L'\\') = L'\0';
    // MAX_PATH * 3 bytes leaves room for three UTF-8 bytes per UTF-16 unit.
    char expected[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, module, -1, expected, sizeof(expected), nullptr, nullptr);
    EXPECT_STREQ(app->appDirectory(), expected);
    // The new folder replaces the computed one until it is set again.
    app->setAppDirectory("C:\\elsewhere");
    EXPECT_STREQ(app->appDirectory(), "C:\\elsewhere");

    const std::string start = app->startDirectory();
    EXPECT_FALSE(start.empty());
    EXPECT_NE(start.back(), '\\');
}

TEST_F(ApplicationTest, ValueStackAndHooks)
{
    api_application* app = KORRIN_API_APP;
    // An empty stack reads as 0, and popping it changes nothing the test can see.
    EXPECT_EQ(app->topValue(), 0);
    app->popValue();
    app->pushValue(11);
    // A value above 32 bits checks that the full intptr_t is kept.
    app->pushValue(static_cast<intptr_t>(0x123456789AB));
    EXPECT_EQ(app->topValue(), static_cast<intptr_t>(0x123456789AB));
    app->popValue();
    EXPECT_EQ(app->topValue(), 11);
    app->popValue();
    EXPECT_EQ(app->topValue(), 0);

    std::vector<int> log;
    OrderHook first(1, &log);
    OrderHook second(2, &log);
    app->addHookObject(static_cast<ApplicationHook*>(&first));
    app->addHookObject(static_cast<ApplicationHook*>(&second));
    app->runHookObjects();
    app->removeHookObject(static_cast<ApplicationHook*>(&first));
    app->runHookObjects();
    // Hooks run in the order they were added: the first run logs 1 and 2, and the second, after
    // first is removed, logs 2.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 2}));

    // A hook taken off the list by another one during a run is not called.
    OrderHook third(3, &log);
    app->addHookObject(static_cast<ApplicationHook*>(&third));
    // second now removes third during the run. third comes later in the list, so it is skipped.
    second.removes = &third;
    log.clear();
    app->runHookObjects();
    EXPECT_EQ(log, (std::vector<int>{2}));
    // Leaves no test hook registered once these objects go out of scope.
    app->removeHookObject(static_cast<ApplicationHook*>(&second));
}

TEST_F(ApplicationTest, UserDataDirectoryFollowsKorrinIni)
{
    ScratchFolder folder;
    // Without a korrin.ini, the folder counts as multi-user.
    EXPECT_TRUE(isMultiUser(folder.path().c_str()));

    struct Case
    {
        const char* ini;
        bool multiUser;
    };
    // Only a MultiUser key under [Korrin] counts. false and 1 both mean single-user, TRUE means
    // multi-user, and a key in another section leaves the multi-user default.
    const Case cases[] = {
        {"[Korrin]\r\nMultiUser=false\r\n", false},
        {"[Korrin]\r\nMultiUser=TRUE\r\n", true},
        {"[Korrin]\r\nMultiUser=1\r\n", false},
        {"[Other]\r\nMultiUser=false\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        ASSERT_TRUE(writeTestFile(folder.file("korrin.ini"), c.ini));
        EXPECT_EQ(isMultiUser(folder.path().c_str()), c.multiUser);
    }

    // Single-user: the app directory itself, computed once per run.
    ASSERT_TRUE(writeTestFile(folder.file("korrin.ini"), "[Korrin]\r\nMultiUser=false\r\n"));
    // The trailing backslash given here is not part of the result.
    KORRIN_API_APP->setAppDirectory((folder.path() + "\\").c_str());
    EXPECT_EQ(std::string(KORRIN_API_APP->userDataDirectory()), folder.path());
    KORRIN_API_APP->setAppDirectory("C:\\elsewhere");
    // The app directory has moved, yet the earlier answer stays.
    EXPECT_EQ(std::string(KORRIN_API_APP->userDataDirectory()), folder.path());

    // Multi-user: the roaming folder joined with the (empty) application name.
    PWSTR roaming = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming)));
    char expected[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, roaming, -1, expected, sizeof(expected), nullptr, nullptr);
    CoTaskMemFree(roaming);
    ASSERT_TRUE(writeTestFile(folder.file("korrin.ini"), "[Korrin]\r\nMultiUser=true\r\n"));
    // findUserDataDirectory is called directly, so the value kept for the run plays no part. The
    // empty application name leaves the roaming folder alone.
    EXPECT_STREQ(findUserDataDirectory(folder.path().c_str(), "").getValue(), expected);
}
