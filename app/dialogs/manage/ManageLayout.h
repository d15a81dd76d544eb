#pragma once

#include "clipui/SavedPlacement.h"

#include <windows.h>

#include <vector>

// The arithmetic of the Search & Manage window's frame, apart from its
// window so that it reads as tables: the split between the history list
// and the right column, the rectangles of the controls, where a saved
// placement goes, and the list's click selection.

// The window never gets smaller than this.
inline constexpr int kManageMinWidth = 524;
inline constexpr int kManageMinHeight = 439;
// A saved size below this is not restored.
inline constexpr int kManageRestoreMinWidth = 500;
inline constexpr int kManageRestoreMinHeight = 391;

// The split percentage held so that the list keeps at least 120 pixels and
// the right column at least 90 of a client width; a width of 20 or less
// holds it to 0..100 only.
int clampSplitPercent(int clientWidth, int percent);

// The rectangles of the frame in client pixels.
struct ManageLayout
{
    RECT search;
    RECT matchCase;
    RECT wholeWord;
    RECT regex;
    RECT searchLabel;
    RECT showLabel;
    RECT filterRule;
    RECT historyLabel;
    RECT list;
    RECT splitter;
    RECT viewTabs;
    RECT view; // before its inset
    RECT facetsLabel;
    RECT facets;
    RECT facetButtons;
    RECT detailsLabel;
    RECT detailsFrame;
    RECT buttonRule;
    RECT buttons;
};

ManageLayout computeManageLayout(int clientWidth, int clientHeight, int percent);

// The saved placement: a size, and a position only when one is known.
using ManagePlacement = SavedPlacement;

// What restoring a saved placement does: nothing (a size too small), only
// the size (no position), or size and position, moved into the work area of
// the nearest monitor.
struct RestoredPlacement
{
    bool apply = false;
    bool move = false;
    RECT rect = {};
};

RestoredPlacement restoredManagePlacement(const ManagePlacement& saved, const RECT& workArea);

// A click on a row of the list: the rows' new selection and the new anchor.
struct ClickSelection
{
    std::vector<bool> selected;
    int anchor = -1;
};

ClickSelection computeClickSelection(int count, const std::vector<bool>& current, int anchor, int caret, int clicked,
                                     bool ctrl, bool shift);
