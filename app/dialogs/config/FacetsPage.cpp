/*
 * Lets the user reorder the renderers and switch plug-in renderers on or off, working on the
 * Facets working copy rather than the live registry. WM_INITDIALOG takes or refreshes that copy,
 * then fills the list box. Each command reads the selected list row, which indexes the copy's rows
 * directly, and changes the copy. noteChange then refills the list with the same renderer still
 * selected and marks the dialog changed. refreshDetails keeps the check box, provider, role and
 * buttons in step with the selection. Unlike the General, Hotkeys and Notifications pages, this
 * page answers its messages itself rather than through pageMessage.
 */
#include "dialogs/config/BuiltInPages.h"

#include "base/string/EncodedStr.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "clipui/ConfigDialogSeam.h"
#include "dialogs/config/ConfigDialogIds.h"
#include "dialogs/config/FacetsWorkingCopy.h"
#include "dialogs/config/PageControls.h"

#include <utility>
#include <vector>

namespace {

RendererRegistry& workingRegistry()
{
    return facetsWorkingCopy().registry;
}

const std::vector<RendererRegistryRow>& rows()
{
    return workingRegistry().registryRows();
}

// The first creation copies the live registry; a later one (after a page
// switch) keeps the user's order and switches and takes only the plug-in
// rows again, which a provider may have changed meanwhile.
void takeWorkingRegistry()
{
    // Runs before either branch reads rendererRegistry(), so the first copy and the later plug-in
    // rows both come from the freshly rebuilt registry.
    rebuildRendererRegistry();
    FacetsWorkingCopy& facets = facetsWorkingCopy();
    if (!facets.loaded) {
        facets.registry = rendererRegistry();
        facets.loaded = true;
        return;
    }
    // Only rows that are not built in are handed back; the copy keeps its own order and switches
    // for everything else.
    std::vector<ProviderRendererRow> offers;
    for (const RendererRegistryRow& row : rendererRegistry().registryRows()) {
        if (!row.builtIn)
            offers.push_back(row);
    }
    facets.registry.rebuildRendererRows(offers);
}

int selectedRow(HWND page)
{
    const int row = static_cast<int>(SendDlgItemMessageW(page, kFacetList, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives -1 when nothing is selected. The bound check also covers a list and rows
    // that disagree, so callers may index rows() with any result that is not negative.
    return row >= 0 && row < static_cast<int>(rows().size()) ? row : -1;
}

const wchar_t* roleLabel(int role)
{
    switch (role) {
    case RoleSpecialized:
        return L"Specialized";
    case RolePrimary:
        return L"Primary";
    case RoleAlternate:
        return L"Alternate formatting";
    case RoleFallback:
        return L"Fallback";
    default:
        return L"";
    }
}

void refreshDetails(HWND page)
{
    const int selected = selectedRow(page);
    HWND enabled = GetDlgItem(page, kFacetEnabledCheck);
    // With no selection, including an empty list, the details are blanked and every action button
    // is disabled.
    if (selected < 0) {
        tick(page, kFacetEnabledCheck, false);
        SetWindowTextW(enabled, L"&Enabled");
        EnableWindow(enabled, FALSE);
        SetDlgItemTextW(page, kFacetProviderText, L"");
        SetDlgItemTextW(page, kFacetRoleText, L"");
        enableItems(page, {kFacetMoveUpButton, kFacetMoveDownButton, kFacetResetButton}, false);
        return;
    }
    const RendererRegistryRow& row = rows()[static_cast<size_t>(selected)];
    tick(page, kFacetEnabledCheck, row.enabled);
    // A built-in row can't be switched off: its box shows its state but stays greyed.
    SetWindowTextW(enabled, row.builtIn ? L"Enabled (fixed)" : L"&Enabled");
    EnableWindow(enabled, row.builtIn ? FALSE : TRUE);
    setItemText(page, kFacetProviderText, row.providerName.getValueSafe());
    SetDlgItemTextW(page, kFacetRoleText, roleLabel(row.role));
    const int count = static_cast<int>(rows().size());
    // Up needs a row above and Down a row below. With 5 rows, row 0 disables Up, and row 4
    // disables Down because 4 > 5 - 2.
    enableItems(page, {kFacetMoveUpButton}, selected >= 1);
    enableItems(page, {kFacetMoveDownButton}, selected <= count - 2);
    // Reset is offered only while the copy holds an order of its own, whichever row is selected.
    enableItems(page, {kFacetResetButton}, workingRegistry().hasCustomRendererOrder());
}

// Fills the list and selects the row of the preferred GUID, else the one
// selected before, else the first.
void fillList(HWND page, const GUID* preferred)
{
    // Stays INVALID_GUID when there is nothing to keep, so select stays 0 and the first row is
    // chosen.
    GUID keep = INVALID_GUID;
    if (preferred != nullptr) {
        keep = *preferred;
    } else if (const int before = selectedRow(page); before >= 0) {
        keep = rows()[static_cast<size_t>(before)].guid;
    }
    HWND list = GetDlgItem(page, kFacetList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    int select = 0;
    int position = 0;
    for (const RendererRegistryRow& row : rows()) {
        // Rows are numbered from 1. A switched-off third row reads "3. <name> (disabled)".
        String text =
            StringPrintf("%d. %s%s", position + 1, row.displayName.getValueSafe(), row.enabled ? "" : " (disabled)");
        const EncodedStr wide(text.getValueSafe());
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.wideOrDefault(L"")));
        if (row.guid == keep)
            select = position;
        ++position;
    }
    // With no rows nothing is selected, and refreshDetails below then clears the details.
    if (position > 0)
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
    refreshDetails(page);
}

void noteChange(HWND page, const GUID& guid)
{
    // The refill shows the new numbering and "(disabled)" marks, and it keeps the changed renderer
    // selected by GUID rather than by position.
    fillList(page, &guid);
    facetsWorkingCopy().changed = true;
    markConfigChanged();
}

void move(HWND page, int step)
{
    const int selected = selectedRow(page);
    if (selected < 0)
        return;
    // The move is a swap in a GUID list. For example, row 2 with step -1 swaps entries 2 and 1,
    // and fillList then selects the moved GUID at row 1.
    std::vector<GUID> order = workingRegistry().copyRendererGuids();
    const int target = selected + step;
    if (target < 0 || target >= static_cast<int>(order.size()))
        return;
    const GUID moved = order[static_cast<size_t>(selected)];
    std::swap(order[static_cast<size_t>(selected)], order[static_cast<size_t>(target)]);
    // The list is refilled and the dialog marked only when setRendererOrder returns true.
    if (workingRegistry().setRendererOrder(order))
        noteChange(page, moved);
}

void resetOrder(HWND page)
{
    if (!workingRegistry().hasCustomRendererOrder())
        return;
    const int selected = selectedRow(page);
    // Kept by GUID because resetting the order moves the row elsewhere.
    const GUID keep = selected >= 0 ? rows()[static_cast<size_t>(selected)].guid : INVALID_GUID;
    workingRegistry().resetRendererOrder();
    noteChange(page, keep);
}

void toggleEnabled(HWND page)
{
    const int selected = selectedRow(page);
    if (selected < 0 || rows()[static_cast<size_t>(selected)].builtIn)
        return;
    const GUID guid = rows()[static_cast<size_t>(selected)].guid;
    // By the time the command arrives the box has already toggled, so this reads the state the
    // user just chose.
    const bool ticked = isTicked(page, kFacetEnabledCheck);
    if (workingRegistry().setRendererDisabled(guid, ticked))
        noteChange(page, guid);
    else
        refreshDetails(page);
}

bool onFacetsCommand(HWND page, int id, int code)
{
    switch (id) {
    case kFacetList:
        // Other list notifications are taken without action.
        if (code == LBN_SELCHANGE)
            refreshDetails(page);
        return true;
    case kFacetMoveUpButton:
        move(page, -1);
        return true;
    case kFacetMoveDownButton:
        move(page, 1);
        return true;
    case kFacetResetButton:
        resetOrder(page);
        return true;
    case kFacetEnabledCheck:
        toggleEnabled(page);
        return true;
    default:
        // Unknown ids make the dialog procedure return FALSE.
        return false;
    }
}

}

INT_PTR CALLBACK facetsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        takeWorkingRegistry();
        fillList(page, nullptr);
        // FALSE leaves the focus where it was, as pageMessage also does for the other pages.
        return FALSE;
    case WM_COMMAND:
        return onFacetsCommand(page, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}
