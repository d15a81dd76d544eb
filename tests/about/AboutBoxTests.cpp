/*
 * Tests of the about box opened through showAboutBox and showOrRaiseAboutBox. Each test hands a
 * DialogScript a callback that acts on the dialog once a window with the about caption appears,
 * and then closes it. The fixture adds the link control class and a product site address on top of
 * AboutTest, whose recorders capture what the links open and which notices appear. The tests read
 * the box's texts, link IDs, colours, font and icons through Win32 messages, click links with
 * built WM_NOTIFY messages, and check that a second request raises the open box instead of
 * creating another.
 */
#include "AboutTestSupport.h"

#include "clipui/DialogLook.h"
#include "update/ProductSite.h"
#include "clipui/about/AboutBox.h"
#include "clipui/about/AboutDialogIds.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/Wine.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <thread>

namespace {

constexpr wchar_t kAboutCaption[] = L"Quibo - About";

class AboutBox : public AboutTest
{
protected:
    void SetUp() override
    {
        AboutTest::SetUp();
        // The link control class is registered before any box is created, so its SysLink controls
        // can be made. The site address fixes the URLs that the link cases expect; TearDown clears
        // it before the base teardown.
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LINK_CLASS};
        InitCommonControlsEx(&controls);
        setProductSiteAddress("https://site.test");
    }
    void TearDown() override
    {
        setProductSiteAddress(nullptr);
        AboutTest::TearDown();
    }
};

std::wstring className(HWND window)
{
    // The zero-filled buffer yields an empty string if GetClassNameW fails; names longer than 63
    // characters are cut.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The IDs of the SysLink's links, in order, joined by blanks.
std::wstring linkIds(HWND link)
{
    std::wstring ids;
    // LM_GETITEM fails past the last link, which ends the loop. The mask asks for each item's ID
    // by its index.
    for (int i = 0;; ++i) {
        LITEM item = {};
        item.mask = LIF_ITEMINDEX | LIF_ITEMID;
        item.iLink = i;
        if (!SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)))
            break;
        ids += (ids.empty() ? L"" : L" ") + std::wstring(item.szID);
    }
    return ids;
}

// What the user's click on a link of the SysLink tells the dialog.
LRESULT clickLink(HWND dialog, int control, const wchar_t* id, UINT code)
{
    // The structure is zeroed, so only the header and the link ID carry data. wcsncpy copies at
    // most one character less than the buffer, so the last character stays the terminator.
    // SendMessageW returns the dialog's reply synchronously.
    NMLINK link = {};
    link.hdr.hwndFrom = GetDlgItem(dialog, control);
    link.hdr.idFrom = static_cast<UINT_PTR>(control);
    link.hdr.code = code;
    wcsncpy(link.item.szID, id, MAX_LINKID_TEXT - 1);
    return SendMessageW(dialog, WM_NOTIFY, static_cast<WPARAM>(control), reinterpret_cast<LPARAM>(&link));
}

// Everything the script reads from the open dialog, kept for the checks made after the box has
// closed. The font and icon handles are kept so the test can see they were released.
struct AboutBoxLook
{
    std::wstring caption;
    std::wstring title;
    std::wstring version;
    std::wstring linkClasses;
    std::wstring websiteIds, donateIds, licensesIds;
    bool dialogWhite = false;
    bool staticWhite = false;
    HWND registered = nullptr;
    HFONT titleFont = nullptr;
    LONG titleWeight = 0;
    HICON headerIcon = nullptr;
    bool bigIcon = false;
};

