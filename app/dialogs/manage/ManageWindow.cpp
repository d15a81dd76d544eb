/*
 * Runs the Search & Manage dialog, modal or modeless, around one ManageWindowState held in
 * g_state. beginState makes the state before the dialog exists, WM_INITDIALOG binds the window to
 * it, and WM_NCDESTROY frees it, so a second window can't begin while one is open.
 * manageDialogProc gives the view column each message first, then routes commands, owner drawing,
 * timer ticks and posted fill, history and search messages to their handlers. The three match
 * toggles are moved into the subclassed search box, which forwards their messages and repaints
 * them over its own painting. Closing stops the search, frees unread reports and saves the
 * window's placement.
 */
#include "dialogs/manage/ManageWindow.h"

#include "base/string/EncodedStr.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/BoundClipboardUI.h"
#include "clipui/ClipboardUI.h"
#include "clipui/DialogLook.h"
#include "clipui/ManageDialogSettings.h"
#include "clipui/ManageWindowHost.h"
#include "clipui/ProgramObjects.h"
#include "clipui/tray/TrayState.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageLayout.h"
#include "dialogs/manage/ManageViewColumn.h"
#include "dialogs/manage/ManageWindowState.h"
#include "dialogs/manage/ThemedPartPainter.h"
#include "entries/classes/ClipboardEntry.h"
#include "search/TextMatch.h"

#include <commctrl.h>
#include <vssym32.h>

#include <algorithm>

