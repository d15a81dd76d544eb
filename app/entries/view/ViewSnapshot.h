#pragma once

#include "base/string/String.h"
#include "entries/view/RendererRow.h"
#include "entries/view/ResidentThumbnail.h"

#include <cstdint>
#include <memory>

// The type-specific view values a reload carries across (bitmap and
// generic entries); text and file-list entries have none.
struct TypeViewRepairState
{
    virtual ~TypeViewRepairState() = default;
};

struct BitmapTypeViewRepairState : TypeViewRepairState
{
    int width = 0;
    int height = 0;
    uint64_t pixelHash = 0;
};

struct GenericTypeViewRepairState : TypeViewRepairState
{
    String formatName;
    int viewRenderable = 0;
    int viewKind = 0;
    int viewWidth = 0;
    int viewHeight = 0;
};

// The cached view of an entry, offered to finalizeCapture during a reload
// so that the reloaded payload can keep it instead of rebuilding it; with
// the entry's renderer row.
struct ViewSnapshot : RendererRow
{
    int viewFormat = 0;
    bool hashValid = false;
    int winnerBytes = 0;
    int winnerChars = 0;
    uint64_t winnerHash = 0;
    std::shared_ptr<TypeViewRepairState> typeRepairState;
    String snippet;
    String displayLine;
    int cacheChars = 0;
    bool cacheLossy = false;
    std::shared_ptr<ResidentThumbnail> thumbnail;
    bool thumbCached = false;
    bool complete = false;
    bool applied = false;
};

// Tests of a snapshot's thumbnail.
bool snapshotThumbnailShown(const ViewSnapshot& snapshot);
bool snapshotHasCompleteRendererThumbnail(const ViewSnapshot& snapshot);
