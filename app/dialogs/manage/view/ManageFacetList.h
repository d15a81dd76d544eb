#pragma once

#include "base/string/String.h"

#include <windows.h>

#include <cstdint>

class ClipboardEntry;

// The facet list under the view pane: one row per format of the entry with
// its size, the main one marked; the selected row chooses what the view
// shows, and Extract and Remove act on it.

// The size shown in the slot's row.
int64_t facetByteSize(ClipboardEntry* entry, int slot);
// "name  [current]  (n bytes)" for the winner, "name  (n bytes)" otherwise.
String facetRowLabel(ClipboardEntry* entry, int slot);

void fillFacetList(HWND window, ClipboardEntry* entry);
// The item data of the list's current row, -1 when none.
int selectedFacetSlot(HWND window);
void updateFacetButtons(HWND window, ClipboardEntry* entry);

// Turns the slot's bytes into an entry of their own on top of the history
// and on the clipboard; a main payload that is gone is told to the user.
void extractFacet(HWND window, ClipboardEntry* entry, int slot);
// Drops the selected slot unless it is the winner, and saves the history;
// true when a slot was removed.
bool removeSelectedFacet(HWND window, ClipboardEntry* entry);

// The facet list's context menu: Extract, Remove and the facet menu
// providers' items for the selected slot; (-1, -1) from the keyboard. True
// when a slot was removed (the view then follows).
bool showFacetMenu(HWND window, ClipboardEntry* entry, int x, int y);

// Commands of the facet list's menu.
enum FacetMenuCommand : int
{
    kFacetCmdExtract = 40051,
    kFacetCmdRemove = 40052,
};
