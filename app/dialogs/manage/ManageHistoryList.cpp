/*
 * Drives the history list box of the manage dialog: it fills the list from a snapshot of the
 * monitor's entries, keeps selection across refills, and replaces the list's own mouse and key
 * handling through a subclass. Each row's item data holds its history index, which every lookup
 * between rows and entries goes through. fillHistoryList resets the state and snapshots the
 * history, then either queues the type-filtered indices itself or starts a quick search.
 * continueFill adds queued rows in timed slices and posts kManageFillContinue while rows remain.
 * quickPassComplete ends the fill, restores the scroll position and pending reselection, and
 * starts the background search. Drag reordering works on a second snapshot taken when the drag
 * starts and is refused if the history changed meanwhile.
 */
#include "base/string/EncodedStr.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/HistoryItemLabel.h"
#include "clipui/ManageDialogSettings.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageLayout.h"
#include "dialogs/manage/ManageViewColumn.h"
#include "dialogs/manage/ManageWindowState.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/view/ResidentViewState.h"
#include "wnd/view/SelectionMove.h"

#include <algorithm>

namespace {

// The drag cursor: OLE's own "move" cursor, else the arrow.
HCURSOR dragCursor()
{
    // A function-local static is initialised once, on the first call, so the module lookup and
    // cursor load happen a single time and every drag reuses the handle.
    static HCURSOR cursor = [] {
        HMODULE ole = GetModuleHandleW(L"ole32.dll");
        if (ole == nullptr)
            ole = LoadLibraryW(L"ole32.dll");
        // If the module or its cursor cannot be had, the standard arrow is used instead, so the
        // result is never null.
        HCURSOR loaded = ole != nullptr ? LoadCursorW(ole, MAKEINTRESOURCEW(2)) : nullptr;
        return loaded != nullptr ? loaded : LoadCursorW(nullptr, IDC_ARROW);
    }();
    return cursor;
}

// Queued 0x800 notices are older than the list a refill builds.
void dropQueuedHistoryNotices(HWND window)
{
    MSG msg;
    // The filter limits removal to this window and to the single message kManageHistoryChanged,
    // and the loop discards every such notice already queued.
    while (PeekMessageW(&msg, window, kManageHistoryChanged, kManageHistoryChanged, PM_REMOVE)) {
    }
}

// Keeps at most one kManageFillContinue outstanding. The flag is set only when the post succeeds,
// so a failed post lets the next call try again.
void postContinue(ManageWindowState& s)
{
    if (s.continuePosted)
        return;
    s.continuePosted = PostMessageW(s.window, kManageFillContinue, 0, 0) != FALSE;
}

// True only when the live monitor still holds, at this index, the same object the snapshot took.
// Rows are therefore not added for history that changed after the snapshot. A null monitor, an
// out-of-range index or a null snapshot slot all give false.
bool entryStillAt(ManageWindowState& s, int index)
{
    ClipboardMonitor* monitor = manageMonitor();
    if (monitor == nullptr || index < 0 || static_cast<size_t>(index) >= s.snapshot.entries.size())
        return false;
    ClipboardEntry* entry = s.snapshot.entries[static_cast<size_t>(index)].get();
    return entry != nullptr && monitor->entryAt(index) == entry;
}

// Adds the row of the history index; notes it when it is the remembered
// current entry.
void addRow(ManageWindowState& s, int index, const String& label)
{
    const EncodedStr wide(label.getValueSafe());
    // A failed add returns LB_ERR, which is negative, so setHistoryRowIndex rejects it and nothing
    // further happens.
    const int row = static_cast<int>(SendMessageW(s.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.wideOrDefault(L""))));
    if (!setHistoryRowIndex(s, row, index))
        return;
    // The entry that was current before the refill is selected as soon as its row appears, and the
    // pointer is cleared so that only that first match is selected.
    if (s.rememberedEntry != nullptr && s.snapshot.entries[static_cast<size_t>(index)].get() == s.rememberedEntry) {
        selectSingleRow(s.list, row);
        s.rememberedEntry = nullptr;
    }
}

