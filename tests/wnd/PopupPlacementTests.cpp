/*
 * Checks the placement rules for popups and submenus against fixed numbers on a 1280 by 1024 work
 * area. One shared table drives placePopup. Where the system's own popup calculation exists, the
 * same rows also compare the two results. Further tables check how a popup that reaches the bottom
 * edge is lifted and where a submenu is placed beside its parent.
 */
#include "wnd/menu/PopupPlacement.h"

#include <gtest/gtest.h>

namespace {

constexpr RECT kWork = {0, 0, 1280, 1024};

// One row: the anchor, the popup size, the TPM flags, a band rectangle that is used only when band
// is set, and the expected top-left corner; the size must come back unchanged.
struct PlacementCase
{
    const char* name;
    POINT anchor;
    SIZE size;
    UINT flags;
    bool band;
    RECT exclude;
    POINT expected;
};

// At x 1200 a width of 200 would end at 1400, past 1280, so the popup flips left to 1200 - 200 =
// 1000. At y 900 a height of 300 flips up to 600. Centred on 500,500, a 200 by 300 popup starts at
// 400,350. In the clamped row the upward flip would start at 1000 - 1010 = -10 and x -50 lies left
// of the area, so both clamp to 0.
const PlacementCase kPlacementCases[] = {
    {"top-left corner at the anchor", {100, 100}, {200, 300}, 0, false, {}, {100, 100}},
    {"flips left at the right edge", {1200, 100}, {200, 300}, 0, false, {}, {1000, 100}},
    {"flips up at the bottom edge", {100, 900}, {200, 300}, 0, false, {}, {100, 600}},
    {"right-aligned", {500, 100}, {200, 300}, TPM_RIGHTALIGN, false, {}, {300, 100}},
    {"right-aligned flips at the left edge", {100, 100}, {200, 300}, TPM_RIGHTALIGN, false, {}, {100, 100}},
    {"bottom-aligned", {100, 500}, {200, 300}, TPM_BOTTOMALIGN, false, {}, {100, 200}},
    {"bottom-aligned flips at the top edge", {100, 100}, {200, 300}, TPM_BOTTOMALIGN, false, {}, {100, 100}},
    {"both alignments", {500, 500}, {200, 300}, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, false, {}, {300, 200}},
    {"centred", {500, 500}, {200, 300}, TPM_CENTERALIGN | TPM_VCENTERALIGN, false, {}, {400, 350}},
    {"clamped when the flip leaves the area", {-50, 1000}, {200, 1010}, 0, false, {}, {0, 0}},
    {"wider than the area starts at its left", {300, 10}, {1400, 100}, 0, false, {}, {0, 10}},
    {"band high: below it", {100, 100}, {200, 300}, TPM_VERTICAL, true, {0, 100, 1280, 120}, {100, 120}},
    {"band low: above it", {100, 900}, {200, 300}, TPM_VERTICAL, true, {0, 880, 1280, 900}, {100, 580}},
    {"band, bottom-aligned: above it", {100, 120}, {200, 50}, TPM_VERTICAL | TPM_BOTTOMALIGN, true, {0, 100, 1280, 120}, {100, 50}},
    {"band, bottom-aligned without room above: below", {100, 120}, {200, 300}, TPM_VERTICAL | TPM_BOTTOMALIGN, true, {0, 100, 1280, 120}, {100, 120}},
    {"band not in the way stays", {100, 300}, {200, 300}, TPM_VERTICAL, true, {0, 100, 1280, 120}, {100, 300}},
    {"band with no room on either side: clamped over it", {100, 520}, {200, 1000}, TPM_VERTICAL, true, {0, 500, 1280, 520}, {100, 0}},
    {"band without TPM_VERTICAL is ignored", {100, 100}, {200, 300}, 0, true, {0, 100, 1280, 120}, {100, 100}},
};

TEST(PopupPlacement, PlacesByTheTable)
{
    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.name);
        // In the band rows the popup goes below a band at 100..120 to start at 120. With a band at
        // 880..900 and a height of 300, 900 + 300 passes 1024, so it goes above at 880 - 300 =
        // 580. With no room on either side it is clamped to 0, over the band.
        const RECT placed = placePopup(c.anchor, c.size, c.flags, c.band ? &c.exclude : nullptr, kWork);
        EXPECT_EQ(placed.left, c.expected.x);
        EXPECT_EQ(placed.top, c.expected.y);
        EXPECT_EQ(placed.right - placed.left, c.size.cx);
        EXPECT_EQ(placed.bottom - placed.top, c.size.cy);
    }
}

