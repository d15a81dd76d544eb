/*
 * Tests the view rows of clipboard entries. It covers which lab renderers give rows for text,
 * bitmap and file-list entries, whether a row comes from a format name, a probe or a built-in
 * renderer, and the row order before and after the registry is rebuilt. It also checks that
 * viewRowBefore is a strict weak ordering, and that findViewRow re-checks that the renderer still
 * matches. Last come the GUID lookups, which find a renderer only when one provider with an
 * identifier offers its GUID.
 */
#include "cliphost/render/EngineEntries.h"
#include "cliphost/render/RendererLab.h"

#include "cliphost/render/LiveRendererRegistry.h"
#include "cliphost/render/RendererWalk.h"
#include "cliphost/render/ViewRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Rows as "<display name>@<slot><n name | p probe | t Text | b Bitmap>".
std::string describeRows(const std::vector<FacetDescriptor>& rows)
{
    std::string text;
    for (const FacetDescriptor& row : rows)
        text += std::string(text.empty() ? "" : ",") + row.displayName.getValue() + "@" + std::to_string(row.slot) +
                "nptb"[row.matchSource & 3];
    return text;
}

// A default lab renderer that also ranks one format, rank 0 unless given.
LabRendererConfig ranking(int number, const char* format, int rank = 0, int role = 1, int kinds = 3)
{
    LabRendererConfig config = labRenderer(number, role, kinds);
    rankFormat(config, format, rank);
    return config;
}

// kind is passed to listEntryViewRows and expected on every row listed; rows is the describeRows
// text expected.
struct ViewRowCase
{
    const char* what;
    std::function<void(RendererLab&)> offers;
    std::function<std::unique_ptr<ClipboardEntry>()> entry;
    // Rebuilds the registry from these settings before the rows are listed;
    // without, the registry's hook is not installed yet.
    bool rebuild;
    std::string order;
    std::string disabled;
    int kind;
    std::string rows;
};

// It starts with "https", so a probe prefix of "https" matches the text entry.
const std::string kUrl = "https://quibo.example/";