namespace {

// Holds the state of the single open window. It is created by beginState and reset at
// WM_NCDESTROY; while it exists, beginState refuses a new window.
std::unique_ptr<ManageWindowState> g_state;
// The result given to the last endManageWindow call. beginState resets it, so a window that closes
// any other way reports kManageEndedOtherwise.
INT_PTR g_lastResult = kManageEndedOtherwise;

// The search box keeps this much room on its right for the toggles.
constexpr int kSearchToggleMargin = 73;
// Identifies moreButtonProc's subclass, so that WM_NCDESTROY removes exactly that one.
constexpr UINT_PTR kMoreButtonSubclassId = 0x4D4F;

// Pairs a toggle button's control id with the TextMatch flag it flips in
// g_manageDialogSettings.searchFlags, plus its tooltip text.
struct SearchToggle
{
    int id;
    int flag;
    const wchar_t* tip;
};

constexpr SearchToggle kSearchToggles[] = {
    {IDC_MANAGE_MATCH_CASE, TextMatchCase, L"Match Case"},
    {IDC_MANAGE_WHOLE_WORD, TextMatchWholeWord, L"Match Whole Word"},
    {IDC_MANAGE_REGEX, TextMatchRegex, L"Use Regular Expression"},
};

// A linear scan of the three toggles. It returns null for any other id, which is how onCommand and
// WM_DRAWITEM tell toggles apart from other controls.
const SearchToggle* toggleOf(int id)
{
    for (const SearchToggle& toggle : kSearchToggles) {
        if (toggle.id == id)
            return &toggle;
    }
    return nullptr;
}

// The toggles live inside the search box, so they are found there.
HWND searchToggleWindow(ManageWindowState& s, int id)
{
    // GetDlgItem on the dialog would no longer find them, because it only searches direct children
    // and initManageDialog reparents the toggles.
    return GetDlgItem(s.search, id);
}

// The More button's keyboard press, for the menu's mnemonic underlines.
struct MoreButtonState
{
    // True while Space is held down on the button.
    bool keyboardPress = false;
    // Nesting depth of BM_CLICK processing. A BM_CLICK, such as the one Enter sends below, counts
    // as a keyboard press while its BN_CLICKED is handled.
    int clicks = 0;
};
MoreButtonState g_moreButton;

LRESULT CALLBACK moreButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_KEYDOWN:
        // A push button fires its click on the Space key-up, so the flag is set here and stays set
        // through that click.
        if (wParam == VK_SPACE)
            g_moreButton.keyboardPress = true;
        if (wParam == VK_RETURN) {
            // Enter becomes a click on this button instead of the dialog's default button;
            // returning 0 stops any further handling of the key.
            SendMessageW(button, BM_CLICK, 0, 0);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE) {
            // The flag is cleared only after the default processing, which sends BN_CLICKED, has
            // returned.
            const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
            g_moreButton.keyboardPress = false;
            return result;
        }
        break;
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
        // Once focus is lost or the press is cancelled, the Space key-up may never come, so the
        // flag is dropped here.
        g_moreButton.keyboardPress = false;
        break;
    case BM_CLICK: {
        ++g_moreButton.clicks;
        const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
        --g_moreButton.clicks;
        return result;
    }
    case WM_GETDLGCODE: {
        // Asking for all keys when Enter is pressed keeps the dialog manager from pressing the
        // default button, so the WM_KEYDOWN branch above receives Enter.
        LRESULT code = DefSubclassProc(button, message, wParam, lParam);
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(button, moreButtonProc, kMoreButtonSubclassId);
        // The shared state is reset, so the next window's button starts clean.
        g_moreButton = MoreButtonState{};
        break;
    default:
        break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

// An edit control paints through its parent's clipping (its class has
// CS_PARENTDC), and its frame through a window DC: neither spares the
// toggles inside it, WS_CLIPCHILDREN or not. So each toggle the box painted
// over (all of them after its frame, else those in its update rectangle)
// is drawn again at once.
void redrawSearchToggles(ManageWindowState& s, const RECT* painted)
{
    for (const SearchToggle& toggle : kSearchToggles) {
        HWND window = searchToggleWindow(s, toggle.id);
        RECT r;
        if (window == nullptr || !GetWindowRect(window, &r))
            continue;
        // GetWindowRect returns screen coordinates; they are mapped into the box's client
        // coordinates so they can be compared with its update rectangle.
        MapWindowPoints(nullptr, s.search, reinterpret_cast<POINT*>(&r), 2);
        RECT overlap;
        if (painted == nullptr || IntersectRect(&overlap, &r, painted))
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

// True during a Space press or while a BM_CLICK is being processed; the More menu uses this to
// decide whether to show mnemonic underlines.
bool isMoreButtonKeyboardActivated()
{
    return g_moreButton.keyboardPress || g_moreButton.clicks > 0;
}

LRESULT CALLBACK manageSearchBoxProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    ManageWindowState* s = manageState();
    // With the state gone, messages still arriving for the box go to the default window procedure.
    if (s == nullptr)
        return DefWindowProcW(edit, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
    case WM_DRAWITEM:
        // The toggles are the box's children; the dialog handles them.
        return SendMessageW(s->window, message, wParam, lParam);
    case WM_NCPAINT: {
        // The edit draws its frame first; every toggle is then redrawn, because the frame paint
        // can cover any of them.
        const LRESULT result = CallWindowProcW(s->searchProc, edit, message, wParam, lParam);
        redrawSearchToggles(*s, nullptr);
        return result;
    }
    case WM_PAINT: {
        RECT painted;
        // The update rectangle must be read before the original procedure's BeginPaint validates
        // it; an empty region falls through to the plain call below.
        if (!GetUpdateRect(edit, &painted, FALSE))
            break;
        const LRESULT result = CallWindowProcW(s->searchProc, edit, message, wParam, lParam);
        redrawSearchToggles(*s, &painted);
        return result;
    }
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcW(s->searchProc, edit, message, wParam, lParam);
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        // In Manage mode the box claims Enter, so it is handled at WM_KEYDOWN. In Paste mode Enter
        // reaches the dialog as IDOK, which also leads to setCurrentAndClose.
        if (s->mode == ManageMode::Manage && msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN: {
        if (wParam == VK_RETURN && s->mode == ManageMode::Manage) {
            setCurrentAndClose(*s);
            return 0;
        }
        // Down and Page Down select the first row, while Up and Page Up select the last; with ten
        // rows, Up selects row 9. Either way the key never reaches the edit, even when the list is
        // empty.
        const bool down = wParam == VK_DOWN || wParam == VK_NEXT;
        const bool up = wParam == VK_UP || wParam == VK_PRIOR;
        if (down || up) {
            const int count = static_cast<int>(SendMessageW(s->list, LB_GETCOUNT, 0, 0));
            if (count > 0) {
                // A pending selection is dropped so it does not replace the row chosen here, as
                // for LBN_SELCHANGE in onCommand.
                s->pendingSelection = -1;
                SetFocus(s->list);
                selectSingleRow(s->list, down ? 0 : count - 1);
                onManageSelectionChanged(*s);
            }
            return 0;
        }
        break;
    }
    case WM_CHAR:
        // Enter was taken at its key press; the edit would beep.
        if (wParam == '\r' && s->mode == ManageMode::Manage)
            return 0;
        break;
    default:
        break;
    }
    return CallWindowProcW(s->searchProc, edit, message, wParam, lParam);
}

LRESULT CALLBACK manageSplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam)
{
    ManageWindowState* s = manageState();
    if (s == nullptr)
        return DefWindowProcW(splitter, message, wParam, lParam);
    switch (message) {
    case WM_SETCURSOR:
        // Shows the east-west sizing cursor anywhere over the splitter.
        SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
    case WM_NCHITTEST:
        // Answers the hit test itself, so the mouse messages below reach this control.
        return HTCLIENT;
    case WM_LBUTTONDOWN:
        // Capture keeps the drag going when the pointer leaves the thin splitter.
        SetCapture(splitter);
        s->splitting = true;
        return 0;
    case WM_LBUTTONUP:
        s->splitting = false;
        if (GetCapture() == splitter)
            ReleaseCapture();
        return 0;
    case WM_MOUSEMOVE:
        if (s->splitting) {
            // The signed casts matter: under capture, points left of or above the splitter come
            // with negative coordinates.
            POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            MapWindowPoints(splitter, s->window, &point, 1);
            RECT client;
            GetClientRect(s->window, &client);
            const int width = client.right;
            if (width > 20) {
                // For example, x 407 in an 820-wide client gives (407 - 7) * 100 / 800 = 50 before
                // clamping. The width check above keeps the divisor positive.
                g_manageDialogSettings.splitPercent = clampSplitPercent(width, ((point.x - 7) * 100) / (width - 20));
                layoutManageDialog(*s);
            }
        }
        return 0;
    default:
        return CallWindowProcW(s->splitterProc, splitter, message, wParam, lParam);
    }
}

// Fills the face colour, then draws a one-pixel shadow column and a one-pixel highlight column at
// the centre, inset 2 pixels at the top and bottom. For rcItem from 100 to 106, c is 103, so the
// shadow is column 102 and the highlight is column 103.
void paintSplitter(const DRAWITEMSTRUCT& item)
{
    const RECT& r = item.rcItem;
    FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    const int c = (r.left + r.right) / 2;
    const RECT shadow{c - 1, r.top + 2, c, r.bottom - 2};
    const RECT light{c, r.top + 2, c + 1, r.bottom - 2};
    FillRect(item.hDC, &shadow, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(item.hDC, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
}

void paintSearchToggle(const DRAWITEMSTRUCT& item, int flag)
{
    // Drawn as pressed when its flag is on or while the mouse holds it down (ODS_SELECTED).
    const bool on = (g_manageDialogSettings.searchFlags & flag) != 0 || (item.itemState & ODS_SELECTED) != 0;
    RECT r = item.rcItem;
    COLORREF textColor = GetSysColor(COLOR_BTNTEXT);
    // When themed drawing fails, a classic face is drawn instead: highlight colour with a sunken
    // edge when on, button face with a raised edge when off.
    if (!drawThemedPart(item.hwndItem, item.hDC, L"BUTTON", BP_PUSHBUTTON, on ? PBS_PRESSED : PBS_NORMAL, r)) {
        FillRect(item.hDC, &r, GetSysColorBrush(on ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        DrawEdge(item.hDC, &r, on ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        if (on)
            textColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    wchar_t label[8] = {};
    // Reads at most 7 characters of the label.
    GetWindowTextW(item.hwndItem, label, 8);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font != nullptr ? SelectObject(item.hDC, font) : nullptr;
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, textColor);
    DrawTextW(item.hDC, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (flag == TextMatchWholeWord) {
        SIZE extent{};
        // Under the Whole Word label, a bracket spans the width of its first two characters,
        // centred, one pixel below the baseline, with 2-pixel upticks. For r.left 0, r.right 20
        // and an extent of 12, the bracket runs from x 4 to x 16.
        GetTextExtentPoint32W(item.hDC, label, 2, &extent);
        TEXTMETRICW metrics{};
        GetTextMetricsW(item.hDC, &metrics);
        const int x0 = (r.left + r.right - extent.cx) / 2;
        const int x1 = x0 + extent.cx;
        const int y = (r.top + r.bottom - extent.cy) / 2 + metrics.tmAscent + 1;
        HPEN pen = CreatePen(PS_SOLID, 1, textColor);
        HGDIOBJ oldPen = SelectObject(item.hDC, pen);
        const POINT bracket[] = {{x0, y - 2}, {x0, y}, {x1, y}, {x1, y - 2}};
        Polyline(item.hDC, bracket, 4);
        // The old pen is selected back before the new one is deleted, so the DC never holds a
        // deleted pen.
        SelectObject(item.hDC, oldPen);
        DeleteObject(pen);
    }
    if (oldFont != nullptr)
        SelectObject(item.hDC, oldFont);
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = r;
        // The focus rectangle is inset 2 pixels inside the button.
        InflateRect(&focus, -2, -2);
        DrawFocusRect(item.hDC, &focus);
    }
}

void addSearchToggleTooltips(ManageWindowState& s)
{
    // Must run after the toggles are moved into the search box, because searchToggleWindow looks
    // them up there.
    s.tooltips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, s.window, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (s.tooltips == nullptr)
        return;
    for (const SearchToggle& toggle : kSearchToggles) {
        TOOLINFOW info{};
        info.cbSize = sizeof(info);
        // TTF_IDISHWND makes each toggle's window handle the tool id. TTF_SUBCLASS lets the
        // tooltip watch the tool's mouse messages itself, with no relaying.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = s.window;
        info.uId = reinterpret_cast<UINT_PTR>(searchToggleWindow(s, toggle.id));
        info.lpszText = const_cast<wchar_t*>(toggle.tip);
        SendMessageW(s.tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    SendMessageW(s.tooltips, TTM_ACTIVATE, TRUE, 0);
}

void restoreManagePlacement(ManageWindowState& s)
{
    // The regex toggle always starts off; the other flags keep their saved state.
    g_manageDialogSettings.searchFlags &= ~TextMatchRegex;
    const ManageDialogSettings& saved = g_manageDialogSettings;
    ManagePlacement placement{saved.x, saved.y, saved.width, saved.height, saved.positionKnown};
    RECT wanted{saved.x, saved.y, saved.x + saved.width, saved.y + saved.height};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // The work area of the monitor nearest the saved rectangle lets restoredManagePlacement decide
    // whether to apply the saved size and position. If it declines, the template's size and
    // position stay.
    GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &info);
    const RestoredPlacement restored = restoredManagePlacement(placement, info.rcWork);
    if (!restored.apply)
        return;
    const RECT& r = restored.rect;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!restored.move)
        flags |= SWP_NOMOVE;
    SetWindowPos(s.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

void rememberManagePlacement(ManageWindowState& s)
{
    // While the window is maximised or minimised, its window rectangle is not its normal
    // placement, so nothing is saved.
    if (IsZoomed(s.window) || IsIconic(s.window))
        return;
    RECT r;
    if (!GetWindowRect(s.window, &r))
        return;
    ManageDialogSettings& saved = g_manageDialogSettings;
    saved.x = r.left;
    saved.y = r.top;
    saved.width = r.right - r.left;
    saved.height = r.bottom - r.top;
    saved.positionKnown = true;
}

void moveControl(ManageWindowState& s, int id, const RECT& r)
{
    MoveWindow(GetDlgItem(s.window, id), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void initManageDialog(ManageWindowState& s)
{
    setWindowIcons(s.window);
    applyHideFromCapture(s.window);
    // Without a loop of its own the window belongs to its caller, who
    // decides whether it takes the foreground.
    if (s.modal)
        SetForegroundWindow(s.window);
    s.list = GetDlgItem(s.window, IDC_MANAGE_LIST);
    s.search = GetDlgItem(s.window, IDC_MANAGE_SEARCH);
    restoreManagePlacement(s);

    for (const SearchToggle& toggle : kSearchToggles)
        SetParent(GetDlgItem(s.window, toggle.id), s.search);
    SendMessageW(s.search, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, kSearchToggleMargin));
    addSearchToggleTooltips(s);

    if (ClipboardUI* ui = boundClipboardUI())
        ui->m_pasteRequested = 0;
    HWND closeButton = GetDlgItem(s.window, IDOK);
    // In Paste mode the button reads Paste and stays disabled until onManageSelectionChanged sees
    // a selection; the window is kept topmost without being activated.
    if (s.mode == ManageMode::Paste) {
        SetWindowTextW(closeButton, L"&Paste");
        EnableWindow(closeButton, FALSE);
        SetWindowPos(s.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        SetWindowTextW(closeButton, L"&Close");
    }

    // The loop covers every id from IDC_MANAGE_SHOW_TEXT to IDC_MANAGE_SHOW_OTHER, so the filter
    // boxes' ids must be consecutive.
    for (int id = IDC_MANAGE_SHOW_TEXT; id <= IDC_MANAGE_SHOW_OTHER; ++id)
        CheckDlgButton(s.window, id, BST_CHECKED);
    // Delete and Edit start disabled; onManageSelectionChanged enables them once rows are
    // selected.
    EnableWindow(GetDlgItem(s.window, IDC_MANAGE_DELETE), FALSE);
    EnableWindow(GetDlgItem(s.window, IDC_MANAGE_EDIT), FALSE);

    SetWindowSubclass(GetDlgItem(s.window, IDC_MANAGE_MORE), moreButtonProc, kMoreButtonSubclassId, 0);
    installListSubclass(s);
    HWND splitter = GetDlgItem(s.window, IDC_MANAGE_SPLITTER);
    // The original window procedures are kept in the state, because the replacements pass
    // unhandled messages on to them with CallWindowProcW.
    s.splitterProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(splitter, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(manageSplitterProc)));
    s.searchProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(s.search, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(manageSearchBoxProc)));
    HWND tabs = GetDlgItem(s.window, IDC_MANAGE_VIEW_TABS);
    SendMessageW(tabs, WM_SETFONT, SendMessageW(s.window, WM_GETFONT, 0, 0), TRUE);
    SendMessageW(tabs, TCM_SETPADDING, 0, MAKELPARAM(6, 1));

    // The list is filled before the first layout, and the view is shown for the current row. Focus
    // is set here, which is why WM_INITDIALOG returns FALSE.
    fillHistoryList(s);
    layoutManageDialog(s);
    manageViewColumn().refreshViewForCurrentEntry(s.window, currentManageEntry(s));
    SetFocus(s.search);
}

void closeManageDialog(ManageWindowState& s)
{
    KillTimer(s.window, MANAGESEARCH_TIMERID);
    // stopManageSearch bumps the generation, so any report still being produced is stale.
    stopManageSearch(s);
    if (s.worker)
        s.worker->stop();
    // Reports already posted would die with the window's queue.
    MSG msg;
    // Each report removed here is deleted directly, because the posted pointer was its only owner.
    while (PeekMessageW(&msg, s.window, kManageSearchReport, kManageSearchReport, PM_REMOVE))
        delete reinterpret_cast<SearchReport*>(msg.lParam);
    s.pendingSelection = -1;
    // A press or drag under way ends without showing the view for its row:
    // the window is going, and a view shown now would leave its entry and
    // tab labels to the next opening.
    endListPress(s);
    manageViewColumn().windowClosing(s.window);
    rememberManagePlacement(s);
    // The placement is taken first and the settings are saved at once; the tooltip window is
    // destroyed last.
    saveManageDialogSettingsNow();
    if (s.tooltips != nullptr)
        DestroyWindow(s.tooltips);
}

void onToggleClicked(ManageWindowState& s, const SearchToggle& toggle)
{
    // XOR flips only this toggle's flag. For example, Case with WholeWord becomes Case alone after
    // a click on Whole Word.
    g_manageDialogSettings.searchFlags ^= toggle.flag;
    InvalidateRect(searchToggleWindow(s, toggle.id), nullptr, TRUE);
    rerunManageSearch(s);
    // Focus goes back to the box so that typing can continue.
    SetFocus(s.search);
}

void onCommand(ManageWindowState& s, int id, int code)
{
    // Toggle ids are checked before the switch; a toggle's other notifications are ignored.
    if (const SearchToggle* toggle = toggleOf(id)) {
        if (code == BN_CLICKED)
            onToggleClicked(s, *toggle);
        return;
    }
    switch (id) {
    case IDC_MANAGE_SHOW_TEXT:
    case IDC_MANAGE_SHOW_IMAGES:
    case IDC_MANAGE_SHOW_FILES:
    case IDC_MANAGE_SHOW_OTHER:
        if (code == BN_CLICKED)
            rerunManageSearch(s);
        return;
    case IDC_MANAGE_SEARCH:
        if (code == EN_CHANGE)
            rerunManageSearch(s);
        return;
    case IDC_MANAGE_LIST:
        if (code == LBN_SELCHANGE) {
            // A row the user picks drops any pending selection.
            s.pendingSelection = -1;
            onManageSelectionChanged(s);
        }
        return;
    case IDC_MANAGE_EDIT:
        editCurrentEntry(s);
        // Passing -1 for both sizes asks the system to trim the process's working set after the
        // edit.
        SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
        return;
    case IDC_MANAGE_DELETE:
        deleteSelectedEntries(s);
        return;
    case IDC_MANAGE_MORE: {
        RECT r;
        GetWindowRect(GetDlgItem(s.window, IDC_MANAGE_MORE), &r);
        // The menu opens at the button's top-left corner in screen coordinates, with mnemonics
        // when the press came from the keyboard.
        showEntryMenu(s, r.left, r.top, isMoreButtonKeyboardActivated());
        return;
    }
    case IDOK:
        // In Paste mode, or with no bound UI, OK makes the selected entry current and closes;
        // otherwise it only ends the window.
        if (s.mode == ManageMode::Paste || boundClipboardUI() == nullptr)
            setCurrentAndClose(s);
        else
            endManageWindow(s, kManageEndedOtherwise);
        return;
    case IDCANCEL:
        endManageWindow(s, kManageEndedOtherwise);
        return;
    default:
        // Any other id is taken as an entry menu command.
        runEntryMenuCommand(s, id);
        return;
    }
}

INT_PTR CALLBACK manageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // Binds the dialog to the state that beginState created before the dialog existed.
        g_state->window = window;
        initManageDialog(*g_state);
        return FALSE;
    }
    ManageWindowState* s = manageState();
    // Messages that arrive before the window is bound, or after the state is gone, are left to the
    // dialog manager.
    if (s == nullptr || s->window != window)
        return FALSE;
    // The view column gets each message first; a message it handles goes no further.
    if (manageViewColumn().handleMessage(window, message, wParam, lParam))
        return TRUE;
    switch (message) {
    case WM_COMMAND:
        onCommand(*s, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Arrives for the splitter directly and for the toggles through the search box's
        // forwarding.
        if (item.CtlID == IDC_MANAGE_SPLITTER)
            paintSplitter(item);
        else if (const SearchToggle* toggle = toggleOf(static_cast<int>(item.CtlID)))
            paintSearchToggle(item, toggle->flag);
        return TRUE;
    }
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == s->list)
            showEntryMenu(*s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), false);
        return TRUE;
    case WM_TIMER:
        if (wParam == MANAGESEARCH_TIMERID)
            backgroundSearchStep(*s);
        return TRUE;
    case WM_CTLCOLORSTATIC: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        // Only the details text and its frame are painted in window colours; other static controls
        // keep the default handling.
        if (id != IDC_MANAGE_DETAILS && id != IDC_MANAGE_DETAILS_FRAME)
            return FALSE;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    }
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = kManageMinWidth;
        info->ptMinTrackSize.y = kManageMinHeight;
        return TRUE;
    }
    case WM_SIZE:
        layoutManageDialog(*s);
        return TRUE;

    case WM_EXITSIZEMOVE:
        // The placement is remembered after each move or resize loop ends.
        rememberManagePlacement(*s);
        return TRUE;
    case WM_THEMECHANGED:
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return TRUE;
    case kManageHistoryChanged:
        // A drag in progress is cancelled before the list is refilled from the changed history.
        cancelListDrag(*s);
        fillHistoryList(*s);
        onManageSelectionChanged(*s);
        return TRUE;
    case kManageFillContinue:
        // The flag is cleared before continueFill, so the fill can post another continuation.
        s->continuePosted = false;
        continueFill(*s);
        return TRUE;
    case kManageSearchReport:
        // The posted pointer is taken back into ownership; onSearchReport frees it.
        onSearchReport(*s, std::unique_ptr<SearchReport>(reinterpret_cast<SearchReport*>(lParam)));
        return TRUE;
    case WM_DESTROY:
        // Cleanup runs while the window and its controls still exist.
        closeManageDialog(*s);
        return FALSE;
    case WM_NCDESTROY:
        // The last message the window receives: the state is freed here, so a later window can
        // begin. For a modal window, runManageWindow's reset afterwards does nothing.
        g_state.reset();
        return FALSE;
    default:
        return FALSE;
    }
}

class DialogManageWindowHost : public ManageWindowHost
{
public:
    void run(HWND parent) override
    {
        ClipboardUI* ui = boundClipboardUI();
        // Manage mode when the bound UI sets m_manageNoTarget, otherwise Paste mode; the host
        // always runs the modal form.
        const ManageMode mode = ui != nullptr && ui->m_manageNoTarget != 0 ? ManageMode::Manage : ManageMode::Paste;
        runManageWindow(parent, mode);
    }
    HWND window() override { return manageWindowHandle(); }
};

DialogManageWindowHost g_dialogHost;

bool beginState(ManageMode mode, bool modal)
{
    // Refused while a window is open; callers then return kManageEndedOtherwise or null.
    if (g_state)
        return false;
    g_state = std::make_unique<ManageWindowState>();
    g_state->mode = mode;
    g_state->modal = modal;
    g_lastResult = kManageEndedOtherwise;
    return true;
}

}

ManageWindowState* manageState()
{
    return g_state.get();
}

ClipboardMonitor* manageMonitor()
{
    return g_clipboardMonitor;
}

HWND manageWindowHandle()
{
    return g_state ? g_state->window : nullptr;
}

INT_PTR lastManageWindowResult()
{
    return g_lastResult;
}

bool manageListFilled()
{
    // True once the window exists and no fill is in progress.
    return g_state && g_state->window != nullptr && !g_state->filling;
}

bool manageSearchIdle()
{
    // Also requires the background search to have stopped.
    return manageListFilled() && !g_state->backgroundRunning;
}

INT_PTR runManageWindow(HWND parent, ManageMode mode)
{
    if (!beginState(mode, true))
        return kManageEndedOtherwise;
    const INT_PTR result =
        DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MANAGE), parent, manageDialogProc, 0);
    g_state.reset();
    // DialogBoxParamW returns -1 when the dialog could not be created, which is reported as
    // kManageEndedOtherwise.
    return result == -1 ? kManageEndedOtherwise : result;
}

HWND createManageWindow(HWND parent, ManageMode mode)
{
    if (!beginState(mode, false))
        return nullptr;
    HWND window =
        CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MANAGE), parent, manageDialogProc, 0);
    if (window == nullptr) {
        // On failure the state is dropped so the next call can begin.
        g_state.reset();
        return nullptr;
    }
    // Shown without taking activation; initManageDialog leaves the foreground to the caller for
    // modeless windows.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

