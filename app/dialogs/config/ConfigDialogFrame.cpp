/*
 * Runs the modal configuration dialog, at most one at a time. Opening takes the working copy,
 * fills the page list and creates the start page. The list holds built-in rows, plug-in rows
 * between separators and a catalog row. A selection change destroys the shown page window and
 * creates the new row's window inside the group box. The file's globals hold the open dialog, the
 * shown page, its row and the row layout, and are reset on destroy. Pages report edits through
 * kConfigChangedMessage, which enables Apply, and the shell reaches the dialog only through the
 * calls installConfigDialog registers.
 */
#include "dialogs/config/ConfigDialog.h"

#include "api/application/api_application.h"
#include "base/string/EncodedStr.h"
#include "cliphost/PendingStorageMode.h"
#include "clipui/ClipboardUI.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/DialogLook.h"
#include "clipui/MainSettings.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/RestartApplication.h"
#include "clipui/updates/UpdateSettings.h"
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigDialogApply.h"
#include "dialogs/config/ConfigDialogIds.h"
#include "dialogs/config/ConfigWorkingCopy.h"
#include "dialogs/config/FacetsWorkingCopy.h"
#include "dialogs/config/PageControls.h"
#include "dialogs/config/PluginConfigPages.h"
#include "dialogs/config/PluginManagementCalls.h"
#include "dialogs/config/svc_QuiboConfigPage.h"

#include <string>

