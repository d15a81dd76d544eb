#pragma once

#include "base/string/String.h"

class ClipboardEntry;

// The labels of history entries in the shell's menus (the popup history
// menu, the tray's history, the plug-ins' entry items) and the Search &
// Manage window. They come from the entry's resident view only: no payload
// is read.

// A large entry (or one without a view whose payload is large) is labelled
// by its view's label line, any other by its view text, through
// makeMenuLabel with "&" doubled; a label longer than "menuwidth"
// characters is cut there and ends in "...". The label is stored as the
// entry's menuText and returned in out.
const String& buildHistoryItemLabel(ClipboardEntry* entry, String& out);
// The same label without the cut, and not stored (the tray's tip).
void historyItemLabelUncut(ClipboardEntry* entry, String& out);

// " (view repair pending...)" while the entry's view cache waits for its
// repair, " (view unavailable)" when it has no view, else "".
const char* entryViewStatusSuffix(ClipboardEntry* entry);

// Appends the menu label of a text.
void appendTextLabel(const char* text, String& out, bool doubleAmpersands);
