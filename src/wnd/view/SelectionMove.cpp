/*
 * Reorders rows so that the selected ones move as one block, and resolves a pending selection
 * index against the current row count.
 */
#include "wnd/view/SelectionMove.h"

#include <algorithm>
#include <numeric>

std::vector<int> computeMoveOrder(int n, const std::vector<bool>& selected, int target, bool* changed)
{
    if (changed != nullptr)
        *changed = false;
    n = std::max(n, 0);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (n == 0 || selected.size() != static_cast<size_t>(n) || std::find(selected.begin(), selected.end(), true) == selected.end())
        return order;

    target = std::max(target, 0);
    int insertion = -1;
    // insertion is the first unselected index at or after target; -1 means the block goes to the
    // end.
    for (int i = target; i < n && insertion < 0; ++i) {
        if (!selected[static_cast<size_t>(i)])
            insertion = i;
    }
    std::vector<int> block;
    for (int i = 0; i < n; ++i) {
        if (selected[static_cast<size_t>(i)])
            block.push_back(i);
    }
    std::vector<int> moved;
    moved.reserve(static_cast<size_t>(n));
    // Example: with n = 5, rows 1 and 3 selected and target 2, insertion is 2 and the result is
    // {0, 1, 3, 2, 4}. Each entry is the old index shown at that position.
    for (int i = 0; i < n; ++i) {
        if (i == insertion)
            moved.insert(moved.end(), block.begin(), block.end());
        if (!selected[static_cast<size_t>(i)])
            moved.push_back(i);
    }
    if (insertion < 0)
        moved.insert(moved.end(), block.begin(), block.end());
    if (changed != nullptr)
        *changed = moved != order;
    return moved;
}

int clampSelectionRow(int count, int row, bool clampToLast)
{
    if (row < 0)
        return -1;
    if (row < count)
        return row;
    return clampToLast && count > 0 ? count - 1 : -1;
}

bool isSelectionSet(int pending)
{
    return pending >= 0;
}

int resolveSelectionIndex(int* pending, int count, bool clampToLast)
{
    if (pending == nullptr || !isSelectionSet(*pending))
        return -1;
    const int row = clampSelectionRow(count, *pending, clampToLast);
    // Without clamping, a row past count keeps pending, so a later call with more rows can still
    // resolve it. With clamping and count 0, the pending selection is cleared and -1 is returned.
    if (row >= 0 || clampToLast)
        *pending = -1;
    return row;
}
