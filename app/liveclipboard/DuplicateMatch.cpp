/*
 * Finds the history entry that best duplicates a capture or another entry. Each scan walks the
 * history from index 0 (newest) and ranks candidates by matchRank of their format-match kind. The
 * rank is not the enum value: MatchSameFormats (1) ranks 3 and MatchOtherHasMore (3) ranks 1. An
 * exact match ends the scan early. The scans that compare a capture with an entry go through
 * updateBestMatch. findDuplicateOfEntry ranks inline because it must also fetch the candidate's
 * content before accepting it.
 */
#include "liveclipboard/DuplicateMatch.h"

#include "entries/classes/ClipboardEntry.h"

bool isStrongMatch(uint32_t kind)
{
    return kind == MatchSameFormats || kind == MatchEntryHasMore;
}

int matchRank(uint32_t kind)
{
    switch (kind) {
    case MatchSameFormats:
        return 3;
    case MatchEntryHasMore:
        return 2;
    case MatchOtherHasMore:
        return 1;
    default:
        return 0;
    }
}

bool updateBestMatch(DuplicateMatch& match, int index, uint32_t kind, bool strongOnly)
{
    // With strongOnly, a MatchOtherHasMore or MatchDifferent candidate is never taken, however the
    // match stands.
    if (strongOnly && !isStrongMatch(kind))
        return false;
    // A candidate of equal or lower rank is dropped, so the newest of a rank wins. For example,
    // with a MatchEntryHasMore match (rank 2), a MatchOtherHasMore candidate (rank 1) is dropped
    // and the scan goes on. A later MatchSameFormats (rank 3) replaces it and stops the scan.
    if (matchRank(kind) <= matchRank(match.kind))
        return match.kind == MatchSameFormats;
    match.index = index;
    match.kind = kind;
    return kind == MatchSameFormats;
}

DuplicateMatch findTextDuplicate(const HistoryList& history, const char* text, int length, uint64_t hash,
                                 const ClipboardFormatList& formats)
{
    // The lambda narrows the scan to entries whose text equals the captured text. The length and
    // hash are passed along for the entry's own comparison.
    return findCaptureDuplicate(history, TextEntryType, formats, [&](ClipboardEntry* entry) {
        return entry->matchesTextCapture(text, length, hash) != 0;
    });
}

bool historyHoldsText(const HistoryList& history, const char* text, int length, uint64_t hash,
                      const ClipboardFormatList& formats)
{
    // Returns on the first qualifying entry without ranking, since any strong match answers the
    // question.
    for (const auto& entry : history) {
        if (entry->typeCode() == TextEntryType && entry->matchesTextCapture(text, length, hash) != 0 &&
            isStrongMatch(static_cast<uint32_t>(entry->compareFacetNames(formats.names))))
            return true;
    }
    return false;
}

DuplicateMatch findDuplicateOfEntry(const HistoryList& history, ClipboardEntry* entry, ClipboardEntry* excluded,
                                    bool strongOnly)
{
    DuplicateMatch match;
    // A null entry yields the default match, index -1, which found() reports as false.
    if (entry == nullptr)
        return match;
    for (size_t i = 0; i < history.size(); ++i) {
        ClipboardEntry* candidate = history[i].get();
        // The excluded entry is skipped, so an entry already in the list is not reported as its
        // own duplicate.
        if (candidate == nullptr || candidate == excluded || candidate->isSameContent(entry) == 0)
            continue;
        const uint32_t kind = static_cast<uint32_t>(candidate->compareFacetSets(entry));
        if (strongOnly && !isStrongMatch(kind))
            continue;
        // The rank is checked before the content is fetched, so getContent runs only for
        // candidates that would improve the match.
        if (matchRank(kind) <= matchRank(match.kind))
            continue;
        ContentRef content;
        // A file list keeps an empty content reference. Every other type must hand over its main
        // content, or it is skipped and a weaker later candidate may still win.
        if (candidate->typeCode() != FileListEntryType) {
            ContentResult result;
            candidate->getContent(result, makeContentRequest(ContentPurpose::Hold, ContentSurface::ClipboardMonitor));
            if (result.status != ContentOk || result.ref.isEmpty())
                continue;
            content = std::move(result.ref);
        }
        match.index = static_cast<int>(i);
        match.kind = kind;
        match.content = std::move(content);
        // MatchSameFormats has the top rank, so nothing later could replace it.
        if (kind == MatchSameFormats)
            break;
    }
    return match;
}

DuplicateMatch findDuplicateByFingerprint(const CaptureFingerprint& fingerprint, const ClipboardFormatList& formats,
                                          const HistoryList& history, bool strongOnly)
{
    DuplicateMatch match;
    for (size_t i = 0; i < history.size(); ++i) {
        ClipboardEntry* entry = history[i].get();
        if (entry == nullptr || entry->matchesFingerprint(fingerprint) == 0)
            continue;
        if (updateBestMatch(match, static_cast<int>(i), static_cast<uint32_t>(entry->compareFacetNames(formats.names)),
                            strongOnly))
            break;
    }
    return match;
}
