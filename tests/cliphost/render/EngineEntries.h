#pragma once

#include "entries/classes/ClipboardEntry.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Entries as the capture makes them, for the facet engine's tests.

using FacetList = std::vector<std::pair<std::string, std::string>>;

// A text entry; with facets, its formats are "CF_UNICODETEXT" (slot 0, the
// main one) and then the facets in order.
std::unique_ptr<ClipboardEntry> textEntry(const std::string& text, const FacetList& facets = {});
// A bitmap of one colour (0xAARRGGBB pixels).
std::unique_ptr<ClipboardEntry> bitmapEntry(int width, int height, uint32_t pixel = 0xFF336699);
std::unique_ptr<ClipboardEntry> fileListEntry(const std::vector<std::string>& paths);
std::unique_ptr<ClipboardEntry> genericEntry(const char* formatName, const std::string& bytes);
// The entry joins the history (held in memory): from now on each change of
// its content is a new publication.
void listInMemory(ClipboardEntry& entry);