// Clears the whole selection, then selects the row of each saved entry by its current history
// index. Entries that left the history or are filtered out have no row and are skipped. The first
// row found also becomes the caret and the anchor.
void applyReselect(ManageWindowState& s)
{
    if (!s.reselectPending)
        return;
    s.reselectPending = false;
    ClipboardMonitor* monitor = manageMonitor();
    SendMessageW(s.list, LB_SETSEL, FALSE, -1);
    bool first = true;
    for (const std::shared_ptr<ClipboardEntry>& entry : s.reselect) {
        const int index = monitor != nullptr ? monitor->indexOfEntry(entry.get()) : -1;
        const int row = rowOfHistoryIndex(s.list, index);
        if (row < 0)
            continue;
        SendMessageW(s.list, LB_SETSEL, TRUE, row);
        if (first) {
            SendMessageW(s.list, LB_SETCARETINDEX, row, FALSE);
            SendMessageW(s.list, LB_SETANCHORINDEX, row, 0);
            first = false;
        }
    }
    s.reselect.clear();
    onManageSelectionChanged(s);
}

// The stale-row repair of one row per view position.
void repairVisibleRow(ManageWindowState& s)
{
    // A view position is identified by its top row, that row's item data, the row count and the
    // client height. When any of these differs from the memo, repairDone is reset. Each view
    // position then repairs at most the first visible row whose entry needsCacheRepair.
    ClipboardMonitor* monitor = manageMonitor();
    const int count = static_cast<int>(SendMessageW(s.list, LB_GETCOUNT, 0, 0));
    const int top = static_cast<int>(SendMessageW(s.list, LB_GETTOPINDEX, 0, 0));
    // Nothing is repaired while a fill is still adding rows.
    if (monitor == nullptr || count <= 0 || top < 0 || s.filling)
        return;
    RECT client;
    GetClientRect(s.list, &client);
    const LRESULT data = SendMessageW(s.list, LB_GETITEMDATA, top, 0);
    if (top != s.repairTop || data != s.repairData || count != s.repairCount || client.bottom != s.repairHeight) {
        s.repairTop = top;
        s.repairData = data;
        s.repairCount = count;
        s.repairHeight = client.bottom;
        s.repairDone = false;
    }
    if (s.repairDone)
        return;
    // The scan ends at the first row whose rectangle starts at or below the client bottom, so only
    // visible rows are checked.
    for (int row = top; row < count; ++row) {
        RECT r;
        if (SendMessageW(s.list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r)) == LB_ERR || r.top >= client.bottom)
            break;
        const int index = historyIndexOfRow(s.list, row);
        ClipboardEntry* entry = index >= 0 && index < monitor->entryCount() ? monitor->entryAt(index) : nullptr;
        if (entry == nullptr || !entry->needsCacheRepair())
            continue;
        s.repairDone = true;
        entry->repairCache();
        String label;
        if (entry->viewState)
            label = entry->viewState->displayLine;
        label.cat(entryViewStatusSuffix(entry));
        // Selection, caret and anchor are read first, because inserting and deleting rows shifts
        // them.
        const bool wasSelected = SendMessageW(s.list, LB_GETSEL, row, 0) > 0;
        const LRESULT caret = SendMessageW(s.list, LB_GETCARETINDEX, 0, 0);
        const LRESULT anchor = SendMessageW(s.list, LB_GETANCHORINDEX, 0, 0);
        SendMessageW(s.list, WM_SETREDRAW, FALSE, 0);
        const EncodedStr wide(label.getValueSafe());
        // The row is replaced by inserting the new label and then deleting the old one. For
        // example, an insert at row 4 returns 4 and pushes the old row to 5, which is the row
        // deleted.
        const int inserted =
            static_cast<int>(SendMessageW(s.list, LB_INSERTSTRING, row, reinterpret_cast<LPARAM>(wide.wideOrDefault(L""))));
        bool replaced = false;
        // If the item data cannot be set, setHistoryRowIndex already removed the new row. If the
        // old row cannot be deleted, the new one is removed, so each index keeps a single row.
        if (setHistoryRowIndex(s, inserted, index)) {
            if (SendMessageW(s.list, LB_DELETESTRING, inserted <= row ? row + 1 : row, 0) != LB_ERR)
                replaced = true;
            else
                SendMessageW(s.list, LB_DELETESTRING, inserted, 0);
        }
        if (replaced) {
            if (wasSelected)
                SendMessageW(s.list, LB_SETSEL, TRUE, inserted);
            SendMessageW(s.list, LB_SETCARETINDEX, caret, FALSE);
            SendMessageW(s.list, LB_SETANCHORINDEX, anchor, 0);
            // The top index is restored so the replacement does not scroll the view.
            SendMessageW(s.list, LB_SETTOPINDEX, top, 0);
        }
        SendMessageW(s.list, WM_SETREDRAW, TRUE, 0);
        // What the memo saw is what the repair left.
        s.repairData = SendMessageW(s.list, LB_GETITEMDATA, top, 0);
        return;
    }
}