void endManageWindow(ManageWindowState& s, INT_PTR result)
{
    // Recorded before ending, so lastManageWindowResult reports it after the window is gone.
    g_lastResult = result;
    if (s.modal)
        EndDialog(s.window, result);
    else
        DestroyWindow(s.window);
}

ClipboardEntry* currentManageEntry(ManageWindowState& s)
{
    ClipboardMonitor* monitor = manageMonitor();
    if (monitor == nullptr)
        return nullptr;
    const int row = static_cast<int>(SendMessageW(s.list, LB_GETCURSEL, 0, 0));
    const int index = historyIndexOfRow(s.list, row);
    // The row maps to a history index, which is checked against the monitor's current count; the
    // result is null when the index is out of range.
    return index >= 0 && index < monitor->entryCount() ? monitor->entryAt(index) : nullptr;
}

void onManageSelectionChanged(ManageWindowState& s)
{
    const int selected = static_cast<int>(SendMessageW(s.list, LB_GETSELCOUNT, 0, 0));
    ClipboardEntry* entry = currentManageEntry(s);
    // Delete needs at least one selected row. Edit needs exactly one selected row holding a text
    // entry. In Paste mode, OK needs at least one selected row.
    EnableWindow(GetDlgItem(s.window, IDC_MANAGE_DELETE), selected >= 1 ? TRUE : FALSE);
    EnableWindow(GetDlgItem(s.window, IDC_MANAGE_EDIT),
                 selected == 1 && entry != nullptr && entry->typeCode() == TextEntryType ? TRUE : FALSE);
    if (s.mode == ManageMode::Paste)
        EnableWindow(GetDlgItem(s.window, IDOK), selected >= 1 ? TRUE : FALSE);
    manageViewColumn().refreshViewForCurrentEntry(s.window, entry);

    // The caret row's outline, drawn while several rows are selected.
    const int caret = static_cast<int>(SendMessageW(s.list, LB_GETCARETINDEX, 0, 0));
    RECT r;
    // The previously outlined row and the current caret row are both repainted. The caret is
    // remembered only while more than one row is selected: with rows 2 to 4 selected and the caret
    // on 4, caretOutlined becomes 4; back to one selected row, it becomes -1.
    if (s.caretOutlined >= 0 && s.caretOutlined != caret &&
        SendMessageW(s.list, LB_GETITEMRECT, s.caretOutlined, reinterpret_cast<LPARAM>(&r)) != LB_ERR)
        InvalidateRect(s.list, &r, FALSE);
    if (caret >= 0 && SendMessageW(s.list, LB_GETITEMRECT, caret, reinterpret_cast<LPARAM>(&r)) != LB_ERR)
        InvalidateRect(s.list, &r, FALSE);
    s.caretOutlined = selected > 1 ? caret : -1;
}

