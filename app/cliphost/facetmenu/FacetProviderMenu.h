#pragma once

#include <windows.h>

class ClipboardEntry;
class MenuModel;

// Lets every facet-menu provider plug-in that wants to add items for the
// entry do so on the model: each willing provider gets a facet context of
// (entry, slot, origin, owner) and a top-level menu handler, and its
// target is kept until the plug-in menus close. The entry must be in the
// history. Returns how many providers got a handler; callers put a
// separator before the call and take it out again when the result is 0.
// UI thread.
int buildFacetProviderMenu(MenuModel* model, ClipboardEntry* entry, int slot, int origin, HWND owner);
