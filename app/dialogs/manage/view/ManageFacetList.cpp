/*
 * Lists one history entry's formats (facets) and runs the actions on the selected one: extracting
 * it as a new history entry, removing it, and a context menu that also carries plug-in providers'
 * items. fillFacetList stores each row's slot as item data and enables the buttons through
 * updateFacetButtons, which reads the selection back through selectedFacetSlot. The winner slot,
 * the format the entry currently holds, cannot be removed, and its size and content come from the
 * entry's own payload rather than from a facet record.
 */
#include "dialogs/manage/view/ManageFacetList.h"

#include "base/TopDownDibSection.h"
#include "base/string/EncodedStr.h"
#include "cliphost/facetmenu/FacetProviderMenu.h"
#include "cliphost/menus/PluginMenus.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/MessageBoxSink.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageWindowState.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/content/ContentRef.h"
#include "entries/facets/FacetEngine.h"
#include "entries/view/ResidentViewState.h"
#include "wnd/menu/MenuModel.h"

#include <cstring>
#include <new>

namespace {

// Sizes are checked against this before the static_cast<int> on them. A larger facet is shown as 0
// bytes and is not extracted.
constexpr int64_t kLargestFacetBytes = 0x7FFFFFFF;
// The facet menu's context: the Search & Manage window's facet list.
constexpr int kFacetMenuOriginFacetList = 2;
// A menu opened from the keyboard shows this far into the list.
constexpr int kKeyboardMenuInset = 24;

int formatCount(ClipboardEntry* entry)
{
    return entry != nullptr && entry->viewState ? static_cast<int>(entry->viewState->formatNames.size()) : 0;
}

// This is -1 without a view state, so no slot of 0 or above then counts as the winner.
int winnerSlot(ClipboardEntry* entry)
{
    return entry != nullptr && entry->viewState ? entry->viewState->winner : -1;
}

ContentRequest extractRequest()
{
    return makeContentRequest(ContentPurpose::UserAction, ContentSurface::ManageWindow);
}

// The entry the extract made, taken by the history; null when it refused it
// (a clipboard-monitor plug-in declined).
ClipboardEntry* extractedEntry(HWND window, ClipboardEntry* entry, int slot)
{
    // The view state must exist here. extractFacet ensures it, since formatCount is 0 without one,
    // and no slot passes its bound in that case.
    const std::shared_ptr<ResidentViewState> view = entry->viewState;
    ClipboardMonitor* monitor = manageMonitor();
    if (monitor == nullptr)
        return nullptr;
    // A non-winner slot is resolved from its facet. It must come back Ok, with bytes below
    // kLargestFacetBytes. Any failure returns null without a message, unlike a missing winner
    // payload below. The new entry is a generic one named after the slot's format.
    if (slot != view->winner) {
        ContentResult result;
        entry->resolveFacetContent(result, slot, extractRequest());
        if (result.status != ContentOk || result.ref.isEmpty() || result.ref.bytes() == nullptr ||
            result.ref.byteSize() >= static_cast<uint64_t>(kLargestFacetBytes))
            return nullptr;
        return monitor->insertEntryOwned(
            new (std::nothrow) PersistedGenericClipboardEntry(
                view->formatNames[slot].getValueSafe(), result.ref.bytes(), static_cast<int>(result.ref.byteSize())),
            0, true);
    }

    // For the winner slot, the new entry keeps the source's type. A file list is copied through
    // its persist string, text and bitmaps are rebuilt from the content, and any other type
    // becomes a generic entry of the winner's format.
    ClipboardEntry* made = nullptr;
    if (view->typeCode == FileListEntryType) {
        // The file names are the entry's own, not a payload to read.
        String persisted;
        entry->persistString(persisted);
        auto* files = new (std::nothrow) ClipboardFileListEntry();
        if (files != nullptr)
            files->restoreFromPersistString(persisted.getValueSafe());
        made = files;
    } else {
        ContentResult result;
        entry->getContent(result, extractRequest());
        if (result.status != ContentOk || result.ref.isEmpty()) {
            showMessageBox(window, "The clipboard payload is unavailable, so the facet was not extracted.", "Quibo",
                           MB_ICONEXCLAMATION);
            return nullptr;
        }
        const ContentRef& ref = result.ref;
        if (view->typeCode == TextEntryType) {
            made = new (std::nothrow) ClipboardEntry(safeCStr(ref.text()));
        } else if (view->typeCode == BitmapEntryType) {
            if (ref.bitmapPixels() == nullptr)
                return nullptr;
            made = new (std::nothrow)
                PersistedClipboardBitmapEntry(ref.bitmapWidth(), ref.bitmapHeight(), ref.bitmapPixels());
        } else {
            if (ref.bytes() == nullptr || ref.byteSize() >= static_cast<uint64_t>(kLargestFacetBytes))
                return nullptr;
            made = new (std::nothrow) PersistedGenericClipboardEntry(view->formatNames[slot].getValueSafe(),
                                                                     ref.bytes(), static_cast<int>(ref.byteSize()));
        }
    }
    return made != nullptr ? monitor->insertEntryOwned(made, 0, true) : nullptr;
}

}

