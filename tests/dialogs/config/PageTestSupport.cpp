/*
 * Harness shared by the config page tests. WorkingCopySession resets the working copy and installs
 * a change counter as the markChanged hook, then restores g_settings when it ends. OpenPage builds
 * a hidden host dialog from an in-memory template, and the host's WM_INITDIALOG creates the page
 * as its child. Its methods then click, select and query controls synchronously on the calling
 * thread. runPageModally runs the same host as a modal dialog and hands it to a DialogScript. That
 * script uses onDialogThread to run code on the host's thread through a private message.
 */
#include "PageTestSupport.h"

#include "clipui/ConfigDialogSeam.h"
#include "clipui/hotkeyinput/HotkeyInputControl.h"
#include "dialogs/config/ConfigWorkingCopy.h"
#include "fixtures/dialogs/DialogScript.h"

#include <cstring>
#include <vector>

namespace {

// A private host message whose lParam points to a std::function that hostProc calls.
constexpr UINT kRunOnThread = WM_APP + 5;
constexpr short kHostWidth = 320;
constexpr short kHostHeight = 260;

// Reset by each WorkingCopySession and raised once per markChanged call; changes() reports it.
int g_changes = 0;

void countChange()
{
    ++g_changes;
}

// A dialog template in memory without controls: the page is its one child.
std::vector<DWORD> hostTemplate(DWORD style)
{
    std::vector<unsigned char> bytes(sizeof(DLGTEMPLATE));
    DLGTEMPLATE header = {};
    header.style = style | DS_SETFONT | WS_CAPTION | WS_SYSMENU | WS_POPUP | DS_CONTROL;
    header.cx = kHostWidth;
    header.cy = kHostHeight;
    std::memcpy(bytes.data(), &header, sizeof(header));
    auto words = [&](const wchar_t* text, size_t count) {
        const auto* raw = reinterpret_cast<const unsigned char*>(text);
        bytes.insert(bytes.end(), raw, raw + count * sizeof(wchar_t));
    };
    // The header is followed by an empty menu and class, the caption, and then the point size and
    // face name, which DS_SETFONT requires.
    const wchar_t noMenuNoClass[] = {0, 0};
    words(noMenuNoClass, 2);
    words(kPageHostCaption, std::wcslen(kPageHostCaption) + 1);
    const wchar_t pointSize[] = {8};
    words(pointSize, 1);
    const wchar_t face[] = L"MS Shell Dlg";
    words(face, std::wcslen(face) + 1);
    // The bytes are copied into DWORDs so the template is DWORD-aligned, with zero padding after
    // the end; for example, 41 bytes round up to 11 DWORDs.
    std::vector<DWORD> aligned((bytes.size() + 3) / 4, 0);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    return aligned;
}

// Passed by address as the host's init parameter. WM_INITDIALOG fills in page, and the caller
// reads it after creation.
struct HostRequest
{
    int resource = 0;
    DLGPROC proc = nullptr;
    HWND page = nullptr;
};

INT_PTR CALLBACK hostProc(HWND host, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* request = reinterpret_cast<HostRequest*>(lParam);
        request->page =
            CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(request->resource), host, request->proc, 0);
        // The page handle is stored on the host so runPageModally's script can find the page from
        // the host handle alone.
        SetWindowLongPtrW(host, DWLP_USER, reinterpret_cast<LONG_PTR>(request->page));
        if (request->page != nullptr) {
            SetWindowPos(request->page, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ShowWindow(request->page, SW_SHOWNA);
        }
        return TRUE;
    }
    case kRunOnThread:
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return TRUE;
    case WM_COMMAND:
        // Only IDCANCEL ends the dialog; any other command is left unhandled.
        if (LOWORD(wParam) != IDCANCEL)
            return FALSE;
        EndDialog(host, IDCANCEL);
        return TRUE;
    case WM_CLOSE:
        EndDialog(host, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

}

// Copies g_settings at construction so the destructor can restore it. It also resets the working
// copy to a default ConfigWorkingCopy and zeroes the counter for the new test.
WorkingCopySession::WorkingCopySession() : m_savedSettings(g_settings)
{
    configWorkingCopy() = ConfigWorkingCopy();
    ConfigDialogCalls calls;
    calls.markChanged = countChange;
    calls.attachHotkeyEdit = attachHotkeyInputWithButton;
    setConfigDialogCalls(&calls);
    g_changes = 0;
}

WorkingCopySession::~WorkingCopySession()
{
    // The hooks are cleared before g_settings is restored.
    setConfigDialogCalls(nullptr);
    g_settings = m_savedSettings;
}

MainSettings& working()
{
    return configWorkingCopy().settings;
}

int changes()
{
    return g_changes;
}

OpenPage::OpenPage(int resource, DLGPROC proc)
{
    // Hidden: Wine waits two seconds for a shown top-level window that never
    // pumped its messages to be withdrawn when it is destroyed.
    const std::vector<DWORD> layout = hostTemplate(0);
    HostRequest request;
    request.resource = resource;
    request.proc = proc;
    m_host = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(layout.data()),
                                        nullptr, hostProc, reinterpret_cast<LPARAM>(&request));
    // m_page is null when the page could not be created, which the tests check with ASSERT_NE.
    m_page = request.page;
}