TEST_F(AboutBox, ShowsVersionLinksAndHeaderOnWhite)
{
    AboutBoxLook look;
    HWND seen = nullptr;
    DialogScript script(kAboutCaption, [&](HWND dialog) {
        seen = dialog;
        // The buffer is sized first, then trimmed to the length GetWindowTextW reports.
        look.caption.resize(64);
        look.caption.resize(static_cast<size_t>(GetWindowTextW(dialog, look.caption.data(), 64)));
        look.title = itemText(dialog, kAboutTitle);
        look.version = itemText(dialog, kAboutVersion);
        for (int id : {kAboutWebsiteLink, kAboutDonateLink, kAboutLicensesLink})
            look.linkClasses += className(GetDlgItem(dialog, id)) + L";";
        look.websiteIds = linkIds(GetDlgItem(dialog, kAboutWebsiteLink));
        look.donateIds = linkIds(GetDlgItem(dialog, kAboutDonateLink));
        look.licensesIds = linkIds(GetDlgItem(dialog, kAboutLicensesLink));

        // A memory device context is passed with the colour messages, so each reply can be
        // compared with the stock white brush.
        HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ white = GetStockObject(WHITE_BRUSH);
        look.dialogWhite = SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(dialog)) == reinterpret_cast<LRESULT>(white);
        // The background is set to an odd colour first, so reading white afterwards shows the
        // static-colour handler set it.
        SetBkColor(dc, RGB(1, 2, 3));
        look.staticWhite = SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, kAboutVersion))) ==
                               reinterpret_cast<LRESULT>(white) &&
                           GetBkColor(dc) == RGB(255, 255, 255);
        DeleteDC(dc);

        // Read while the box is open, when the global must name this very dialog.
        look.registered = g_aboutWindow;
        look.titleFont = reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, kAboutTitle, WM_GETFONT, 0, 0));
        LOGFONTW font = {};
        if (GetObjectW(look.titleFont, sizeof(font), &font) != 0)
            look.titleWeight = font.lfWeight;
        look.headerIcon = reinterpret_cast<HICON>(SendDlgItemMessageW(dialog, kAboutIcon, STM_GETICON, 0, 0));
        look.bigIcon = SendMessageW(dialog, WM_GETICON, ICON_BIG, 0) != 0;
        // Posting IDOK lets the modal loop end the box with that result after the script returns.
        postCommand(dialog, IDOK);
    });
    EXPECT_EQ(showAboutBox(), IDOK);
    ASSERT_TRUE(script.found());

    EXPECT_EQ(look.caption, L"Quibo - About");
    EXPECT_EQ(look.title, L"Quibo");
    EXPECT_EQ(look.version, L"Version 2.0.0.1 (x64)");
    EXPECT_EQ(look.linkClasses, L"SysLink;SysLink;SysLink;");
    EXPECT_EQ(look.websiteIds, L"website");
    EXPECT_EQ(look.donateIds, L"donate feedback");
    EXPECT_EQ(look.licensesIds, L"licenses");
    EXPECT_TRUE(look.dialogWhite);
    EXPECT_TRUE(look.staticWhite);
    EXPECT_EQ(look.registered, seen);
    EXPECT_EQ(look.titleWeight, FW_BOLD);
    EXPECT_NE(look.headerIcon, nullptr);
    EXPECT_TRUE(look.bigIcon);

    // Closed: forgotten, and its header font and icon freed.
    EXPECT_EQ(g_aboutWindow, nullptr);
    LOGFONTW font = {};
    // GetObjectW returning 0 and GetIconInfo failing show that the header font and icon handles no
    // longer exist.
    EXPECT_EQ(GetObjectW(look.titleFont, sizeof(font), &font), 0);
    ICONINFO info = {};
    EXPECT_FALSE(GetIconInfo(look.headerIcon, &info));
}

TEST_F(AboutBox, WebsiteAndFeedbackEndTheBoxDonateKeepsIt)
{
    // Each case clicks one link ID by mouse or Return. Website and feedback end the box with their
    // control's ID as the result. Donate leaves the box open, so the script closes it with IDOK.
    struct Case { int control; const wchar_t* id; UINT code; INT_PTR result; const char* opened; };
    const Case cases[] = {
        {kAboutWebsiteLink, L"website", NM_CLICK, kAboutWebsiteLink, "https://site.test"},
        {kAboutDonateLink, L"feedback", NM_RETURN, kAboutDonateLink, "https://site.test/feedback.php"},
        {kAboutDonateLink, L"donate", NM_CLICK, IDOK, "https://site.test/donate"},
    };
    for (const Case& c : cases) {
        // Both recorders are cleared for each case, so the notice check after the loop sees only
        // what the last case, donate, posted.
        launcher.launches.clear();
        notices.notices.clear();
        bool stayed = false;
        DialogScript script(kAboutCaption, [&](HWND dialog) {
            clickLink(dialog, c.control, c.id, c.code);
            // Read right after the synchronous click; a box still present and visible then is the
            // one the case expects to stay.
            stayed = IsWindow(dialog) && IsWindowVisible(dialog);
            if (stayed)
                postCommand(dialog, IDOK);
        });
        EXPECT_EQ(showAboutBox(), c.result) << c.opened;
        ASSERT_TRUE(script.found());
        ASSERT_EQ(launcher.launches.size(), 1u) << c.opened;
        EXPECT_EQ(launcher.launches[0].target, c.opened);
        EXPECT_EQ(launcher.launches[0].show, SW_SHOWNORMAL);
        EXPECT_EQ(stayed, c.result == IDOK) << c.opened;
    }
    // The donation link thanked the user as the notice's action does.
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].text, "Thanks for supporting Quibo!");
}

