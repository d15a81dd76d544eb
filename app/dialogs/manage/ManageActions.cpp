/*
 * Carries out the Search & Manage window's entry commands on the history of the monitor that
 * manageMonitor returns: the context menu, setting the current entry, deleting, moving to top,
 * combining and editing. List rows map to history indexes through historyIndexOfRow. Entries are
 * held as shared_ptr from findEntryRef across dialogs and reorders, so an entry survives changes
 * made meanwhile. Most actions end by refilling or reselecting the list and calling
 * onManageSelectionChanged. g_menuDepth is raised around each popup menu and each edit prompt and
 * lowered again on every return path.
 */
#include "base/string/EncodedStr.h"
#include "clipboard/ClipboardFormatList.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/BoundClipboardUI.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/PluginMenuHost.h"
#include "clipui/PopupMenuParams.h"
#include "clipui/about/DonationPrompt.h"
#include "cliphost/facetmenu/FacetProviderMenu.h"
#include "cliphost/menus/PluginMenus.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageViewColumn.h"
#include "dialogs/manage/ManageWindowState.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/content/ContentRef.h"
#include "entries/view/ResidentViewState.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr char kQuibo[] = "Quibo";
// The facet menu's context: the Search & Manage window.
constexpr int kFacetMenuOriginManage = 1;

