#pragma once

#include <windows.h>

class ClipboardEntry;

// The right column of the Search & Manage window (view tabs, view pane,
// facet list, details): the window calls it at these points and the column
// fills its controls; tests may install their own. UI thread only.
class ManageViewColumn
{
public:
    virtual ~ManageViewColumn() = default;
    // The current row's entry changed, or its content did (null: none).
    virtual void refreshViewForCurrentEntry(HWND window, ClipboardEntry* entry) = 0;
    // After the frame moved the column's controls: the details text is
    // fitted to its width and the view's scroll bars follow.
    virtual void afterLayout(HWND window) = 0;
    // The entry's text was edited: a loaded copy of its content is stale.
    virtual void dropLoadedContent(ClipboardEntry* entry) = 0;
    // The window closes: drop every loaded content and cache.
    virtual void windowClosing(HWND window) = 0;
    // A message of the window that concerns the column's controls; true when
    // the column handled it.
    virtual bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

ManageViewColumn& manageViewColumn();
// Returns the column installed before (null for the program's own).
ManageViewColumn* setManageViewColumn(ManageViewColumn* column);

// The frame's side, for the column: moves only the view tab control to its
// place in the window's layout (after its tabs changed).
void placeViewTabs(HWND window);
