#pragma once

#include "base/string/String.h"

#include <cstdint>

class ClipboardEntry;
struct GraphicalThumbnail;

// What META of an entry folder says: title, sensitive flag and the view
// block with its optional renderer-row and renderer-thumbnail groups.
struct EntryMeta
{
    bool hasTitle = false;
    String title;          // decoded and normalised
    bool sensitive = false;

    // The view block: all ten keys present and valid.
    bool hasView = false;
    int viewFormat = 0;
    int winnerBytes = 0;
    int winnerChars = 0;
    int cacheChars = 0;
    int cacheLossy = 0;
    uint64_t winnerHash = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int viewRenderable = 0;
    int viewKind = 0;

    // A present group that breaks its rules marks both groups invalid; the
    // view block still counts.
    bool extrasInvalid = false;
    bool hasRow = false;
    String rowRenderer;
    int rowSourceIndex = -1;
    int rowProbe = -1;
    String rowSourceName;
    bool hasThumb = false;
    int thumbAlpha = 0;
    int thumbProbe = 0;
    int thumbSourceKind = 0;
    int thumbSourceIndex = -1;
    int thumbSourceWidth = 0;
    int thumbSourceHeight = 0;
    String thumbRenderer;
    String thumbSourceName;
};

// Readers take at most this many bytes of META.
inline constexpr int kMaxMetaBytes = 65536;
// Limits of META's text values, in decoded bytes.
inline constexpr int kMaxRendererNameBytes = 64;
inline constexpr int kMaxSourceNameBytes = 256;

// Parses META; false (and nothing read) for more than 65536 bytes.
bool parseEntryMeta(const char* text, int64_t size, EntryMeta& out);
// The META text of an entry; true when the view block was written whole with
// every group the entry has, else true only when it holds a title or
// sensitive line (a false result means META is deleted instead).
bool buildMetaText(ClipboardEntry& entry, String& out);
// Gives a thumbnail read from THUMB what META's renderer-thumbnail group
// records: alpha mode, probe, source and renderer.
void applyMetaThumbGroup(const EntryMeta& meta, GraphicalThumbnail& thumb);
