#pragma once

#include "base/string/String.h"
#include "entries/facets/FacetState.h"

#include <cstdint>
#include <memory>
#include <vector>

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

// A new index for a state, written whole but not yet in force: payload
// facets are in FACETV files of the folder (held open in a session-only
// folder) unless their file there was already right, and the text is in a
// temporary file beside FACETS.ACTIVE. Until commit the folder's index stays
// the old one, so a save can write every new file before it moves the
// first. One that is never committed is taken back when it goes: its
// temporary file is deleted and its new FACETV files go when their backings
// are released.
class PendingFacetsActive
{
public:
    PendingFacetsActive() = default;
    ~PendingFacetsActive();
    PendingFacetsActive(const PendingFacetsActive&) = delete;
    PendingFacetsActive& operator=(const PendingFacetsActive&) = delete;

    // For the state and the MAIN file that main describes: path names the
    // file holding the bytes MAIN will hold, slot and formatName the name MAIN
    // will have.
    bool prepare(ClipboardEntry& entry, const std::shared_ptr<FacetState>& state, const MainFileInfo& main);
    // Moves the new index over FACETS.ACTIVE.
    bool commit(ClipboardEntry& entry);
    // The state the index names, backed by the FACETV files (the id of the
    // state it was prepared for).
    const std::shared_ptr<FacetState>& written() const { return m_written; }

private:
    String m_temporary;
    std::shared_ptr<FacetState> m_written;
    std::vector<std::shared_ptr<FacetBacking>> m_created;
    bool m_committed = false;
};

// The state FACETS.ACTIVE now names, held by the entry of a permanent
// folder until the next index replaces it (session-only folders go with the
// program, and their held files must close when the folder does).
void noteIndexedFacetState(ClipboardEntry& entry, const std::shared_ptr<FacetState>& state);

// 1 a valid index was read and installed as the entry's state (with the id
// it names and disk backings of its FACETV files); 0 no index, or a whole
// index of another MAIN file (its slot, name, size or hash differ: a save
// was cut off between its moves), which counts as none; -1 an index that
// breaks a rule, including a MAIN or FACETV file that does not exist; -2 a
// file that exists but cannot be read, or no state could be made.
int readFacetsActive(ClipboardEntry& entry, const char* folder, const MainFileInfo& main);
