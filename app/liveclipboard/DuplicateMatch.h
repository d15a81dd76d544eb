#pragma once

#include "clipboard/ClipboardFormatList.h"
#include "entries/classes/CaptureFingerprint.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/content/ContentRef.h"
#include "liveclipboard/HistoryList.h"

#include <cstdint>

// Kinds of a match between equal content (compareFacetNames and
// compareFacetSets): 1 the same formats, 2 the entry has more, 3 the other
// side has more, 0 different. Kinds 1 and 2 are strong.
enum MatchKind : uint32_t
{
    MatchDifferent = 0,
    MatchSameFormats = 1,
    MatchEntryHasMore = 2,
    MatchOtherHasMore = 3,
};

struct DuplicateMatch
{
    int index = -1;
    uint32_t kind = MatchDifferent;
    // Entry against entry: the main content of the match, held so that it
    // stays readable while the match is used.
    ContentRef content;

    bool found() const { return index >= 0; }
};

bool isStrongMatch(uint32_t kind);
// 3 for MatchSameFormats, 2 for MatchEntryHasMore, 1 for MatchOtherHasMore,
// 0 otherwise.
int matchRank(uint32_t kind);

// Offers a candidate to the match of a scan from the newest entry; true when
// the scan may stop (an exact match was found). The first exact match wins,
// and among weaker ones the first (newest) of the highest rank.
bool updateBestMatch(DuplicateMatch& match, int index, uint32_t kind, bool strongOnly);

// The best text entry that holds the text.
DuplicateMatch findTextDuplicate(const HistoryList& history, const char* text, int length, uint64_t hash,
                                 const ClipboardFormatList& formats);

// Whether a text entry holds the text with a strong match.
bool historyHoldsText(const HistoryList& history, const char* text, int length, uint64_t hash,
                      const ClipboardFormatList& formats);

// The best listed entry with the same content as entry (excluded skipped);
// every candidate but a file list must deliver its main content.
DuplicateMatch findDuplicateOfEntry(const HistoryList& history, ClipboardEntry* entry, ClipboardEntry* excluded,
                                    bool strongOnly);

// The best entry that holds the fingerprinted payload, ranked by
// compareFacetNames with the captured formats.
DuplicateMatch findDuplicateByFingerprint(const CaptureFingerprint& fingerprint, const ClipboardFormatList& formats,
                                          const HistoryList& history, bool strongOnly);

// The best entry of one type whose content passes sameContent (called with
// the entry), ranked by compareFacetNames with the captured formats.
template <class SameContent>
DuplicateMatch findCaptureDuplicate(const HistoryList& history, uint32_t type, const ClipboardFormatList& formats,
                                    SameContent sameContent)
{
    DuplicateMatch match;
    for (size_t i = 0; i < history.size(); ++i) {
        ClipboardEntry* entry = history[i].get();
        if (entry->typeCode() != type || !sameContent(entry))
            continue;
        if (updateBestMatch(match, static_cast<int>(i), static_cast<uint32_t>(entry->compareFacetNames(formats.names)), false))
            break;
    }
    return match;
}
