#pragma once

#include <vector>

// The view tabs of the Search & Manage window: Auto, one per facet view,
// Text and Hex.

enum ViewTabKind
{
    kViewTabAuto = 0,
    kViewTabText = 1,
    kViewTabHex = 2,
    kViewTabFacet = 3,
};

struct ViewTabRow
{
    int kind;
    int index;  // the facet view row for kViewTabFacet, else -1
};

// (Auto), (facet 0) .. (facet n - 1), (Text), (Hex).
std::vector<ViewTabRow> buildViewTabRows(int facetRows);
int viewTabRowCount(const std::vector<ViewTabRow>& rows);

// The kind a remembered choice stands for now: a facet view only while its
// row exists, Text and Hex always, Auto only when it has something to show
// (else Text). A lost facet view, or a kind that is none of these, is
// treated as Auto.
int normalizeViewKind(int kind, bool autoHasContent, bool facetRowFound);

// The first row of that kind (for kViewTabFacet also of that facet index);
// -1 when there is none or the kind is not a view kind.
int findViewTabRow(const std::vector<ViewTabRow>& rows, int kind, int facetIndex);