std::vector<ViewRowCase> viewRowCases()
{
    auto text = [] { return textEntry(kUrl); };
    // A custom order that moves Bitmap ahead of R8.
    const std::string bitmapFirst = std::string(StringFromGuid(kBitmapRendererGuid).getValue()) + ";" + labGuidText(8);
    return {
        {"a renderer matching by name and by probe gives the name row",
         [](RendererLab& lab) {
             LabRendererConfig both = ranking(1, "CF_UNICODETEXT");
             // R1 matches both by the CF_UNICODETEXT name and by the "https" probe, yet only one
             // name row is expected.
             both.probe = 1;
             std::snprintf(both.probePrefix, sizeof(both.probePrefix), "https");
             lab.setRenderer(1, both);
             lab.offer(0, {1});
         },
         text, false, "", "", 2, "R1@0n,Text@0t"},
        {"a renderer accepting the text by probe alone gives a probe row",
         [](RendererLab& lab) {
             LabRendererConfig probing = ranking(2, "HTML Format");
             // No probe prefix is set, and the entry holds no HTML Format, so only the probe can
             // match.
             probing.probe = 3;
             lab.setRenderer(2, probing);
             lab.offer(0, {2});
         },
         text, false, "", "", 2, "R2@0p,Text@0t"},
        {"two renderers under one GUID give none",
         [](RendererLab& lab) {
             lab.setRenderer(3, ranking(3, "CF_UNICODETEXT"));
             LabRendererConfig twin = ranking(4, "CF_UNICODETEXT");
             twin.guid = labGuid(3);
             lab.setRenderer(4, twin);
             lab.offer(0, {3});
             lab.offer(1, {4});
         },
         text, false, "", "", 2, "Text@0t"},
        {"a renderer whose provider has no identifier gives none",
         [](RendererLab& lab) {
             lab.setRenderer(5, ranking(5, "CF_UNICODETEXT"));
             LabProviderConfig anonymous = labProvider("", "Anonymous", {5});
             anonymous.answersId = false;
             lab.setProvider(0, anonymous);
         },
         text, false, "", "", 2, "Text@0t"},
        {"a disabled renderer gives none",
         [](RendererLab& lab) {
             lab.setRenderer(1, ranking(1, "CF_UNICODETEXT"));
             lab.offer(0, {1});
         },
         text, true, "", labGuidText(1), 2, "Text@0t"},
        {"before the first rebuild the rows stay in walk order",
         [](RendererLab& lab) {
             lab.setRenderer(6, ranking(6, "CF_UNICODETEXT", 0, 3));
             // R6 has role 3 and R7 role 0. Without a rebuild the rows follow the provider's list;
             // after one they follow the registry, which puts R7 first.
             lab.setRenderer(7, ranking(7, "CF_UNICODETEXT", 0, 0));
             lab.offer(0, {6, 7});
         },
         text, false, "", "", 2, "R6@0n,R7@0n,Text@0t"},
        {"after it they follow the registry",
         [](RendererLab& lab) {
             lab.setRenderer(6, ranking(6, "CF_UNICODETEXT", 0, 3));
             lab.setRenderer(7, ranking(7, "CF_UNICODETEXT", 0, 0));
             lab.offer(0, {6, 7});
         },
         text, true, "", "", 2, "R7@0n,R6@0n,Text@0t"},
        {"a bitmap entry's rows end with the Bitmap row",
         [](RendererLab& lab) {
             lab.setRenderer(8, ranking(8, "CF_BITMAP"));
             lab.offer(0, {8});
         },
         [] { return bitmapEntry(4, 4); }, true, "", "", 2, "R8@0n,Bitmap@0b"},
        {"unless a custom order moves Bitmap up",
         [](RendererLab& lab) {
             lab.setRenderer(8, ranking(8, "CF_BITMAP"));
             lab.offer(0, {8});
         },
         [] { return bitmapEntry(4, 4); }, true, bitmapFirst, "", 2, "Bitmap@0b,R8@0n"},
        {"a file list has no built-in row", [](RendererLab&) {},
         [] { return fileListEntry({"C:\\a.txt"}); }, true, "", "", 2, ""},
        {"a file list's renderer rows",
         [](RendererLab& lab) {
             lab.setRenderer(9, ranking(9, "CF_HDROP"));
             lab.offer(0, {9});
         },
         [] { return fileListEntry({"C:\\a.txt"}); }, true, "", "", 2, "R9@0n"},
        {"main-slot rows first, then facet rows by rank",
         [](RendererLab& lab) {
             LabRendererConfig config = ranking(10, "CF_UNICODETEXT", 9);
             // Slot 1 holds HTML Format ranked 5, and slot 2 holds Rich Text Format ranked 1. The
             // expected rows put slot 2 first, so a lower rank comes first after the main-slot
             // row.
             rankFormat(config, "HTML Format", 5);
             rankFormat(config, "Rich Text Format", 1);
             lab.setRenderer(10, config);
             lab.offer(0, {10});
         },
         [] { return textEntry("text", {{"HTML Format", "<b>text</b>"}, {"Rich Text Format", "{\\rtf1 text}"}}); },
         true, "", "", 2, "R10@0n,R10@2n,R10@1n,Text@0t"},
        {"facet rows of one rank by format name, ignoring case",
         [](RendererLab& lab) {
             LabRendererConfig config = ranking(13, "PNG", 4);
             // Both rank 4. Ignoring case, "image/svg+xml" comes before "PNG" (i before p), so its
             // slot 2 is listed first. By bytes, 'P' would come first.
             rankFormat(config, "image/svg+xml", 4);
             lab.setRenderer(13, config);
             lab.offer(0, {13});
         },
         [] { return textEntry("text", {{"PNG", "png"}, {"image/svg+xml", "<svg/>"}}); }, true, "", "", 2,
         "R13@2n,R13@1n,Text@0t"},
        {"entry-view rows only from renderers serving the entry view",
         [](RendererLab& lab) {
             lab.setRenderer(11, ranking(11, "CF_UNICODETEXT", 0, 1, 2));
             // R12 has kinds 1 and gives a row for view kind 1; R11 has kinds 2 and does not.
             lab.setRenderer(12, ranking(12, "CF_UNICODETEXT", 0, 1, 1));
             lab.offer(0, {11, 12});
         },
         text, true, "", "", 1, "R12@0n,Text@0t"},
    };
}