OpenPage::~OpenPage()
{
    // Destroying the host also destroys the page, since the page is its child.
    if (m_host != nullptr)
        DestroyWindow(m_host);
}

void OpenPage::click(int id) const
{
    SendMessageW(GetDlgItem(m_page, id), BM_CLICK, 0, 0);
}

void OpenPage::setText(int id, const wchar_t* text) const
{
    SendMessageW(GetDlgItem(m_page, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void OpenPage::selectRow(int id, int row) const
{
    HWND combo = GetDlgItem(m_page, id);
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE the page reacts to is sent
    // explicitly. Row -1 clears the selection and still notifies.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(m_page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

bool OpenPage::ticked(int id) const
{
    return IsDlgButtonChecked(m_page, id) == BST_CHECKED;
}

bool OpenPage::enabled(int id) const
{
    return IsWindowEnabled(GetDlgItem(m_page, id)) != FALSE;
}

bool OpenPage::visible(int id) const
{
    // The style bit is read instead of calling IsWindowVisible, because the OpenPage host stays
    // hidden and IsWindowVisible would report every child as invisible.
    return (GetWindowLongPtrW(GetDlgItem(m_page, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

int OpenPage::selectedRow(int id) const
{
    // Returns CB_ERR (-1) when no row is selected.
    return static_cast<int>(SendDlgItemMessageW(m_page, id, CB_GETCURSEL, 0, 0));
}

bool runPageModally(int resource, DLGPROC proc, const std::function<void(HWND host, HWND page)>& script)
{
    const std::vector<DWORD> layout = hostTemplate(DS_CENTER);
    HostRequest request;
    request.resource = resource;
    request.proc = proc;
    // The script runs once the host window with kPageHostCaption appears. Posting WM_CLOSE
    // afterwards ends the modal loop, so the DialogBoxIndirectParamW call returns.
    DialogScript driver(kPageHostCaption, [&](HWND host) {
        script(host, reinterpret_cast<HWND>(GetWindowLongPtrW(host, DWLP_USER)));
        PostMessageW(host, WM_CLOSE, 0, 0);
    });
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(layout.data()), nullptr,
                            hostProc, reinterpret_cast<LPARAM>(&request));
    // Returns false when the host window was never found, in which case the script never ran.
    return driver.found();
}

void onDialogThread(HWND host, const std::function<void()>& function)
{
    // SendMessageW blocks until hostProc has run the function; when the caller is on another
    // thread, the function runs on the host's thread.
    SendMessageW(host, kRunOnThread, 0, reinterpret_cast<LPARAM>(&function));
}
