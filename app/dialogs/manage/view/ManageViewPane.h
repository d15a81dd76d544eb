#pragma once

#include "base/string/String.h"

#include <cstdint>

#include <string>
#include <vector>

class ManageViewColumn;
struct FacetDescriptor;

// The right column of the Search & Manage window as the program runs it:
// view tabs, view pane with its scroll bars and full-view toggle, facet
// list and details.
ManageViewColumn& manageViewPane();

// The tab labels for the facet view rows: "Auto", one per row, "Text",
// "Hex". A row's display name is shortened ("HTML Format" to "HTML", "Rich
// Text Format" to "RTF"); rows sharing a display name add their provider.
std::vector<String> viewTabLabels(const std::vector<FacetDescriptor>& rows);

// The hex view's font metrics on the screen, measured once.
struct HexFontMetrics
{
    int charWidth;
    int lineHeight;
};
HexFontMetrics hexFontMetrics();

// The lines of a hex dump from firstLine on, at most rows of them.
std::vector<std::string> hexDumpLines(const unsigned char* bytes, int64_t n, int firstLine, int rows);