void layoutManageDialog(ManageWindowState& s)
{
    RECT client;
    GetClientRect(s.window, &client);
    const int w = client.right;
    const int h = client.bottom;
    // The split is clamped to the current width and stored back, so placeViewTabs later reads a
    // valid value.
    g_manageDialogSettings.splitPercent = clampSplitPercent(w, g_manageDialogSettings.splitPercent);
    const ManageLayout l = computeManageLayout(w, h, g_manageDialogSettings.splitPercent);

    moveControl(s, IDC_MANAGE_SEARCH, l.search);
    const RECT toggles[] = {l.matchCase, l.wholeWord, l.regex};
    for (size_t i = 0; i < std::size(kSearchToggles); ++i) {
        RECT r = toggles[i];
        // Layout rectangles are in dialog coordinates; the toggles are children of the box, so
        // each rectangle is mapped into the box's client coordinates.
        MapWindowPoints(s.window, s.search, reinterpret_cast<POINT*>(&r), 2);
        HWND toggle = searchToggleWindow(s, kSearchToggles[i].id);
        MoveWindow(toggle, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        InvalidateRect(toggle, nullptr, TRUE);
    }
    struct FilterPlace
    {
        int id;
        int x;
        int width;
    };
    constexpr FilterPlace kFilters[] = {{IDC_MANAGE_SHOW_TEXT, 47, 56},
                                        {IDC_MANAGE_SHOW_IMAGES, 109, 64},
                                        {IDC_MANAGE_SHOW_FILES, 177, 52},
                                        {IDC_MANAGE_SHOW_OTHER, 233, 60}};
    for (const FilterPlace& filter : kFilters)
        MoveWindow(GetDlgItem(s.window, filter.id), filter.x, 35, filter.width, 18, TRUE);

    moveControl(s, IDC_MANAGE_LIST, l.list);
    moveControl(s, IDC_MANAGE_SPLITTER, l.splitter);
    moveControl(s, IDC_MANAGE_VIEW_TABS, l.viewTabs);
    // The tab control goes to the bottom of the Z order so sibling controls overlapping its area
    // are drawn above it.
    SetWindowPos(GetDlgItem(s.window, IDC_MANAGE_VIEW_TABS), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    RECT view = l.view;
    // The view is inset 2 pixels on the left, right and bottom, and clamped so it never inverts.
    view.left += 2;
    view.right = std::max(view.right - 2, view.left);
    view.bottom = std::max(view.bottom - 2, view.top);
    moveControl(s, IDC_MANAGE_VIEW, view);
    const int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int scrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    // The scroll bars run along the view's right and bottom edges inside it, and the full-view
    // button is a 16-pixel square at its top-right corner.
    moveControl(s, IDC_MANAGE_VIEW_VSCROLL, RECT{view.right - scrollWidth, view.top, view.right, view.bottom});
    moveControl(s, IDC_MANAGE_VIEW_HSCROLL, RECT{view.left, view.bottom - scrollHeight, view.right, view.bottom});
    moveControl(s, IDC_MANAGE_FULL_VIEW, RECT{view.right - 16, view.top, view.right, view.top + 16});

    moveControl(s, IDC_MANAGE_FACETS, l.facets);
    const RECT& row = l.facetButtons;
    // Each facet button is half the row minus 6, clamped to between 1 and 60. A 200-wide row gives
    // 97, then 60: Extract spans right-126 to right-66 and Remove spans right-60 to right.
    const int buttonWidth = std::clamp(static_cast<int>((row.right - row.left - 6) / 2), 1, 60);
    moveControl(s, IDC_MANAGE_EXTRACT,
                RECT{row.right - 2 * buttonWidth - 6, row.top, row.right - buttonWidth - 6, row.bottom});
    moveControl(s, IDC_MANAGE_REMOVE, RECT{row.right - buttonWidth, row.top, row.right, row.bottom});

    moveControl(s, IDC_MANAGE_DETAILS_FRAME, l.detailsFrame);
    RECT details = l.detailsFrame;
    // The details text sits 4 pixels inside its frame, clamped so it never inverts.
    InflateRect(&details, -4, -4);
    details.right = std::max(details.right, details.left);
    details.bottom = std::max(details.bottom, details.top);
    moveControl(s, IDC_MANAGE_DETAILS, details);

    moveControl(s, IDC_MANAGE_SEARCH_LABEL, l.searchLabel);
    moveControl(s, IDC_MANAGE_SHOW_LABEL, l.showLabel);
    moveControl(s, IDC_MANAGE_FILTER_RULE, l.filterRule);
    moveControl(s, IDC_MANAGE_HISTORY_LABEL, l.historyLabel);
    moveControl(s, IDC_MANAGE_FACETS_LABEL, l.facetsLabel);
    moveControl(s, IDC_MANAGE_DETAILS_LABEL, l.detailsLabel);
    moveControl(s, IDC_MANAGE_BUTTON_RULE, l.buttonRule);

    const RECT& buttons = l.buttons;
    constexpr int kButtonWidth = 66;
    // Edit, Delete and More are 66 wide, at 0, 72 and 144 from the left of the button row; OK sits
    // at its right end.
    const int offsets[] = {0, 72, 144};
    const int ids[] = {IDC_MANAGE_EDIT, IDC_MANAGE_DELETE, IDC_MANAGE_MORE};
    for (size_t i = 0; i < std::size(ids); ++i) {
        const int left = buttons.left + offsets[i];
        moveControl(s, ids[i], RECT{left, buttons.top, left + kButtonWidth, buttons.bottom});
    }
    moveControl(s, IDOK, RECT{buttons.right - kButtonWidth, buttons.top, buttons.right, buttons.bottom});

    // The window and the moved controls are invalidated so nothing is left drawn at its old place;
    // the view column adjusts last.
    InvalidateRect(s.window, nullptr, TRUE);
    constexpr int kRepainted[] = {IDC_MANAGE_VIEW,          IDC_MANAGE_SPLITTER,       IDC_MANAGE_FULL_VIEW,
                                  IDC_MANAGE_FACETS,        IDC_MANAGE_EXTRACT,        IDC_MANAGE_REMOVE,
                                  IDC_MANAGE_DETAILS,       IDC_MANAGE_DETAILS_FRAME,  IDC_MANAGE_EDIT,
                                  IDC_MANAGE_DELETE,        IDC_MANAGE_MORE,           IDOK,
                                  IDC_MANAGE_FILTER_RULE,   IDC_MANAGE_BUTTON_RULE,    IDC_MANAGE_HISTORY_LABEL,
                                  IDC_MANAGE_FACETS_LABEL,  IDC_MANAGE_DETAILS_LABEL};
    for (int id : kRepainted)
        InvalidateRect(GetDlgItem(s.window, id), nullptr, TRUE);
    manageViewColumn().afterLayout(s.window);
}

void placeViewTabs(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    // Recomputes the layout from the current client size and the stored split, which
    // layoutManageDialog keeps clamped, and moves only the tab control.
    const RECT r = computeManageLayout(client.right, client.bottom, g_manageDialogSettings.splitPercent).viewTabs;
    MoveWindow(GetDlgItem(window, IDC_MANAGE_VIEW_TABS), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void installManageWindow()
{
    // Makes this dialog the host that opens the Search & Manage window.
    setManageWindowHost(&g_dialogHost);
}
