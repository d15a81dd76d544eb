#pragma once

#include "base/string/String.h"
#include "entries/ResidentThumbnail.h"

#include <cstdint>
#include <memory>
#include <vector>

// The immutable, shared view of an entry that menus, the preview, the
// Search & Manage window and snapshots read without touching the payload.
// A new view replaces the old one; none is ever changed in place.
struct ResidentViewState
{
    int typeCode = 0;
    uint64_t entryId = 0;
    std::shared_ptr<String> viewText;
    String displayLine;
    int cacheChars = 0;
    bool cacheLossy = false;
    int winnerBytes = 0;
    int winnerChars = 0;
    uint64_t hash = 0;          // winnerHash when hashShown, else 0
    bool hashShown = false;     // hashValid and not hashUnverified
    bool large = false;         // winnerBytes > 65,536
    std::shared_ptr<ResidentThumbnail> thumbnail;
    bool hasThumbnail = false;  // thumbCached, and the thumbnail is shown
    int bitmapWidth = 0;
    int bitmapHeight = 0;
    String formatName;
    int viewRenderable = 0;
    int viewKind = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    std::vector<String> fileNames;
    std::vector<String> formatNames;
    int winner = -1;
    String title;
};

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
// so that the reloaded payload can keep it instead of rebuilding it.
struct ViewSnapshot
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
    String rendererRowRenderer;
    int rendererRowSourceIndex = -1;
    int rendererRowProbe = -1;
    String rendererRowSourceName;
    String rendererRowLabel;
    bool complete = false;
    bool applied = false;
};