void trimWorkingSet()
{
    // Passing -1 for both sizes asks Windows to trim the process's working set, which is done
    // after edits and deletes.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

uint32_t enabledIf(bool enabled)
{
    // No flags means enabled; otherwise the item is greyed.
    return enabled ? 0u : static_cast<uint32_t>(kMenuItemGrayed);
}

// Where each listed entry sits, kept up to date while entries move, so that
// a move of many entries finds each in one look-up.
class EntryPositions
{
public:
    // Indexes the whole history once. They stay right only while every reorder goes through move.
    explicit EntryPositions(ClipboardMonitor& monitor) : m_monitor(monitor)
    {
        for (int i = 0; i < monitor.entryCount(); ++i)
            m_index[monitor.entryAt(i)] = i;
    }
    int indexOf(const ClipboardEntry* entry) const
    {
        const auto found = m_index.find(entry);
        // -1 means the entry is not in the history.
        return found != m_index.end() ? found->second : -1;
    }
    void move(int from, int to)
    {
        m_monitor.moveEntry(from, to);
        // Only entries between from and to can shift, so only that span is re-read; for example, a
        // move from 5 to 1 rewrites positions 1 through 5.
        for (int k = std::min(from, to); k <= std::max(from, to); ++k)
            m_index[m_monitor.entryAt(k)] = k;
    }

private:
    ClipboardMonitor& m_monitor;
    std::unordered_map<const ClipboardEntry*, int> m_index;
};

// Rows come in the list's order, and reverse flips them. Rows whose index falls outside the
// history are skipped, so the result can hold fewer entries than were selected.
std::vector<std::shared_ptr<ClipboardEntry>> selectedEntries(ManageWindowState& s, bool reverse)
{
    std::vector<std::shared_ptr<ClipboardEntry>> entries;
    ClipboardMonitor* monitor = manageMonitor();
    if (monitor == nullptr)
        return entries;
    std::vector<int> rows = selectedRows(s.list);
    if (reverse)
        std::reverse(rows.begin(), rows.end());
    for (int row : rows) {
        const int index = historyIndexOfRow(s.list, row);
        if (index >= 0 && index < monitor->entryCount())
            entries.push_back(monitor->findEntryRef(monitor->entryAt(index)));
    }
    return entries;
}

bool textOfEntry(ClipboardEntry* entry, String& out)
{
    ContentResult content;
    entry->getContent(content, makeContentRequest(ContentPurpose::UserAction, ContentSurface::ManageWindow));
    const char* text = content.ref.text();
    // Both an OK status and a non-null text are required; an empty text still succeeds.
    if (content.status != ContentOk || text == nullptr)
        return false;
    out = text;
    return true;
}

bool combinedText(const std::vector<std::shared_ptr<ClipboardEntry>>& entries, const char* separator, String& out)
{
    out = "";
    bool first = true;
    for (const std::shared_ptr<ClipboardEntry>& entry : entries) {
        String text;
        // Any failure empties out, so the caller never gets a partly joined text.
        if (!textOfEntry(entry.get(), text)) {
            out = "";
            return false;
        }
        // The separator goes only between texts. For example, "a", "b" and "c" with ", " give "a,
        // b, c", and an empty separator just concatenates them.
        if (!first && separator[0] != '\0')
            out.cat(separator);
        out.cat(text.getValueSafe());
        first = false;
    }
    return true;
}

// Indexed by g_combineOptions.separator for 0 to 3; index 4 means the unescaped custom text.
const char* const kSeparators[] = {"\r\n", ", ", "\t", " "};
constexpr int kCustomSeparator = 4;

bool editEntry(ManageWindowState& s, ClipboardEntry* entry)
{
    if (entry->typeCode() != TextEntryType) {
        showMessageBox(nullptr, "Can only edit text clipboards", kQuibo, MB_OK);
        return false;
    }
    ClipboardMonitor* monitor = manageMonitor();
    // Keeps the entry alive while the prompt and the edit dialog run.
    const std::shared_ptr<ClipboardEntry> held = monitor->findEntryRef(entry);
    ++g_menuDepth;
    const std::shared_ptr<ResidentViewState> view = entry->viewState;
    // Without a view state the entry counts as having no formats, so no warning is shown.
    const int formats = view ? static_cast<int>(view->formatNames.size()) : 0;
    if (formats > 1) {
        const int others = formats - 1;
        // For example, 3 formats give others 2, so the prompt reads "2 other formats" and
        // "discards them".
        const String question = StringPrintf("This clip also holds %d other format%s (e.g. HTML, RTF).\nEditing the "
                                             "text keeps only the plain text and discards %s.\n\nContinue?",
                                             others, others == 1 ? "" : "s", others == 1 ? "it" : "them");
        if (showMessageBox(s.window, question.getValue(), "Quibo - Edit", MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
            --g_menuDepth;
            return false;
        }
    }
    String text;
    bool edited = false;
    if (!textOfEntry(entry, text)) {
        showMessageBox(s.window, "This clipboard payload is unavailable and cannot be edited.", kQuibo,
                       MB_ICONEXCLAMATION);
    } else if (runEditEntryDialog(s.window, text)) {
        entry->setTextFromEdit(text.getValueSafe());
        // The loaded content is dropped, so the view column shows the new text.
        manageViewColumn().dropLoadedContent(entry);
        // Only an entry at the head of the history is restored again after the edit; others are
        // only saved.
        if (monitor->indexOfEntry(entry) == 0)
            monitor->restoreEntry(0, false);
        monitor->saveHistory(false);
        edited = true;
    }
    --g_menuDepth;
    return edited;
}

}

std::vector<int> selectedRows(HWND list)
{
    // A negative count, such as LB_ERR from a single-selection list, gives an empty vector.
    const int count = static_cast<int>(SendMessageW(list, LB_GETSELCOUNT, 0, 0));
    std::vector<int> rows(static_cast<size_t>(std::max(count, 0)));
    if (count > 0)
        SendMessageW(list, LB_GETSELITEMS, count, reinterpret_cast<LPARAM>(rows.data()));
    return rows;
}

void placeEntriesInOrder(const std::vector<std::shared_ptr<ClipboardEntry>>& order)
{
    ClipboardMonitor* monitor = manageMonitor();
    if (monitor == nullptr)
        return;
    EntryPositions positions(*monitor);
    // Entry j of the order is moved to index j, so after the loop the given entries sit at the top
    // in the given order. Entries no longer listed are skipped.
    for (size_t j = 0; j < order.size(); ++j) {
        const int i = positions.indexOf(order[j].get());
        if (i >= 0 && i != static_cast<int>(j))
            positions.move(i, static_cast<int>(j));
    }
}

// Decides what to do with the clipboard after a delete: 0 leaves it alone, 1 restores the new head
// entry, 2 empties it. For example, deleting the clipboard's entry with 7 entries left gives 1,
// and deleting every entry gives 2.
int clipboardAfterDelete(const std::vector<ClipboardEntry*>& deleted, const ClipboardEntry* clipboardEntry,
                         int remaining)
{
    if (clipboardEntry == nullptr || deleted.empty())
        return 0;
    if (std::none_of(deleted.begin(), deleted.end(),
                     [clipboardEntry](const ClipboardEntry* entry) { return entry == clipboardEntry; }))
        return 0;
    return remaining > 0 ? 1 : 2;
}

// Turns \n, \r and \t into their control characters, and any other escaped character into itself,
// so a doubled backslash gives one backslash. A null text counts as empty. At most size - 1
// characters are written, always followed by a terminator. The result is the written length.
size_t unescapeSeparator(const char* text, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    size_t length = 0;
    for (const char* p = text != nullptr ? text : ""; *p != '\0' && length + 1 < size; ++p) {
        char c = *p;
        // A backslash at the very end has nothing to escape and stays as it is.
        if (c == '\\' && p[1] != '\0') {
            ++p;
            switch (*p) {
            case 'n':
                c = '\n';
                break;
            case 'r':
                c = '\r';
                break;
            case 't':
                c = '\t';
                break;
            default:
                c = *p;
                break;
            }
        }
        buffer[length++] = c;
    }
    buffer[length] = '\0';
    return length;
}

void fillEntryMenu(MenuModel& model, const EntryMenuState& state)
{
    // Single-entry commands need exactly one selected row and an entry behind it.
    const bool one = state.selectedRows == 1 && state.hasCurrentEntry;
    const bool some = state.selectedRows >= 1;
    model.appendItem(kManageCmdSetCurrent, state.pasteMode ? "Paste" : "Set as Current", enabledIf(one));
    model.appendItem(kManageCmdEdit, "Edit", enabledIf(one && state.currentIsText));
    model.appendItem(kManageCmdDelete, "Delete", enabledIf(some));
    model.appendItem(kManageCmdMoveToTop, "Move to Top", enabledIf(some));
    model.appendItem(kManageCmdCombine, "Combine...", enabledIf(some));
    model.appendSeparator();
    model.appendItem(kManageCmdSelectAll, "Select All");
    model.appendSeparator();
    model.appendItem(kManageCmdClearAll, "Clear All History");
    // Import and export are greyed out while the monitor is busy with a job.
    model.appendItem(kManageCmdImport, "Import History...", enabledIf(!state.bundleJobRunning));
    model.appendItem(kManageCmdExport, "Export History...", enabledIf(!state.bundleJobRunning));
}

uint32_t trackManageMenu(HWND owner, MenuModel& model, int x, int y, bool keyboard, bool pluginItems)
{
    MenuTrackParams params;
    params.owner = owner;
    params.x = x;
    params.y = y;
    params.returnOnly = true;
    params.rightButtonSelects = true;
    QuiboPluginMenuHost host;
    if (pluginItems)
        params.host = &host;
    resolveMenuAppearance(&params);
    // Set after resolveMenuAppearance, so the keyboard choice wins over whatever that function
    // filled in.
    params.forceUnderlines = keyboard;
    ++g_menuDepth;
    uint32_t chosen = 0;
    {
        // Scoped so that the menu window is gone before g_menuDepth drops.
        MenuWnd menu;
        chosen = menu.trackPopup(&model, params);
    }
    --g_menuDepth;
    return chosen;
}

void showEntryMenu(ManageWindowState& s, int x, int y, bool keyboard)
{
    ClipboardMonitor* monitor = manageMonitor();
    const int selected = static_cast<int>(SendMessageW(s.list, LB_GETSELCOUNT, 0, 0));
    ClipboardEntry* current = currentManageEntry(s);
    // Keeps the entry under the cursor alive while the menu is open.
    const std::shared_ptr<ClipboardEntry> held = monitor != nullptr ? monitor->findEntryRef(current) : nullptr;
    // A position of (-1, -1) is how Windows reports a keyboard-opened context menu. The menu is
    // then placed 24 pixels inside the list's top-left corner and shows underlines.
    if (x == -1 && y == -1) {
        RECT r;
        GetWindowRect(s.list, &r);
        x = r.left + 24;
        y = r.top + 24;
        keyboard = true;
    }
    EntryMenuState state;
    state.selectedRows = selected;
    state.hasCurrentEntry = held != nullptr;
    state.currentIsText = held != nullptr && held->typeCode() == TextEntryType;
    state.pasteMode = s.mode == ManageMode::Paste;
    state.bundleJobRunning = monitor != nullptr && monitor->jobBusy();
    MenuModel model;
    fillEntryMenu(model, state);
    closePluginMenus();
    // Facet items appear only for a single selection, and their separator is removed again when
    // the builder adds none.
    if (selected == 1 && held) {
        MenuItem* separator = model.appendSeparator();
        const std::shared_ptr<ResidentViewState> view = held->viewState;
        if (buildFacetProviderMenu(&model, held.get(), view ? view->winner : -1, kFacetMenuOriginManage, s.window) ==
            0)
            model.removeItem(separator);
    }
    const uint32_t chosen = trackManageMenu(s.window, model, x, y, keyboard, true);
    // A plug-in gets the chosen id first; only when it returns 0 is the id run as one of this
    // window's commands.
    if (chosen != 0 && dispatchPluginMenuCommand(static_cast<int>(chosen)) == 0)
        runEntryMenuCommand(s, static_cast<int>(chosen));
    resetPluginMenuHandlers();
}

bool runEntryMenuCommand(ManageWindowState& s, int command)
{
    ClipboardMonitor* monitor = manageMonitor();
    switch (command) {
    case kManageCmdSetCurrent:
        setCurrentAndClose(s);
        return true;
    case kManageCmdEdit:
        editCurrentEntry(s);
        trimWorkingSet();
        return true;
    case kManageCmdDelete:
        deleteSelectedEntries(s);
        return true;
    case kManageCmdMoveToTop:
        moveSelectedToTop(s);
        return true;
    case kManageCmdCombine:
        combineSelectedEntries(s);
        return true;
    case kManageCmdSelectAll:
        // Any pending selection is dropped first. An index of -1 in LB_SETSEL selects every row.
        s.pendingSelection = -1;
        SendMessageW(s.list, LB_SETSEL, TRUE, -1);
        onManageSelectionChanged(s);
        return true;
    case kManageCmdClearAll:
        if (monitor != nullptr && showMessageBox(s.window, "Clear the entire clipboard history?", kQuibo,
                                                 MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
            monitor->clearHistory(false);
            fillHistoryList(s);
            onManageSelectionChanged(s);
        }
        return true;
    case kManageCmdImport:
        // Import and export are refused while a job already runs, even if the menu item was not
        // greyed.
        if (monitor != nullptr && !monitor->jobBusy())
            monitor->loadHistory(true, nullptr, nullptr);
        return true;
    case kManageCmdExport:
        if (monitor != nullptr && !monitor->jobBusy())
            monitor->saveHistory(true);
        return true;
    default:
        return false;
    }
}

bool setCurrentEntry(ManageWindowState& s)
{
    ClipboardMonitor* monitor = manageMonitor();
    const int index = historyIndexOfRow(s.list, static_cast<int>(SendMessageW(s.list, LB_GETCURSEL, 0, 0)));
    if (monitor == nullptr || index < 0 || index >= monitor->entryCount())
        return false;
    if (!monitor->restoreEntry(index, false))
        return false;
    // The recall is counted only after the restore succeeded.
    countRecallAndMaybeAskDonation();
    // The search window's opener queues the paste once the window is gone.
    ClipboardUI* ui = boundClipboardUI();
    if (s.mode == ManageMode::Paste && ui != nullptr)
        ui->m_pasteRequested = 1;
    return true;
}

void setCurrentAndClose(ManageWindowState& s)
{
    if (setCurrentEntry(s))
        endManageWindow(s, kManageEndedWithCurrent);
}

void deleteSelectedEntries(ManageWindowState& s)
{
    ClipboardMonitor* monitor = manageMonitor();
    const std::vector<int> rows = selectedRows(s.list);
    if (monitor == nullptr || rows.empty())
        return;
    std::vector<std::shared_ptr<ClipboardEntry>> snapshot;
    // Every entry is captured before anything is removed, so row indexes still map to the right
    // entries while removals shift the history.
    for (int i = 0; i < monitor->entryCount(); ++i)
        snapshot.push_back(monitor->findEntryRef(monitor->entryAt(i)));
    const std::shared_ptr<ClipboardEntry> onClipboard = monitor->currentEntry();
    std::vector<ClipboardEntry*> deleted;
    for (int row : rows) {
        const int index = historyIndexOfRow(s.list, row);
        if (index >= 0 && static_cast<size_t>(index) < snapshot.size())
            deleted.push_back(snapshot[static_cast<size_t>(index)].get());
    }
    // The first selected row tells where the selection should land once the list is refilled.
    const int firstRow = rows.front();
    // For example, deleting 3 of 10 entries passes 7 as the remaining count.
    const int after = clipboardAfterDelete(deleted, onClipboard.get(),
                                           static_cast<int>(snapshot.size()) - static_cast<int>(deleted.size()));
    for (ClipboardEntry* entry : deleted)
        monitor->removeEntryIfListed(entry);
    if (after == 1)
        monitor->restoreEntry(0, true);
    else if (after == 2)
        monitor->emptyClipboard();
    fillHistoryList(s);
    monitor->saveHistory(false);
    // Clamping the new selection to the list's end is asked for only when no search text filters
    // the list.
    const bool clamp = GetWindowTextLengthW(s.search) == 0;
    setPendingSelection(s, firstRow);
    s.pendingClampAtEnd = clamp;
    // Every row is deselected before the pending selection is applied.
    SendMessageW(s.list, LB_SETSEL, FALSE, -1);
    applyPendingSelection(s, clamp && !s.filling);
    onManageSelectionChanged(s);
    trimWorkingSet();
}

void moveSelectedToTop(ManageWindowState& s)
{
    std::vector<std::shared_ptr<ClipboardEntry>> entries = selectedEntries(s, false);
    if (entries.empty())
        return;
    placeEntriesInOrder(entries);
    reselectEntries(s, std::move(entries));
}

void combineSelectedEntries(ManageWindowState& s)
{
    ClipboardMonitor* monitor = manageMonitor();
    const std::vector<int> rows = selectedRows(s.list);
    if (monitor == nullptr)
        return;
    // Fewer than two selected rows leaves nothing to combine.
    if (rows.size() < 2) {
        showMessageBox(s.window, "Combining requires selecting more than one item.", kQuibo, MB_ICONINFORMATION);
        return;
    }
    // Every selected row must be a text entry before the dialog opens.
    for (int row : rows) {
        const int index = historyIndexOfRow(s.list, row);
        ClipboardEntry* entry = index >= 0 && index < monitor->entryCount() ? monitor->entryAt(index) : nullptr;
        if (entry == nullptr || entry->typeCode() != TextEntryType) {
            showMessageBox(s.window, "Combining requires selecting only text items.", kQuibo, MB_ICONINFORMATION);
            return;
        }
    }
    if (!runCombineDialog(s.window))
        return;
    char separator[256] = {};
    // The 256-byte buffer bounds both paths, since each writes at most 255 characters plus a
    // terminator.
    if (g_combineOptions.separator == kCustomSeparator)
        unescapeSeparator(g_combineOptions.custom.getValueSafe(), separator, sizeof(separator));
    else
        lstrcpynA(separator, kSeparators[g_combineOptions.separator], sizeof(separator));
    // Collected again after the dialog, in the order the reverse option asks for.
    const std::vector<std::shared_ptr<ClipboardEntry>> used = selectedEntries(s, g_combineOptions.reverse);
    String text;
    if (!combinedText(used, separator, text)) {
        showMessageBox(s.window, "One of the selected clipboard payloads is unavailable. Nothing was combined or deleted.",
                       kQuibo, MB_ICONEXCLAMATION);
        return;
    }
    // Recorded first: when a plug-in declines the text, the entries it was
    // made of must still be there. An equal text already listed is promoted
    // instead, and may be one of them.
    ClipboardEntry* combined = monitor->captureText(text.getValueSafe(), ClipboardFormatList(), -1, 0, false);
    if (combined == nullptr) {
        showMessageBox(s.window,
                       "The combined text was not recorded (a clipboard plug-in declined it). Nothing was deleted.",
                       kQuibo, MB_ICONEXCLAMATION);
        return;
    }
    const std::shared_ptr<ClipboardEntry> held = monitor->findEntryRef(combined);
    for (const std::shared_ptr<ClipboardEntry>& entry : used) {
        // Skips the combined entry when an equal text was promoted from among the sources.
        if (entry.get() != combined)
            monitor->removeEntryIfListed(entry.get());
    }
    const int index = monitor->indexOfEntry(combined);
    // The combined entry is made current by restoring it at its index.
    if (index >= 0)
        monitor->restoreEntry(index, false);
    reselectEntries(s, {held});
}

void editCurrentEntry(ManageWindowState& s)
{
    ClipboardMonitor* monitor = manageMonitor();
    // The row is remembered as a fallback in case the edited entry leaves the filtered list.
    const int oldRow = static_cast<int>(SendMessageW(s.list, LB_GETCURSEL, 0, 0));
    const int index = historyIndexOfRow(s.list, oldRow);
    if (monitor == nullptr || index < 0 || index >= monitor->entryCount())
        return;
    const std::shared_ptr<ClipboardEntry> entry = monitor->findEntryRef(monitor->entryAt(index));
    editEntry(s, entry.get());
    reselectEntries(s, {entry});
    // The edit is done once the list is refilling or the entry is selected again.
    if (s.filling || SendMessageW(s.list, LB_GETSELCOUNT, 0, 0) > 0)
        return;
    // The edited text no longer matches the search.
    const int count = static_cast<int>(SendMessageW(s.list, LB_GETCOUNT, 0, 0));
    // For example, old row 7 with 5 rows left selects row 4. An empty list selects nothing, but
    // the selection change is still reported.
    const int fallback = std::min(oldRow, count - 1);
    if (fallback >= 0)
        selectSingleRow(s.list, fallback);
    onManageSelectionChanged(s);
}
