#pragma once

#include <vector>

// Block moves of selected rows and the resolution of a pending selection.

// The order that moves the selected indices of 0..n-1 as one block, in
// ascending order, before the first unselected index at or after target (at
// the end when there is none). The identity for n < 1, flags not holding
// exactly n values or nothing selected. changed (optional) tells whether the
// order differs from the identity.
std::vector<int> computeMoveOrder(int n, const std::vector<bool>& selected, int target, bool* changed);

// row when it is a row of count; past the end the last row when clamping
// (and there is one); else -1.
int clampSelectionRow(int count, int row, bool clampToLast);

// A pending selection is a row index; -1 means none.
bool isSelectionSet(int pending);

// The row the pending selection (in/out) stands for now, or -1. The pending
// selection is used up when it found a row, or always when clamping.
int resolveSelectionIndex(int* pending, int count, bool clampToLast);
