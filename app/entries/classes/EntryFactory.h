#pragma once

#include <cstdint>

class ClipboardEntry;

// A new empty entry of the type, for entries read back from disk: 1 bitmap,
// 2 file list, 4 generic, text for 0 and every other code; null when no
// memory is left.
ClipboardEntry* createEntryOfType(uint32_t type);

// Hooks that make the empty bitmap and generic entries; installed once at
// start-up, before any entry is read from disk.
using EntryFactoryHook = ClipboardEntry* (*)();
void setBitmapEntryFactory(EntryFactoryHook hook);
void setGenericEntryFactory(EntryFactoryHook hook);