// Our rule stands in for the system's function where it is missing; where it
// exists the two must agree on the cases that matter to the menu.
TEST(PopupPlacement, AgreesWithTheSystemWhereItExists)
{
    if (!hasSystemPopupPlacement())
        GTEST_SKIP() << "CalculatePopupWindowPosition is missing here (Wine)";
    const RECT work = workAreaNearest(POINT{0, 0});
    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.name);
        // Rows whose anchor lies left of or above the real work area, or whose size exceeds it,
        // are skipped.
        if (c.anchor.x < work.left || c.anchor.y < work.top || c.size.cx > work.right - work.left ||
            c.size.cy > work.bottom - work.top)
            continue;
        RECT system = {};
        RECT exclude = c.exclude;
        // TPM_WORKAREA keeps the system's result inside the work area, matching the work rectangle
        // given to placePopup; the band is passed through a non-const copy.
        ASSERT_TRUE(calculatePopupPosition(c.anchor, c.size, c.flags | TPM_WORKAREA, c.band ? &exclude : nullptr, &system));
        const RECT ours = placePopup(c.anchor, c.size, c.flags, c.band ? &c.exclude : nullptr, work);
        EXPECT_EQ(ours.left, system.left);
        EXPECT_EQ(ours.top, system.top);
    }
}

TEST(PopupPlacement, ModernLiftKeepsAMarginAndStaysOutOfTheBand)
{
    struct LiftCase
    {
        const char* name;
        RECT placed;
        bool band;
        RECT bandRect;
        LONG expectedTop;
    };
    // With a 16-pixel margin, a popup 300 high that reaches 1024 is lifted to 1024 - 16 - 300 =
    // 708. One ending at 1000 is within 1008 and stays. One that is 1024 high would go to -16 and
    // stops at 0. Below a band ending at 730, the lift from 734 stops at 730 rather than 718.
    const LiftCase cases[] = {
        {"reaching the bottom is lifted", {100, 724, 300, 1024}, false, {}, 708},
        {"short of the bottom stays", {100, 700, 300, 1000}, false, {}, 700},
        {"never above the work area", {100, 0, 300, 1024}, false, {}, 0},
        {"lifted only up to the band below which it lies", {100, 734, 300, 1024}, true, {0, 724, 1280, 730}, 730},
        {"a menu above the band is lifted freely", {100, 724, 300, 1024}, true, {0, 100, 1280, 120}, 708},
    };
    for (const LiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT lifted = liftModernPopup(c.placed, kWork, 16, c.band ? &c.bandRect : nullptr);
        EXPECT_EQ(lifted.top, c.expectedTop);
        EXPECT_EQ(lifted.bottom - lifted.top, c.placed.bottom - c.placed.top);
        // For a popup that starts at or below the band's bottom, the lift never moves it up into
        // the band.
        if (c.band && c.placed.top >= c.bandRect.bottom) {
            EXPECT_GE(lifted.top, c.bandRect.bottom);
        }
    }
}

TEST(PopupPlacement, SubmenuOpensBesideItsParent)
{
    struct SubmenuCase
    {
        const char* name;
        RECT opener;
        RECT parent;
        SIZE size;
        POINT expected;
    };
    // The submenu starts at x 300, 3 less than the parent's right of 303, and at y 197, 3 above
    // the opener's top. At the right edge, 1270 + 150 passes 1280, so it goes left to 1097 + 3 -
    // 150 = 950. At the bottom, 997 + 100 passes 1024, so it moves up to 924. The last row would
    // go left to -130 and is clamped to 0.
    const SubmenuCase cases[] = {
        {"to the right", {100, 200, 300, 220}, {97, 100, 303, 400}, {150, 100}, {300, 197}},
        {"to the left at the right edge", {1100, 200, 1270, 220}, {1097, 100, 1273, 400}, {150, 100}, {950, 197}},
        {"up from the bottom", {100, 1000, 300, 1020}, {97, 900, 303, 1024}, {150, 100}, {300, 924}},
        {"never past the left edge", {20, 200, 1270, 220}, {17, 100, 1273, 400}, {150, 100}, {0, 197}},
    };
    for (const SubmenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT at = placeSubmenu(c.opener, c.parent, 3, c.size, 3, kWork);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

}
