#pragma once

#include "base/string/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class ClipboardEntry;

// The menu label of an entry: of its display line when it is large, else of
// its view text; empty for no entry.
void menuLabel(ClipboardEntry* entry, String& out);
// The label of a file list given as bar-separated, percent-encoded names.
void fileListLabel(const char* barSeparatedNames, String& out);
// The label of generic data, as its renderer would show it.
void genericEntryLabel(const char* formatName, const void* data, int size, String& out);

std::shared_ptr<ClipboardEntry> findEntryById(const std::vector<std::shared_ptr<ClipboardEntry>>& history,
                                              uint64_t id);
bool isTextOrFileListEntry(const ClipboardEntry* entry);