// Draws a one-pixel dotted rectangle around the caret row after the base paint, and only when more
// than one row is selected. The colour is the highlight text colour on a selected caret row and
// the window text colour otherwise.
void paintCaretOutline(ManageWindowState& s)
{
    if (SendMessageW(s.list, LB_GETSELCOUNT, 0, 0) <= 1)
        return;
    const int caret = static_cast<int>(SendMessageW(s.list, LB_GETCARETINDEX, 0, 0));
    RECT r;
    if (caret < 0 || SendMessageW(s.list, LB_GETITEMRECT, caret, reinterpret_cast<LPARAM>(&r)) == LB_ERR)
        return;
    HDC dc = GetDC(s.list);
    LOGBRUSH brush{BS_SOLID, GetSysColor(SendMessageW(s.list, LB_GETSEL, caret, 0) > 0 ? COLOR_HIGHLIGHTTEXT
                                                                                       : COLOR_WINDOWTEXT),
                   0};
    // A cosmetic pen with PS_ALTERNATE sets every other pixel, which gives the dotted outline.
    HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(s.list, dc);
}

// A nonzero high word from LB_ITEMFROMPOINT means the point is outside the client area. The
// rectangle test also rejects points below the last row, for which the nearest row would be
// reported, so empty space gives -1.
int rowAtPoint(HWND list, POINT point)
{
    const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    if (HIWORD(hit) != 0)
        return -1;
    const int row = LOWORD(hit);
    RECT r;
    if (SendMessageW(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r)) == LB_ERR)
        return -1;
    return point.y >= r.top && point.y < r.bottom ? row : -1;
}

// Returns an insertion index from 0 to count. An empty list gives 0 and a point below the last row
// gives count. Otherwise the lower half of a row means after it. For example, with row 3 spanning
// y 48..64 the midpoint is 56, so y 60 gives 4 and y 50 gives 3.
int dropIndexAtPoint(HWND list, POINT point)
{
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    if (count <= 0)
        return 0;
    RECT last;
    SendMessageW(list, LB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last));
    if (point.y >= last.bottom)
        return count;
    int row = static_cast<short>(LOWORD(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y))));
    row = std::clamp(row, 0, count - 1);
    RECT r;
    SendMessageW(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    // The clamp keeps a negative or oversized hit result inside the existing rows.
    return point.y >= (r.top + r.bottom) / 2 ? row + 1 : row;
}

// The line is drawn with R2_NOT, which inverts pixels, so drawing the same line a second time
// erases it. A negative k draws nothing. An index below count is drawn at that row's top, count is
// drawn at the last row's bottom, and an empty list is drawn at the client top.
void drawDropLine(HWND list, int k)
{
    if (k < 0)
        return;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    RECT client;
    GetClientRect(list, &client);
    int y = client.top;
    RECT r;
    if (count > 0 && k < count) {
        SendMessageW(list, LB_GETITEMRECT, std::max(k, 0), reinterpret_cast<LPARAM>(&r));
        y = r.top;
    } else if (count > 0) {
        SendMessageW(list, LB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&r));
        y = r.bottom - 1;
    }
    HDC dc = GetDC(list);
    const int oldMix = SetROP2(dc, R2_NOT);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, client.left, y, nullptr);
    LineTo(dc, client.right, y);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetROP2(dc, oldMix);
    ReleaseDC(list, dc);
}

