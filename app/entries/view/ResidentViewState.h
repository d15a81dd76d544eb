#pragma once

#include "base/string/String.h"
#include "entries/view/ResidentThumbnail.h"

#include <cstdint>
#include <memory>
#include <vector>

// The immutable, shared view of an entry that menus, the preview, the
// Search & Manage window and snapshots read without touching the payload.
// A new view replaces the old one; none is ever changed in place, nor is its
// view text: the search worker reads a held view text on its own thread.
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
