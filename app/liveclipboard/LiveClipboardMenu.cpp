/*
 * Builds the popup's live-clipboard and history rows from a capture result, and picks the item the
 * popup selects first.
 */
#include "liveclipboard/LiveClipboardMenu.h"

void addLiveClipboardMenuItems(LiveClipboardMenuModel& menu, const LiveCaptureResult& result,
                               const std::vector<LiveClipboardMenuRow>& rows)
{
    constexpr unsigned kCheckedRow = MenuItemRow | MenuItemRadio | MenuItemChecked;
    // LiveInHistory adds no row of its own. The matching history row below is checked instead.
    // Every other state adds one row, disabled except for LiveNotRecorded.
    switch (result.state) {
    case LiveInHistory:
        break;
    case LiveNotRecorded:
        menu.appendOwnerDrawnItem(kLiveClipboardCommand, "System Clipboard (unrecorded)\t(&0)", kCheckedRow);
        break;
    case LiveEmpty:
        menu.appendOwnerDrawnItem(kLiveClipboardCommand, "<Empty>", kCheckedRow | MenuItemDisabled);
        break;
    default:
        menu.appendOwnerDrawnItem(kLiveClipboardCommand, "Failed to read clipboard", kCheckedRow | MenuItemDisabled);
        break;
    }
    for (const LiveClipboardMenuRow& row : rows) {
        // The check is by history index, so only the row whose historyIndex equals the result's is
        // checked.
        const bool current = result.state == LiveInHistory && row.historyIndex == result.historyIndex;
        menu.appendOwnerDrawnItem(row.commandId, row.label.getValueSafe(), current ? kCheckedRow : MenuItemRow);
    }
    if (rows.empty() && result.state == LiveInHistory)
        menu.appendItem(0, "<Empty history>", MenuItemDisabled);
}

int defaultPopupSelection(int rowCount, uint32_t liveState, int searchItem, bool selectSecond, int topItems)
{
    // For example, topItems 2 with a search item gives 2 + 1 + 1 = 4. With selectSecond and one
    // row plus a LiveNotRecorded live row, the count 1 + 1 reaches 2 and the selection becomes 5.
    int selection = topItems + (searchItem != 0 ? 1 : 0) + 1;
    if (selectSecond && rowCount + (liveState == LiveNotRecorded ? 1 : 0) >= 2)
        ++selection;
    return selection;
}