TEST_F(AboutBox, LicensesLinkShowsTheBuiltInTextAndTheBoxStays)
{
    std::wstring shown;
    bool stayed = false;
    DialogScript script(kAboutCaption, [&](HWND dialog) {
        // The text window runs modally inside the click: the click comes
        // from a thread of its own while this one reads and closes it.
        std::thread click([&] { clickLink(dialog, kAboutLicensesLink, L"licenses", NM_CLICK); });
        // waitForDialog looks for the text window by its caption. If it never appears, shown stays
        // empty and the text checks below fail.
        HWND licenses = waitForDialog(L"Licenses");
        if (licenses != nullptr) {
            shown = itemText(licenses, kTextEdit);
            postCommand(licenses, IDOK);
        }
        click.join();
        stayed = IsWindow(dialog) != FALSE;
        postCommand(dialog, IDOK);
    });
    EXPECT_EQ(showAboutBox(), IDOK);
    ASSERT_TRUE(script.found());
    EXPECT_TRUE(stayed);
    // rfind from position 0 only tests whether the text begins with the name.
    EXPECT_EQ(shown.rfind(L"Quibo", 0), 0u);
    // Each listed library name must appear somewhere in the text.
    for (const wchar_t* library : {L"zlib", L"minizip", L"LibTomCrypt", L"LibTomMath", L"cJSON", L"PCRE2"})
        EXPECT_NE(shown.find(library), std::wstring::npos) << library;
    // Line breaks must be CR LF pairs, which a multi-line edit control needs to break lines. No
    // two bare LFs may follow each other.
    EXPECT_NE(shown.find(L"\r\n"), std::wstring::npos);
    EXPECT_EQ(shown.find(L"\n\n"), std::wstring::npos);
}

// The main window's request for the about box, answered on the test thread.
LRESULT CALLBACK requestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs the second showOrRaiseAboutBox while the first box is still open.
    if (message == WM_APP) {
        showOrRaiseAboutBox();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Counts top-level windows of the standard dialog class whose caption equals the about caption.
// The count travels through the LPARAM because only a capture-free lambda converts to the callback
// type.
int countAboutBoxes()
{
    int count = 0;
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            wchar_t title[64] = {};
            GetWindowTextW(window, title, 64);
            if (className(window) == L"#32770" && std::wcscmp(title, kAboutCaption) == 0)
                ++*reinterpret_cast<int*>(context);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// What requestTheBoxTwice saw: the box, the foreground window when the wait ended, whether the
// other window first took the foreground, and how many about boxes existed.
struct SecondRequest
{
    HWND box = nullptr;
    HWND foreground = nullptr;
    bool otherTookForeground = false;
    int boxes = 0;
};

// A second request for the about box while one is open and another
// program's window holds the foreground.
SecondRequest requestTheBoxTwice()
{
    // A message-only window of its own class receives the second request. The class is
    // unregistered at the end, so both tests can register it again.
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = requestWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuiboAboutRequest";
    RegisterClassW(&windowClass);
    HWND requests = CreateWindowExW(0, L"QuiboAboutRequest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(requests, nullptr);

    SecondRequest outcome;
    DialogScript script(kAboutCaption, [&](HWND dialog) {
        outcome.box = dialog;
        // The other program's window lives on a thread that keeps pumping.
        HWND other = nullptr;
        DWORD otherThreadId = 0;
        std::thread otherThread([&] {
            otherThreadId = GetCurrentThreadId();
            HWND window = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                          nullptr, nullptr, nullptr);
            // The window takes the foreground on its own thread. other is set only afterwards, so
            // the wait below sees a window that is ready.
            SetForegroundWindow(window);
            other = window;
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0)
                DispatchMessageW(&message);
            DestroyWindow(window);
        });
        // Waits up to 10 seconds for the other window to hold the foreground before the second
        // request is sent.
        outcome.otherTookForeground =
            waitUntil([&] { return other != nullptr && GetForegroundWindow() == other; }, 10000);
        SendMessageW(requests, WM_APP, 0, 0);
        // The last foreground window seen is kept even if the wait times out, so the test can
        // report where the foreground went.
        waitUntil([&] { return (outcome.foreground = GetForegroundWindow()) == dialog; }, 10000);
        outcome.boxes = countAboutBoxes();
        // WM_QUIT ends the other thread's message loop; that thread then destroys its window
        // itself, as a window must be destroyed by its own thread.
        PostThreadMessageW(otherThreadId, WM_QUIT, 0, 0);
        otherThread.join();
        postCommand(dialog, IDOK);
    });
    // The first request opens the box; the script makes the second request from inside it.
    showOrRaiseAboutBox();
    EXPECT_TRUE(script.found());
    DestroyWindow(requests);
    UnregisterClassW(L"QuiboAboutRequest", GetModuleHandleW(nullptr));
    return outcome;
}

TEST_F(AboutBox, SecondRequestOpensNoSecondBox)
{
    const SecondRequest outcome = requestTheBoxTwice();
    EXPECT_EQ(outcome.boxes, 1);
    EXPECT_TRUE(outcome.otherTookForeground);
}

TEST_F(AboutBox, SecondRequestBringsTheOpenBoxForward)
{
    // Wine 8 loses the foreground when the input of the thread that held it
    // is detached again after SetForegroundWindow.
    SKIP_UNDER_WINE("the foreground moves to a window of a thread whose input was attached");
    const SecondRequest outcome = requestTheBoxTwice();
    ASSERT_TRUE(outcome.otherTookForeground);
    EXPECT_EQ(outcome.foreground, outcome.box);
}

}