// The winner slot is sized from the view or the entry: a file list by its view text's length;
// text, bitmap and generic entries by the winner's bytes; any other type as 0. Other slots take
// their facet record's bytes, and only a payload record below kLargestFacetBytes counts.
int64_t facetByteSize(ClipboardEntry* entry, int slot)
{
    if (entry == nullptr)
        return 0;
    const std::shared_ptr<ResidentViewState> view = entry->viewState;
    if (slot == winnerSlot(entry)) {
        const int type = static_cast<int>(view ? view->typeCode : entry->typeCode());
        if (type == FileListEntryType)
            return view && view->viewText ? view->viewText->len() : 0;
        if (type == TextEntryType || type == BitmapEntryType || type == GenericEntryType)
            return view ? view->winnerBytes : entry->payloadSummary().winnerBytes;
        return 0;
    }
    const std::shared_ptr<FacetState> facets = entry->facetState;
    const FacetRecord* record = facets ? facets->record(slot) : nullptr;
    if (record == nullptr || record->type != FacetPayload || record->bytes >= static_cast<uint64_t>(kLargestFacetBytes))
        return 0;
    return static_cast<int64_t>(record->bytes);
}

// For example, a winner named "HTML Format" holding 1200 bytes reads "HTML Format  [current]
// (1200 bytes)". A slot out of range gets an empty name.
String facetRowLabel(ClipboardEntry* entry, int slot)
{
    const std::shared_ptr<ResidentViewState> view = entry->viewState;
    const char* name = view && slot >= 0 && slot < static_cast<int>(view->formatNames.size())
                           ? view->formatNames[slot].getValueSafe()
                           : "";
    return StringPrintf("%s%s  (%d bytes)", name, slot == winnerSlot(entry) ? "  [current]" : "",
                        static_cast<int>(facetByteSize(entry, slot)));
}

// With fewer than two formats, the list shows one placeholder row (only when there is an entry)
// and is disabled, so selectedFacetSlot answers -1 and both buttons go gray. The selection starts
// at index winner when it is in range, else at 0.
void fillFacetList(HWND window, ClipboardEntry* entry)
{
    HWND list = GetDlgItem(window, IDC_MANAGE_FACETS);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const int count = formatCount(entry);
    if (count < 2) {
        if (entry != nullptr)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"No additional facets"));
    } else {
        for (int slot = 0; slot < count; ++slot) {
            const EncodedStr label(facetRowLabel(entry, slot).getValueSafe());
            const LRESULT row = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.wideOrDefault(L"")));
            SendMessageW(list, LB_SETITEMDATA, row, slot);
        }
        const int winner = winnerSlot(entry);
        SendMessageW(list, LB_SETCURSEL, winner >= 0 && winner < count ? winner : 0, 0);
    }
    EnableWindow(list, count >= 2);
    updateFacetButtons(window, entry);
}

// Answers -1 when the list is disabled or nothing is selected. Otherwise it answers the slot
// stored on the selected row, not the row number.
int selectedFacetSlot(HWND window)
{
    HWND list = GetDlgItem(window, IDC_MANAGE_FACETS);
    if (!IsWindowEnabled(list))
        return -1;
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR)
        return -1;
    return static_cast<int>(SendMessageW(list, LB_GETITEMDATA, row, 0));
}

void updateFacetButtons(HWND window, ClipboardEntry* entry)
{
    const int slot = selectedFacetSlot(window);
    const bool extract = entry != nullptr && slot >= 0;
    EnableWindow(GetDlgItem(window, IDC_MANAGE_EXTRACT), extract);
    EnableWindow(GetDlgItem(window, IDC_MANAGE_REMOVE), extract && slot != winnerSlot(entry));
}