namespace {

// Non-null from WM_INITDIALOG to WM_DESTROY. runConfigDialog uses it to refuse a second dialog,
// and the public calls use it to tell open from closed.
HWND g_dialog = nullptr;
HWND g_pageWindow = nullptr;
// Also the start page of the next opening.
int g_currentRow = kGeneralPageRow;
// Set at opening so that the start page is built even when its row is the
// current one.
bool g_firstShow = false;
// The separator row before the catalog row, set by fillPageList and -1 until then. Without plug-in
// pages it equals kFirstSeparatorRow.
int g_secondSeparatorRow = -1;
// The list's own procedure, which gets every message pageListProc does not swallow.
WNDPROC g_listProc = nullptr;
// Cleared at opening and on destroy, so each opening starts with the facets unloaded and
// unchanged.
FacetsWorkingCopy g_facets;

// The separator that also closes the list without plug-in pages.
constexpr COLORREF kSeparatorColour = RGB(8, 0, 0);
// Pixels left empty at each end of a separator line.
constexpr int kSeparatorInset = 16;

HWND pageList()
{
    return GetDlgItem(g_dialog, kConfigPageList);
}

bool isSeparatorRow(int row)
{
    return row == kFirstSeparatorRow || row == g_secondSeparatorRow;
}

// With two plug-in pages the separators are rows 9 and 12, the plug-ins are 10 and 11, and the
// catalog is 13. With none, row 9 is the only separator and the catalog is 10.
int catalogRow()
{
    return g_secondSeparatorRow + 1;
}

void addRow(HWND list, const wchar_t* text)
{
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Destroys the shown page; a plug-in's page hears of it afterwards, so that
// it never finds its window half gone.
void destroyPageWindow()
{
    HWND old = g_pageWindow;
    if (old == nullptr)
        return;
    // Cleared before DestroyWindow, so currentConfigPageWindow already returns null while the
    // window is being destroyed.
    g_pageWindow = nullptr;
    DestroyWindow(old);
    for (PluginPage* page : pluginConfigPages()) {
        if (page->window == old) {
            page->window = nullptr;
            page->service()->destroyPage(old);
        }
    }
}

// The group box takes the row's title before the page exists. Rows that are neither built-in nor
// plug-in give no window and leave the title as it was.
HWND createPageWindow(int row)
{
    if (const BuiltInConfigPage* builtIn = builtInConfigPage(row)) {
        SetDlgItemTextW(g_dialog, kConfigPageGroup, builtIn->title);
        if (builtIn->proc == nullptr)
            return nullptr;
        return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(builtIn->dialogId), g_dialog,
                                  builtIn->proc, 0);
    }
    if (PluginPage* page = pluginPageOfRow(row)) {
        setItemText(g_dialog, kConfigPageGroup, page->name());
        // The window is recorded on the plug-in page so that destroyPageWindow can find the page
        // that made it.
        page->window = page->service()->createPage(g_dialog);
        return page->window;
    }
    return nullptr;
}

void placePageWindow(HWND page)
{
    RECT group = {};
    GetWindowRect(GetDlgItem(g_dialog, kConfigPageGroup), &group);
    // The group's screen rectangle is read as two points and mapped into the dialog's client
    // coordinates. The page is moved there with an offset, but never resized.
    MapWindowPoints(nullptr, g_dialog, reinterpret_cast<POINT*>(&group), 2);
    SetWindowPos(page, nullptr, group.left + kPageOffsetX, group.top + kPageOffsetY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(page, SW_SHOWNOACTIVATE);
}

void switchToPage(int row)
{
    // Selecting the current row again keeps its page, except on the first show after opening.
    if (row == g_currentRow && !g_firstShow)
        return;
    HWND apply = GetDlgItem(g_dialog, kApplyButton);
    // Filling a page's controls reports changes that are none.
    const BOOL applyEnabled = IsWindowEnabled(apply);
    g_firstShow = false;
    g_currentRow = row;
    destroyPageWindow();
    g_pageWindow = createPageWindow(row);
    if (g_pageWindow != nullptr)
        placePageWindow(g_pageWindow);
    // Apply returns to the state it had before the page was rebuilt.
    EnableWindow(apply, applyEnabled);
}

// Puts the list's selection back on the shown page's row after a click on a separator or the
// catalog.
void restoreSelection()
{
    SendMessageW(pageList(), LB_SETCURSEL, static_cast<WPARAM>(g_currentRow), 0);
}

void openCatalog()
{
    // The catalog row must not stay selected while the browser runs or after it closes.
    restoreSelection();
    const int result = showPluginBrowser(g_dialog);
    if (result == kPluginBrowserRestart) {
        if (!restartApplication())
            showMessageBox(g_dialog,
                           "Quibo could not restart automatically. The change will take effect the next time you "
                           "start Quibo.",
                           "Quibo", MB_ICONINFORMATION);
    } else if (result == kPluginBrowserAppUpdate) {
        // The dialog is open here, so this switches to the Updates page before the check starts,
        // with the betas setting.
        openConfigDialogOnPage(nullptr, kUpdatesPageRow);
        startAppUpdateCheck(true, getAppUpdateBetas() != 0);
    }
}

void onPageSelected()
{
    const int row = static_cast<int>(SendMessageW(pageList(), LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives -1 when nothing is selected.
    if (row < 0)
        return;
    if (isSeparatorRow(row))
        restoreSelection();
    else if (row == catalogRow())
        openCatalog();
    else
        switchToPage(row);
}

// A click on a separator selects nothing; the keyboard still reaches one,
// which the selection change sends back.
LRESULT CALLBACK pageListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        // The low word is the row under the point; a nonzero high word means the point lies
        // outside the client area. Only a click inside the list on a separator is swallowed.
        const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, lParam);
        if (HIWORD(hit) == 0 && isSeparatorRow(LOWORD(hit)))
            return 0;
    }
    return CallWindowProcW(g_listProc, list, message, wParam, lParam);
}

void fillPageList()
{
    HWND list = pageList();
    for (int row = 0; row < kBuiltInConfigPageCount; ++row)
        addRow(list, builtInConfigPage(row)->title);
    // Plug-in pages must be collected before they are counted, because the row layout depends on
    // the count.
    collectPluginConfigPages();
    const int pluginCount = pluginConfigPages().getNumItems();
    if (pluginCount > 0) {
        addRow(list, L"---");
        for (PluginPage* page : pluginConfigPages()) {
            const EncodedStr name(page->name());
            // A name that cannot be converted shows as an empty row.
            addRow(list, name.wideOrDefault(L""));
        }
    }
    // For example, three plug-in pages give 9 + 3 + 1 = 13, and none give 9. Every row after the
    // built-in pages follows from this value.
    g_secondSeparatorRow = kFirstSeparatorRow + pluginCount + (pluginCount > 0 ? 1 : 0);
    addRow(list, L"---");
    addRow(list, pluginCount > 0 ? L"More Plugins..." : L"Get Plugins...");
}

// A start page that no longer exists (its plug-in went) falls back to the
// first page.
int validStartRow()
{
    const bool exists = builtInConfigPage(g_currentRow) != nullptr || pluginPageOfRow(g_currentRow) != nullptr;
    return exists ? g_currentRow : kGeneralPageRow;
}

void initDialog(HWND dialog)
{
    setWindowIcons(dialog);
    // Set before fillPageList and switchToPage, because pageList and page creation read g_dialog.
    g_dialog = dialog;
    takeConfigWorkingCopy();
    g_facets.loaded = false;
    g_facets.changed = false;
    bringWindowToFront(dialog);
    // A one-off timer brings the dialog forward again after a second.
    SetTimer(dialog, kBringForwardTimer, kBringForwardDelayMs, nullptr);
    // validStartRow always returns g_currentRow or row 0, so without this flag switchToPage could
    // skip building the start page.
    g_firstShow = true;
    fillPageList();
    // Plug-ins hear of the opening after the list is filled and before the start page is created.
    for (PluginPage* page : pluginConfigPages())
        page->service()->onDialogOpened();
    const int start = validStartRow();
    SendMessageW(pageList(), LB_SETCURSEL, static_cast<WPARAM>(start), 0);
    switchToPage(start);
    // Subclassing starts only after the start row is selected.
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(pageList(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pageListProc)));
    // Disabled last, so the page switch's restore of Apply's state cannot enable it.
    EnableWindow(GetDlgItem(dialog, kApplyButton), FALSE);
}