// An equal index returns early, because redrawing would erase the marker. Otherwise the old line
// is inverted back away and the new one is drawn.
void moveDropMarker(ManageWindowState& s, int k)
{
    if (k == s.dropMarker)
        return;
    drawDropLine(s.list, s.dropMarker);
    s.dropMarker = k;
    drawDropLine(s.list, k);
}

// Reads every row's current selection and computes the new one with computeClickSelection.
// LB_SETSEL is sent only for rows that change. The caret moves to the clicked row, and the anchor
// is set only when one results.
void applyClickSelection(ManageWindowState& s, int clicked, bool ctrl, bool shift)
{
    const int count = static_cast<int>(SendMessageW(s.list, LB_GETCOUNT, 0, 0));
    std::vector<bool> current(static_cast<size_t>(std::max(count, 0)));
    for (int row = 0; row < count; ++row)
        current[static_cast<size_t>(row)] = SendMessageW(s.list, LB_GETSEL, row, 0) > 0;
    const int anchor = static_cast<int>(SendMessageW(s.list, LB_GETANCHORINDEX, 0, 0));
    const int caret = static_cast<int>(SendMessageW(s.list, LB_GETCARETINDEX, 0, 0));
    const ClickSelection next = computeClickSelection(count, current, anchor, caret, clicked, ctrl, shift);
    for (int row = 0; row < count; ++row) {
        if (next.selected[static_cast<size_t>(row)] != current[static_cast<size_t>(row)])
            SendMessageW(s.list, LB_SETSEL, next.selected[static_cast<size_t>(row)] ? TRUE : FALSE, row);
    }
    SendMessageW(s.list, LB_SETCARETINDEX, clicked, FALSE);
    if (next.anchor >= 0)
        SendMessageW(s.list, LB_SETANCHORINDEX, next.anchor, 0);
}

// Drags are only allowed on an unfiltered, finished list, so row numbers equal history indices
// here. That lets row r's selection stand for snapshot[r]. Any change in the history's length or
// in the entry at any position since the drag began aborts the reorder.
void dropReorder(ManageWindowState& s, std::vector<std::shared_ptr<ClipboardEntry>> snapshot, int target)
{
    ClipboardMonitor* monitor = manageMonitor();
    const int n = static_cast<int>(snapshot.size());
    bool unchanged = monitor != nullptr && n > 0 && monitor->entryCount() == n;
    for (int i = 0; unchanged && i < n; ++i)
        unchanged = monitor->entryAt(i) == snapshot[static_cast<size_t>(i)].get();
    if (!unchanged) {
        onManageSelectionChanged(s);
        return;
    }
    std::vector<bool> selected(static_cast<size_t>(n));
    bool any = false;
    for (int row = 0; row < n; ++row) {
        selected[static_cast<size_t>(row)] = SendMessageW(s.list, LB_GETSEL, row, 0) > 0;
        any = any || selected[static_cast<size_t>(row)];
    }
    bool changed = false;
    // With no row selected the order stays empty and changed stays false, so nothing is moved.
    const std::vector<int> order = any ? computeMoveOrder(n, selected, target, &changed) : std::vector<int>();
    if (!changed) {
        onManageSelectionChanged(s);
        return;
    }
    std::vector<std::shared_ptr<ClipboardEntry>> placed;
    std::vector<std::shared_ptr<ClipboardEntry>> moved;
    // order gives, for each new position j, the snapshot index placed there. moved collects the
    // selected entries in their new order, so they can be selected again after the refill.
    for (int j = 0; j < n; ++j) {
        const size_t from = static_cast<size_t>(order[static_cast<size_t>(j)]);
        placed.push_back(snapshot[from]);
        if (selected[from])
            moved.push_back(snapshot[from]);
    }
    placeEntriesInOrder(placed);
    monitor->saveHistory(false);
    reselectEntries(s, std::move(moved));
}