// A slot within formatCount also means the entry has a view state. monitor is non-null once made
// is, because extractedEntry returns null without a monitor. The new entry is finalized, its
// folder is saved, it is restored at its history index and its renderers are invalidated.
void extractFacet(HWND window, ClipboardEntry* entry, int slot)
{
    if (entry == nullptr || slot < 0 || slot >= formatCount(entry))
        return;
    ClipboardMonitor* monitor = manageMonitor();
    // The entry stays alive while the history may drop it for the new one.
    const std::shared_ptr<ClipboardEntry> held = monitor != nullptr ? monitor->findEntryRef(entry) : nullptr;
    ClipboardEntry* made = extractedEntry(window, entry, slot);
    if (made == nullptr)
        return;
    made->finalizeCapture(FinalizeReason::FacetsChanged, 0);
    made->saveFolder();
    const int index = monitor->indexOfEntry(made);
    if (index >= 0)
        monitor->restoreEntry(index, false);
    facetEngine().invalidateEntryRenderers(made);
}

// The winner cannot be removed. After a removal the history is saved, and the result is true only
// in that case.
bool removeSelectedFacet(HWND window, ClipboardEntry* entry)
{
    const int slot = selectedFacetSlot(window);
    if (entry == nullptr || slot < 0 || slot == winnerSlot(entry))
        return false;
    entry->removeFacet(slot);
    if (ClipboardMonitor* monitor = manageMonitor())
        monitor->saveHistory(false);
    return true;
}

bool showFacetMenu(HWND window, ClipboardEntry* entry, int x, int y)
{
    HWND list = GetDlgItem(window, IDC_MANAGE_FACETS);
    if (!IsWindowEnabled(list))
        return false;
    bool keyboard = false;
    // x and y both -1 mark a menu opened from the keyboard: it opens inset from the list's corner
    // on the current selection. Otherwise the row under the pointer is selected first (a high word
    // of 0 from LB_ITEMFROMPOINT means the point is in the client area), and the buttons follow
    // it.
    if (x == -1 && y == -1) {
        RECT r{};
        GetWindowRect(list, &r);
        x = r.left + kKeyboardMenuInset;
        y = r.top + kKeyboardMenuInset;
        keyboard = true;
    } else {
        POINT point{x, y};
        ScreenToClient(list, &point);
        const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
        if (HIWORD(hit) == 0) {
            SendMessageW(list, LB_SETCURSEL, LOWORD(hit), 0);
            updateFacetButtons(window, entry);
        }
    }
    const int slot = selectedFacetSlot(window);
    ClipboardMonitor* monitor = manageMonitor();
    // An entry that is no longer in the history gets no menu. The held reference keeps the entry
    // alive while the menu and its commands run.
    const std::shared_ptr<ClipboardEntry> held =
        entry != nullptr && monitor != nullptr ? monitor->findEntryRef(entry) : nullptr;
    if (!held || slot < 0)
        return false;
    const bool winner = slot == winnerSlot(entry);
    MenuModel model;
    model.appendItem(kFacetCmdExtract, "Extract");
    model.appendItem(kFacetCmdRemove, "Remove", winner ? static_cast<uint32_t>(kMenuItemGrayed) : 0u);
    closePluginMenus();
    MenuItem* separator = model.appendSeparator();
    // The separator is removed again when buildFacetProviderMenu answers 0.
    if (buildFacetProviderMenu(&model, held.get(), slot, kFacetMenuOriginFacetList, window) == 0)
        model.removeItem(separator);
    const uint32_t chosen = trackManageMenu(window, model, x, y, keyboard, true);
    bool removed = false;
    // A plug-in's command goes first: only when dispatchPluginMenuCommand answers 0 are Extract
    // and Remove handled here. The plug-in handlers are reset whatever was chosen.
    if (chosen != 0 && dispatchPluginMenuCommand(static_cast<int>(chosen)) == 0) {
        if (chosen == kFacetCmdExtract)
            extractFacet(window, held.get(), slot);
        else if (chosen == kFacetCmdRemove)
            removed = removeSelectedFacet(window, held.get());
    }
    resetPluginMenuHandlers();
    return removed;
}
