#pragma once

#include "base/string/String.h"
#include "entries/facets/FacetState.h"

#include <cstdint>
#include <memory>

class ClipboardEntry;

// FACETS.ACTIVE, the facet index of an entry folder: it names the entry's
// FacetState and ties it to the MAIN file by the MAIN file's size and hash.

inline constexpr const char* kFacetsActiveName = "FACETS.ACTIVE";
inline constexpr char kFacetsActiveFirstLine[] = "QUIBO-FACETS-1\n";
inline constexpr int kMaxFacetsActiveBytes = 1048576;

// The MAIN file the index belongs to.
struct MainFileInfo
{
    String path;
    int slot = 0;
    uint32_t type = 0;
    String formatName;   // decoded
};

// Writes the index for the state: payload facets move into FACETV files of
// the folder (held open in a session-only folder) unless their file there
// is already right. On success written is the state now backed by those
// files (same id); on failure the entry and its folder keep what they had.
bool writeFacetsActive(ClipboardEntry& entry, const std::shared_ptr<FacetState>& state, const MainFileInfo& main,
                       std::shared_ptr<FacetState>& written);

// 1 a valid index was read and installed as the entry's state (with the id
// it names and disk backings of its FACETV files); 0 no index; -1 an index
// that breaks a rule, including a MAIN or FACETV file that does not exist;
// -2 a file that exists but cannot be read, or no state could be made.
int readFacetsActive(ClipboardEntry& entry, const char* folder, const MainFileInfo& main);
