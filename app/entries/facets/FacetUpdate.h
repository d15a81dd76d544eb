#pragma once

#include "base/MemBlock.h"
#include "entries/facets/FacetState.h"
#include "entries/facets/FacetStateBuilder.h"

#include <cstdint>
#include <memory>
#include <optional>

// Bounds of one facet update: records of the resulting state (the main
// format's own record included) and payload bytes (the base's and the
// staged ones together).
inline constexpr int kMaxUpdateRecords = 32;
inline constexpr uint64_t kMaxFacetBytes = 67108864;

// Formats added to an entry by a plug-in or the live clipboard view, staged
// against the state the entry had when the update began; made by
// ClipboardEntry::beginFacetUpdate and owned by its caller.
class FacetUpdate
{
public:
    uint64_t entryId = 0;
    uint64_t token = 0;                     // contentRevision at the start
    std::shared_ptr<FacetState> base;
    uint64_t baseId = 0;
    uint64_t baseBytes = 0;                 // payload of base's other records
    std::optional<FacetStateBuilder> staged;
    bool failed = false;
    bool committed = false;
};

// Stages one facet in the update alone (a name-only record for size 0),
// against the bounds of the update; false marks the update failed. It
// touches nothing of the entry, so a plug-in's thread may stage into an
// update it alone holds; whether the entry still fits the update is decided
// by ClipboardEntry::addFacetToUpdate and again by the commit, on the
// entry's thread.
bool stageFacetInUpdate(FacetUpdate& update, const char* name, const void* bytes, int64_t size);

// Where a capture reads the data of the clipboard's other formats from (the
// open clipboard, through the capture's own format-name table).
class FacetDataSource
{
public:
    virtual ~FacetDataSource() = default;
    // The format's data; false when it has none (or it cannot be read).
    virtual bool readFormat(const char* formatName, MemBlock& out) = 0;
};

// "CF_UNICODETEXT" for text, "CF_BITMAP" for bitmaps, "CF_HDROP" for file
// lists, the format name for generic entries, "CF_UNICODETEXT" otherwise.
class ClipboardEntry;
String standardMainFormatName(const ClipboardEntry& entry);