class ViewRowTest : public RenderEngineTest
{
};

// Only the fields viewRowBefore compares are set; everything else keeps its default.
RankedViewRow ranked(int position, int isFacet, int rank, const char* formatName, int slot, int matchSource)
{
    RankedViewRow row;
    row.position = position;
    row.row.isFacet = isFacet;
    row.row.rank = rank;
    row.row.formatName = formatName;
    row.row.slot = slot;
    row.row.matchSource = matchSource;
    return row;
}

} // namespace

TEST_F(ViewRowTest, RowsOfAnEntryAsTheRenderersAndTheRegistryGiveThem)
{
    for (const ViewRowCase& c : viewRowCases()) {
        SCOPED_TRACE(c.what);
        // The lab is cleared, an empty registry adopted and the hook removed, so every case starts
        // as before the first rebuild.
        lab.reset();
        adoptRendererRegistry(RendererRegistry());
        setRendererLookupHook(nullptr);
        c.offers(lab);
        if (c.rebuild)
            applyRendererSettings(1, c.order.c_str(), c.disabled.c_str());
        std::unique_ptr<ClipboardEntry> entry = c.entry();
        std::vector<FacetDescriptor> rows;
        listEntryViewRows(entry.get(), c.kind, rows);
        EXPECT_EQ(describeRows(rows), c.rows);
        for (const FacetDescriptor& row : rows) {
            EXPECT_EQ(row.kind, c.kind);
            // Built-in rows carry no renderer object, and only they do.
            EXPECT_EQ(row.renderer == nullptr, row.matchSource >= MatchBuiltInText);
            // Lab rows name the provider that offered them; built-in rows name the host's own
            // provider.
            EXPECT_EQ(row.providerName.getValueSafe(), std::string(row.renderer ? "Lab 0" : "Quibo"));
        }
    }
}

TEST_F(ViewRowTest, TheOrderIsAStrictWeakOrderingEvenForNamesDifferingInCase)
{
    // "AB" and "ab" differ only in case, so their slots order them; "Ac"
    // follows both although it comes before "ab" by bytes.
    const std::vector<RankedViewRow> rows = {
        ranked(0, 1, 2, "AB", 1, 0),  ranked(0, 1, 2, "Ac", 2, 0),  ranked(0, 1, 2, "ab", 3, 0),
        ranked(0, 1, 2, "AB", 4, 0),  ranked(0, 0, 5, "CF_TEXT", 0, 0), ranked(0, 0, -1, "CF_TEXT", 0, 1),
        ranked(0, 1, -1, "ab", 3, 1), ranked(1, 0, -1, "CF_TEXT", 0, 2), ranked(1, 1, 0, "AB", 1, 0),
        ranked(0, 1, 1, "zz", 5, 0),  ranked(0, 1, 2, "AB", 1, 0),
    };
    auto less = [](const RankedViewRow& a, const RankedViewRow& b) { return viewRowBefore(a, b); };
    auto equivalent = [&](const RankedViewRow& a, const RankedViewRow& b) { return !less(a, b) && !less(b, a); };
    // Checks irreflexivity, asymmetry, transitivity and transitivity of equivalence over every
    // triple: 11 rows give 1331 triples.
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_FALSE(less(rows[i], rows[i])) << i;
        for (size_t j = 0; j < rows.size(); ++j) {
            EXPECT_FALSE(less(rows[i], rows[j]) && less(rows[j], rows[i])) << i << " " << j;
            for (size_t k = 0; k < rows.size(); ++k) {
                if (less(rows[i], rows[j]) && less(rows[j], rows[k])) {
                    EXPECT_TRUE(less(rows[i], rows[k])) << i << " " << j << " " << k;
                }
                if (equivalent(rows[i], rows[j]) && equivalent(rows[j], rows[k])) {
                    EXPECT_TRUE(equivalent(rows[i], rows[k])) << i << " " << j << " " << k;
                }
            }
        }
    }
    // The name comparison ignores case, and ties fall to the slot: AB@1, ab@3, AB@4, then Ac@2.
    EXPECT_TRUE(less(rows[0], rows[2]));
    EXPECT_TRUE(less(rows[2], rows[3]));
    EXPECT_TRUE(less(rows[3], rows[1]));
    EXPECT_TRUE(less(rows[2], rows[1]));
    // A lower rank comes first among facet rows of one renderer.
    EXPECT_TRUE(less(rows[9], rows[0]));
}