// Without a dialog state the default procedure handles everything. Messages not handled below go
// to the list's original procedure saved by installListSubclass.
LRESULT CALLBACK manageListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    ManageWindowState* s = manageState();
    if (s == nullptr)
        return DefWindowProcW(list, message, wParam, lParam);
    const WNDPROC base = s->listProc;
    // The coordinates are cast to signed short so that points left of or above the client area,
    // seen while the mouse is captured, stay negative.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    // A stale row is repaired before the base paint so the new label is painted, and the caret
    // outline goes on top afterwards.
    case WM_PAINT: {
        repairVisibleRow(*s);
        const LRESULT result = CallWindowProcW(base, list, message, wParam, lParam);
        paintCaretOutline(*s);
        return result;
    }
    // The base procedure never sees the press, so the selection does not change until the button
    // is released. That allows an existing multi-row selection to be dragged. Capture is taken
    // only when a row was hit.
    case WM_LBUTTONDOWN: {
        SetFocus(list);
        const int row = rowAtPoint(list, point);
        if (row >= 0)
            s->pendingSelection = -1;
        s->pressedRow = row;
        s->pressCtrl = GetKeyState(VK_CONTROL) < 0;
        s->pressShift = GetKeyState(VK_SHIFT) < 0;
        s->pressPoint = point;
        // Rows of a filtered or unfinished list are not the history's order.
        s->dragAllowed = !filterIsActive(*s) && !s->filling;
        s->pressed = row >= 0;
        s->dragging = false;
        if (row >= 0)
            SetCapture(list);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->dragging) {
            SetCursor(dragCursor());
            moveDropMarker(*s, dropIndexAtPoint(list, point));
            return 0;
        }
        // A drag starts once the pointer leaves the system drag rectangle around the press point.
        // A pressed row that is not selected becomes the only selection first, and the view column
        // follows it.
        if (s->pressed && s->dragAllowed &&
            (std::abs(point.x - s->pressPoint.x) > GetSystemMetrics(SM_CXDRAG) ||
             std::abs(point.y - s->pressPoint.y) > GetSystemMetrics(SM_CYDRAG))) {
            s->dragging = true;
            if (SendMessageW(list, LB_GETSEL, s->pressedRow, 0) <= 0) {
                selectSingleRow(list, s->pressedRow);
                SendMessageW(list, LB_SETANCHORINDEX, s->pressedRow, 0);
                manageViewColumn().refreshViewForCurrentEntry(s->window, currentManageEntry(*s));
            }
            s->dragSnapshot.clear();
            if (ClipboardMonitor* monitor = manageMonitor()) {
                for (int i = 0; i < monitor->entryCount(); ++i)
                    s->dragSnapshot.push_back(monitor->findEntryRef(monitor->entryAt(i)));
            }
            SetCursor(dragCursor());
            // Pending painting is finished before the inverted marker is drawn, so a later paint
            // does not overwrite half of it and spoil the next erase.
            UpdateWindow(list);
            moveDropMarker(*s, dropIndexAtPoint(list, point));
            return 0;
        }
        return CallWindowProcW(base, list, message, wParam, lParam);
    case WM_LBUTTONUP:
        // dragging and pressed are cleared before capture is released, so the resulting
        // WM_CAPTURECHANGED does not cancel anything.
        if (s->dragging) {
            const int target = dropIndexAtPoint(list, point);
            std::vector<std::shared_ptr<ClipboardEntry>> snapshot = std::move(s->dragSnapshot);
            s->dragSnapshot.clear();
            s->dragging = false;
            s->pressed = false;
            moveDropMarker(*s, -1);
            if (GetCapture() == list)
                ReleaseCapture();
            dropReorder(*s, std::move(snapshot), target);
            return 0;
        }
        // A press without a drag applies the click selection on release, using the modifier keys
        // recorded at the press.
        if (s->pressed) {
            s->pressed = false;
            if (GetCapture() == list)
                ReleaseCapture();
            if (s->pressedRow >= 0)
                applyClickSelection(*s, s->pressedRow, s->pressCtrl, s->pressShift);
            onManageSelectionChanged(*s);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        cancelListDrag(*s);
        if (rowAtPoint(list, point) >= 0) {
            selectSingleRow(list, rowAtPoint(list, point));
            setCurrentAndClose(*s);
        }
        return 0;
    // Losing capture in the middle of a press or drag cancels it and erases the marker.
    case WM_CAPTURECHANGED:
        if (s->dragging || s->pressed)
            cancelListDrag(*s);
        return CallWindowProcW(base, list, message, wParam, lParam);
    case WM_SETCURSOR:
        if (s->dragging) {
            SetCursor(dragCursor());
            return TRUE;
        }
        return CallWindowProcW(base, list, message, wParam, lParam);
    // In Manage mode the list claims the Enter key, so the WM_KEYDOWN below receives it rather
    // than the dialog's default button.
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcW(base, list, message, wParam, lParam);
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (s->mode == ManageMode::Manage && msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN && s->mode == ManageMode::Manage) {
            setCurrentAndClose(*s);
            return 0;
        }
        // The selected entries are deleted first, then the key still goes to the base procedure.
        if (wParam == VK_DELETE) {
            deleteSelectedEntries(*s);
            return CallWindowProcW(base, list, message, wParam, lParam);
        }
        if (GetKeyState(VK_CONTROL) < 0 && wParam == 'F') {
            SetFocus(s->search);
            return 0;
        }
        // Ctrl+A selects every row, using -1 as the whole-list target, and drops any pending
        // selection.
        if (GetKeyState(VK_CONTROL) < 0 && wParam == 'A') {
            s->pendingSelection = -1;
            SendMessageW(list, LB_SETSEL, TRUE, -1);
            onManageSelectionChanged(*s);
            return 0;
        }
        return CallWindowProcW(base, list, message, wParam, lParam);
    default:
        return CallWindowProcW(base, list, message, wParam, lParam);
    }
}

}

