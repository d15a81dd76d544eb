/*
 * Checks findDuplicateByFingerprint against a three-entry history with index 0 newest, in which
 * two entries hold the text "same" with different format lists. TwoByteFacetSource returns two
 * bytes for any format, so captureFacets records every format listed. Each case fingerprints its
 * text, pairs it with a format list, and expects a given index and match kind.
 */
#include "entries/classes/CaptureFingerprint.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/facets/FacetUpdate.h"
#include "liveclipboard/DuplicateMatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TwoByteFacetSource : public FacetDataSource
{
public:
    bool readFormat(const char*, MemBlock& out) override
    {
        // Every format name succeeds, with two bytes of data.
        out.resize(2);
        return true;
    }
};

std::vector<String> names(std::initializer_list<const char*> list)
{
    std::vector<String> out;
    for (const char* name : list)
        out.emplace_back(name);
    return out;
}

std::shared_ptr<ClipboardEntry> textEntry(const char* text, const std::vector<String>& formats)
{
    auto entry = std::make_shared<ClipboardEntry>(text);
    TwoByteFacetSource source;
    entry->captureFacets(formats, 0, 0, source);
    return entry;
}

}

TEST(FingerprintDuplicateTest, ContentSeenButNotRecordedFindsItsBestEntry)
{
    const std::vector<String> text = names({"CF_UNICODETEXT"});
    const std::vector<String> textApp = names({"CF_UNICODETEXT", "Quibo App Format"});
    const std::vector<String> textAppMore = names({"CF_UNICODETEXT", "Quibo App Format", "Quibo More"});
    const HistoryList history = {
        textEntry("same", textApp),
        textEntry("other", text),
        textEntry("same", text),
    };

    // Against textAppMore both "same" entries have fewer formats, so the newest, index 0, wins as
    // a weak match, which strongOnly then rejects.
    const struct
    {
        const char* what;
        const char* text;
        std::vector<String> formats;
        bool strongOnly;
        int index;
        uint32_t kind;
    } cases[] = {
        {"the exact match beats a newer one with more formats", "same", text, false, 2, MatchSameFormats},
        {"with fewer formats everywhere the newest wins", "same", textAppMore, false, 0, MatchOtherHasMore},
        {"weak matches do not count when only strong ones may", "same", textAppMore, true, -1, MatchDifferent},
        {"text no entry holds", "absent", text, false, -1, MatchDifferent},
    };
    for (const auto& c : cases) {
        CaptureFingerprint fingerprint;
        ASSERT_TRUE(fingerprintText(c.text, fingerprint));
        ClipboardFormatList formats;
        formats.names = c.formats;
        // The main format is CF_UNICODETEXT, which comes first in every list.
        formats.mainIndex = 0;
        const DuplicateMatch match = findDuplicateByFingerprint(fingerprint, formats, history, c.strongOnly);
        EXPECT_EQ(match.index, c.index) << c.what;
        EXPECT_EQ(match.kind, c.kind) << c.what;
    }
}