TEST_F(ViewRowTest, FindingARowNeedsItsRendererStillToMatch)
{
    LabRendererConfig config = ranking(1, "CF_UNICODETEXT");
    lab.setRenderer(1, config);
    lab.offer(0, {1});
    rebuildRendererRegistry();
    std::unique_ptr<ClipboardEntry> entry = textEntry("words");
    FacetDescriptor row;
    // The row is found by GUID text, slot 0 and match source; R1 ranks CF_UNICODETEXT, so it
    // matches by name.
    ASSERT_TRUE(findViewRow(entry.get(), 0, labGuidText(1).c_str(), MatchByName, 2, row));
    EXPECT_EQ(row.renderer, lab.renderer(1));
    EXPECT_STREQ(row.displayName.getValue(), "R1");
    // R1 has no probe configured, so asking for a probe match of the same renderer fails.
    EXPECT_FALSE(findViewRow(entry.get(), 0, labGuidText(1).c_str(), MatchByProbe, 2, row));

    // The renderer now ranks the format negative.
    config.ranks[0].rank = -1;
    // The lab takes the new config for the same renderer object, so the next search sees the
    // negative rank without a rebuild.
    lab.setRenderer(1, config);
    EXPECT_FALSE(findViewRow(entry.get(), 0, labGuidText(1).c_str(), MatchByName, 2, row));
    // A failed search leaves the row cleared: slot -1, no renderer, empty GUID.
    EXPECT_EQ(row.slot, -1);
    EXPECT_EQ(row.renderer, nullptr);
    EXPECT_TRUE(row.rendererGuid.isEmpty());
}

TEST_F(ViewRowTest, RenderersAreFoundByGuidOnlyWhenOneOfThemIsOfferedWithAnIdentifier)
{
    lab.setRenderer(1, labRenderer(1));
    lab.setRenderer(2, labRenderer(2));
    LabRendererConfig twin = labRenderer(3);
    // Renderer 3 shares R2's GUID under another provider, so neither R2 nor R3 is expected to be
    // found by GUID.
    twin.guid = labGuid(2);
    lab.setRenderer(3, twin);
    lab.setRenderer(4, labRenderer(4));
    lab.offer(0, {1, 2});
    lab.offer(1, {3});
    // Its identifier is empty.
    lab.setProvider(2, labProvider("", "Anonymous", {4}));

    EXPECT_EQ(rendererByGuid(labGuid(1)), lab.renderer(1));
    EXPECT_TRUE(isPlugInRenderer(lab.renderer(1)));
    EXPECT_STREQ(providerIdOf(lab.renderer(1)).getValue(), "lab.0");
    EXPECT_STREQ(providerNameOf(lab.renderer(1)).getValue(), "Lab 0");
    EXPECT_EQ(rendererByGuid(labGuid(2)), nullptr);
    EXPECT_EQ(rendererByGuid(labGuid(4)), nullptr);
    EXPECT_TRUE(providerIdOf(lab.renderer(4)).isEmpty());
    EXPECT_EQ(rendererByGuid(kTextRendererGuid), nullptr);
    // Lower-case GUID text is accepted, but a leading blank is not.
    EXPECT_EQ(rendererByGuidText(lowerCaseText(labGuidText(1)).c_str()), lab.renderer(1));
    EXPECT_EQ(rendererByGuidText((" " + labGuidText(1)).c_str()), nullptr);
    // R4 is still registered although no lookup by GUID finds it. Once provider 2 offers nothing,
    // it is no longer registered.
    EXPECT_TRUE(isRendererRegistered(lab.renderer(4)));
    lab.offer(2, {});
    EXPECT_FALSE(isRendererRegistered(lab.renderer(4)));
}