// The resident view state's flag decides when the entry has one; otherwise the size of winnerBytes
// decides.
bool isLargeEntry(ClipboardEntry* entry)
{
    const std::shared_ptr<ResidentViewState> view = entry->viewState;
    return view ? view->large : entry->winnerBytes > kLargePayloadBytes;
}

// A large entry shows only its view's display line, which is empty when there is no view. Other
// entries are labelled from their text. The status suffix is always appended.
String historyRowLabel(ClipboardEntry* entry, bool large)
{
    String label;
    const std::shared_ptr<ResidentViewState> view = entry->viewState;
    if (large) {
        if (view)
            label = view->displayLine;
    } else {
        appendTextLabel(entry->viewText().getValueSafe(), label, false);
    }
    label.cat(entryViewStatusSuffix(entry));
    return label;
}

// Type codes map to typeShown slots 0..2, and every other type uses slot 3. The slots are read
// from the check boxes at each fill.
bool typeFilterChecked(const ManageWindowState& s, ClipboardEntry* entry)
{
    switch (entry->typeCode()) {
    case TextEntryType:
        return s.typeShown[0];
    case BitmapEntryType:
        return s.typeShown[1];
    case FileListEntryType:
        return s.typeShown[2];
    default:
        return s.typeShown[3];
    }
}

// A filter is active when there is any search text or any type box is unchecked. The loop relies
// on the box IDs from IDC_MANAGE_SHOW_TEXT to IDC_MANAGE_SHOW_OTHER being consecutive.
bool filterIsActive(ManageWindowState& s)
{
    if (GetWindowTextLengthW(s.search) > 0)
        return true;
    for (int id = IDC_MANAGE_SHOW_TEXT; id <= IDC_MANAGE_SHOW_OTHER; ++id) {
        if (IsDlgButtonChecked(s.window, id) != BST_CHECKED)
            return true;
    }
    return false;
}