void drawPageRow(const DRAWITEMSTRUCT* item)
{
    // An itemID of -1 comes with an empty list; nothing is drawn.
    if (item->itemID == static_cast<UINT>(-1))
        return;
    HDC dc = item->hDC;
    RECT row = item->rcItem;
    const int index = static_cast<int>(item->itemID);
    FillRect(dc, &row, GetSysColorBrush(COLOR_WINDOW));
    if (isSeparatorRow(index)) {
        // A fresh pen for each separator. The previous object is selected back before the pen is
        // deleted.
        HPEN pen = CreatePen(PS_SOLID, 1, kSeparatorColour);
        HGDIOBJ previous = SelectObject(dc, pen);
        const int middle = (row.top + row.bottom) / 2;
        MoveToEx(dc, row.left + kSeparatorInset, middle, nullptr);
        LineTo(dc, row.right - kSeparatorInset, middle);
        SelectObject(dc, previous);
        DeleteObject(pen);
        return;
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    // The focus rectangle covers the whole row, and the highlight is filled one pixel inside it so
    // the frame stays visible.
    if (selected || (item->itemState & ODS_FOCUS) != 0)
        DrawFocusRect(dc, &row);
    RECT inner = row;
    InflateRect(&inner, -1, -1);
    FillRect(dc, &inner, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int length = static_cast<int>(SendMessageW(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0));
    if (length <= 0)
        return;
    // One extra character holds the terminator LB_GETTEXT writes, and the string is cut back to
    // the length afterwards.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    RECT textRect = row;
    InflateRect(&textRect, -2, -1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, text.c_str(), length, &textRect, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void onDestroy()
{
    // The page goes before the plug-in pages are released, because destroyPageWindow walks them to
    // tell the page's owner.
    destroyPageWindow();
    releasePluginConfigPages();
    g_dialog = nullptr;
    g_listProc = nullptr;
    g_facets.loaded = false;
    g_facets.changed = false;
}

bool onFrameCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case kConfigPageList:
        if (code == LBN_SELCHANGE)
            onPageSelected();
        return true;
    case kExitQuiboButton:
        // Quit is requested through the application API only when it exists, and the dialog ends
        // with kConfigExitResult either way.
        if (KORRIN_API_APP != nullptr)
            KORRIN_API_APP->requestQuit(1);
        EndDialog(dialog, kConfigExitResult);
        return true;
    case IDCANCEL:
        // Cancel applies nothing; the working copy is taken afresh at the next opening.
        EndDialog(dialog, IDCANCEL);
        return true;
    case IDOK:
        applyConfigWorkingCopy(dialog);
        EndDialog(dialog, IDOK);
        return true;
    case kApplyButton:
        applyConfigWorkingCopy(dialog);
        // Apply stays disabled until a page reports its next change.
        EnableWindow(GetDlgItem(dialog, kApplyButton), FALSE);
        return true;
    default:
        return false;
    }
}

INT_PTR CALLBACK configDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog);
        return TRUE;
    case WM_DRAWITEM:
        // Only the page list is owner-drawn here; other controls fall through to default handling.
        if (wParam != kConfigPageList)
            return FALSE;
        drawPageRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_TIMER:
        if (wParam != kBringForwardTimer)
            return FALSE;
        // Killed at once, so the raise happens only once.
        KillTimer(dialog, kBringForwardTimer);
        SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        bringWindowToFront(dialog);
        return TRUE;
    case WM_COMMAND:
        return onFrameCommand(dialog, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case kConfigChangedMessage:
        EnableWindow(GetDlgItem(dialog, kApplyButton), TRUE);
        return TRUE;
    case WM_DESTROY:
        onDestroy();
        return FALSE;
    default:
        return FALSE;
    }
}

