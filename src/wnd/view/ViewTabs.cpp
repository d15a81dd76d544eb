/*
 * Builds the ordered list of view tab rows and maps a remembered view kind to a row of that list.
 * The functions share no state; findViewTabRow searches a list as buildViewTabRows makes it.
 */
#include "wnd/view/ViewTabs.h"

std::vector<ViewTabRow> buildViewTabRows(int facetRows)
{
    std::vector<ViewTabRow> rows;
    rows.push_back({kViewTabAuto, -1});
    // A facetRows of zero or less adds no facet rows, leaving the three fixed rows.
    for (int i = 0; i < facetRows; ++i)
        rows.push_back({kViewTabFacet, i});
    rows.push_back({kViewTabText, -1});
    rows.push_back({kViewTabHex, -1});
    return rows;
}

int viewTabRowCount(const std::vector<ViewTabRow>& rows)
{
    return static_cast<int>(rows.size());
}

int normalizeViewKind(int kind, bool autoHasContent, bool facetRowFound)
{
    if (kind == kViewTabFacet && facetRowFound)
        return kViewTabFacet;
    if (kind == kViewTabText || kind == kViewTabHex)
        return kind;
    return autoHasContent ? kViewTabAuto : kViewTabText;
}

int findViewTabRow(const std::vector<ViewTabRow>& rows, int kind, int facetIndex)
{
    // The range check relies on the enum order, Auto at 0 through Facet at 3.
    if (kind < kViewTabAuto || kind > kViewTabFacet)
        return -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The facet index is compared only for facet rows; for the other kinds the first row of
        // the kind wins.
        if (rows[i].kind == kind && (kind != kViewTabFacet || rows[i].index == facetIndex))
            return static_cast<int>(i);
    }
    return -1;
}