// Stores the history index as the row's item data. If that fails the row is deleted, so no row is
// left without an index. An in-range index is also marked in matched.
bool setHistoryRowIndex(ManageWindowState& s, int row, int index)
{
    if (row < 0)
        return false;
    if (SendMessageW(s.list, LB_SETITEMDATA, row, index) == LB_ERR) {
        SendMessageW(s.list, LB_DELETESTRING, row, 0);
        return false;
    }
    if (index >= 0 && static_cast<size_t>(index) < s.matched.size())
        s.matched[static_cast<size_t>(index)] = 1;
    return true;
}

int historyIndexOfRow(HWND list, int row)
{
    if (row < 0)
        return -1;
    const LRESULT data = SendMessageW(list, LB_GETITEMDATA, row, 0);
    return data == LB_ERR ? -1 : static_cast<int>(data);
}

// A linear scan over every row, so each lookup costs the row count.
int rowOfHistoryIndex(HWND list, int index)
{
    if (index < 0)
        return -1;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        if (historyIndexOfRow(list, row) == index)
            return row;
    }
    return -1;
}

// The caret is set without scrolling the row into view.
void selectSingleRow(HWND list, int row)
{
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    SendMessageW(list, LB_SETSEL, TRUE, row);
    SendMessageW(list, LB_SETCARETINDEX, row, FALSE);
}

// Returns false when no selection is pending or when it resolves to no row for the current row
// count.
bool applyPendingSelection(ManageWindowState& s, bool clampToLast)
{
    if (!isSelectionSet(s.pendingSelection))
        return false;
    const int count = static_cast<int>(SendMessageW(s.list, LB_GETCOUNT, 0, 0));
    const int row = resolveSelectionIndex(&s.pendingSelection, count, clampToLast);
    if (row < 0)
        return false;
    selectSingleRow(s.list, row);
    return true;
}

void setPendingSelection(ManageWindowState& s, int row)
{
    s.pendingSelection = row < 0 ? -1 : row;
}

// The refill runs first because it clears reselect. The entries are stored afterwards and applied
// now only if the fill finished at once; otherwise quickPassComplete applies them.
void reselectEntries(ManageWindowState& s, std::vector<std::shared_ptr<ClipboardEntry>> entries)
{
    fillHistoryList(s);
    s.reselect = std::move(entries);
    s.reselectPending = true;
    if (!s.filling)
        applyReselect(s);
}

// Erases any drop marker and ends both press and drag. Returns whether either was active.
bool endListPress(ManageWindowState& s)
{
    if (!s.pressed && !s.dragging)
        return false;
    moveDropMarker(s, -1);
    s.pressed = false;
    s.dragging = false;
    s.dragSnapshot.clear();
    if (GetCapture() == s.list)
        ReleaseCapture();
    return true;
}

void cancelListDrag(ManageWindowState& s)
{
    if (endListPress(s))
        onManageSelectionChanged(s);
}

// The previous procedure is stored in listProc, and every message manageListProc does not consume
// is forwarded to it.
void installListSubclass(ManageWindowState& s)
{
    s.listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(s.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(manageListProc)));
}