// Fits runConfigDialog to the call the shell expects, dropping its result.
void runInstalledDialog()
{
    runConfigDialog();
}

}

FacetsWorkingCopy& facetsWorkingCopy()
{
    return g_facets;
}

INT_PTR runConfigDialog()
{
    // A second call while the dialog is open returns IDCANCEL without opening another.
    if (g_dialog != nullptr)
        return IDCANCEL;
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kConfigDialog), nullptr, configDialogProc, 0);
}

HWND configDialogHandle()
{
    return g_dialog;
}

void enableConfigApply()
{
    // A no-op while the dialog is closed.
    if (g_dialog != nullptr)
        SendMessageW(g_dialog, kConfigChangedMessage, 0, 0);
}

bool selectConfigPage(int row)
{
    if (g_dialog == nullptr)
        return false;
    HWND list = pageList();
    if (list == nullptr)
        return false;
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // Posted, so the switch runs after the caller returns, through onPageSelected with its
    // separator and catalog checks.
    PostMessageW(g_dialog, WM_COMMAND, MAKEWPARAM(kConfigPageList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    return true;
}

void openConfigDialogOnPage(ClipboardUI* owner, int row)
{
    if (g_dialog == nullptr) {
        // The row is stored as the start page, and validStartRow falls back to row 0 if it does
        // not exist at opening.
        g_currentRow = row;
        if (owner != nullptr)
            owner->showConfigurationDialog();
        return;
    }
    // The row goes straight to switchToPage, without the separator and catalog checks of
    // onPageSelected.
    SendMessageW(pageList(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    switchToPage(row);
    bringWindowToFront(g_dialog);
}

int configPendingStorageMode()
{
    // The working copy holds the mode the user has chosen but not yet applied.
    return g_dialog != nullptr ? configWorkingCopy().settings.storagemode : g_settings.storagemode;
}

int currentConfigPageRow()
{
    return g_currentRow;
}

HWND currentConfigPageWindow()
{
    return g_pageWindow;
}

void installConfigDialog()
{
    // Hands the shell four entry points: mark changed, open at a page, run and the window handle.
    ConfigDialogCalls calls;
    calls.markChanged = enableConfigApply;
    calls.openAtPage = openConfigDialogOnPage;
    calls.run = runInstalledDialog;
    calls.window = configDialogHandle;
    setConfigDialogCalls(&calls);
    setPendingStorageModeProvider(configPendingStorageMode);
}