void fillHistoryList(ManageWindowState& s)
{
    // All pending selection, reselection, repair memo and running search state is reset before the
    // list is emptied.
    dropQueuedHistoryNotices(s.window);
    s.pendingSelection = -1;
    s.pendingClampAtEnd = false;
    s.reselectPending = false;
    s.reselect.clear();
    s.repairTop = -1;
    s.repairDone = false;
    stopManageSearch(s);

    ClipboardMonitor* monitor = manageMonitor();
    const int n = monitor != nullptr ? monitor->entryCount() : 0;
    s.matched.assign(static_cast<size_t>(n), 0);
    // The top row and the current entry are taken before LB_RESETCONTENT, so the position and the
    // selection can be restored afterwards.
    s.rememberedTop = static_cast<int>(SendMessageW(s.list, LB_GETTOPINDEX, 0, 0));
    s.rememberedEntry = currentManageEntry(s);

    SendMessageW(s.list, LB_RESETCONTENT, 0, 0);
    readSearchText(s, s.fillText);
    s.fillFlags = g_manageDialogSettings.searchFlags;
    for (int box = 0; box < 4; ++box)
        s.typeShown[box] = IsDlgButtonChecked(s.window, IDC_MANAGE_SHOW_TEXT + box) == BST_CHECKED;
    s.snapshot.entries.clear();
    for (int i = 0; i < n; ++i)
        s.snapshot.entries.push_back(monitor->findEntryRef(monitor->entryAt(i)));
    s.fillQueue.clear();
    s.fillNext = 0;
    s.filling = true;
    s.quickJobDone = false;
    // Without search text every type-filtered index is queued at once and the quick job counts as
    // done. With text, startQuickSearch takes over, and addSearchRows feeds the queue.
    if (s.fillText.isEmpty()) {
        for (int i = 0; i < n; ++i) {
            ClipboardEntry* entry = s.snapshot.entries[static_cast<size_t>(i)].get();
            if (entry != nullptr && typeFilterChecked(s, entry))
                s.fillQueue.push_back(i);
        }
        s.quickJobDone = true;
        continueFill(s);
    } else {
        startQuickSearch(s);
    }
}

// Each search key is taken as a history index and queued, then filling resumes.
void addSearchRows(ManageWindowState& s, const std::vector<uint64_t>& keys)
{
    for (uint64_t key : keys)
        s.fillQueue.push_back(static_cast<int>(key));
    continueFill(s);
}

// Adds rows until the queue empties or the slice of kManageFillSliceMs runs out, with redraw off
// during the batch. The unsigned tick difference stays correct across a GetTickCount wrap. A
// drained queue before the quick job is done waits for more addSearchRows.
void continueFill(ManageWindowState& s)
{
    if (!s.filling)
        return;
    const DWORD start = GetTickCount();
    SendMessageW(s.list, WM_SETREDRAW, FALSE, 0);
    while (s.fillNext < s.fillQueue.size()) {
        const int index = s.fillQueue[s.fillNext++];
        if (entryStillAt(s, index)) {
            ClipboardEntry* entry = s.snapshot.entries[static_cast<size_t>(index)].get();
            addRow(s, index, historyRowLabel(entry, isLargeEntry(entry)));
        }
        if (GetTickCount() - start >= kManageFillSliceMs)
            break;
    }
    SendMessageW(s.list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(s.list, nullptr, TRUE);
    // Unfinished work applies any pending selection to the rows already present and posts a
    // continuation.
    if (s.fillNext < s.fillQueue.size()) {
        applyPendingSelection(s, false);
        postContinue(s);
        return;
    }
    if (s.quickJobDone)
        quickPassComplete(s);
}

// Ends filling, restores the remembered top row, applies pending reselection, then starts the
// background search.
void quickPassComplete(ManageWindowState& s)
{
    s.filling = false;
    s.fillQueue.clear();
    s.fillNext = 0;
    if (s.rememberedEntry != nullptr)
        s.rememberedEntry = nullptr;
    SendMessageW(s.list, LB_SETTOPINDEX, s.rememberedTop, 0);
    applyReselect(s);
    startBackgroundSearch(s);
    // The pending selection is applied here only when no background search is running.
    if (!s.backgroundRunning && applyPendingSelection(s, s.pendingClampAtEnd))
        onManageSelectionChanged(s);
    // After a fill that asked for it, a selection change is reported only if the current entry or
    // the selected count differs from the values recorded before.
    if (s.compareAfterFill) {
        s.compareAfterFill = false;
        const int selected = static_cast<int>(SendMessageW(s.list, LB_GETSELCOUNT, 0, 0));
        if (currentManageEntry(s) != s.entryBefore || selected != s.selectedBefore)
            onManageSelectionChanged(s);
    }
}
