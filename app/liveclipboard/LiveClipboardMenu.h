#pragma once

#include "base/string/String.h"
#include "liveclipboard/LiveCaptureResult.h"

#include <vector>

// Item flags of the popup menu model.
enum LiveMenuItemFlags : unsigned
{
    MenuItemChecked = 1,
    MenuItemRadio = 2,
    MenuItemDisabled = 8,
    MenuItemRow = 64,
};

// The command of the live-clipboard row.
inline constexpr int kLiveClipboardCommand = 3086;

// The part of the popup's menu model the history rows are appended to.
class LiveClipboardMenuModel
{
public:
    virtual ~LiveClipboardMenuModel() = default;
    virtual void appendOwnerDrawnItem(int commandId, const char* label, unsigned flags) = 0;
    virtual void appendItem(int commandId, const char* label, unsigned flags) = 0;
};

// One history row of the popup.
struct LiveClipboardMenuRow
{
    int commandId = 0;
    int historyIndex = -1;
    String label;
};

// The live-clipboard row (unless the clipboard holds a history entry, whose
// row is then checked), then the history rows.
void addLiveClipboardMenuItems(LiveClipboardMenuModel& menu, const LiveCaptureResult& result,
                               const std::vector<LiveClipboardMenuRow>& rows);

// The item the popup selects first.
int defaultPopupSelection(int rowCount, uint32_t liveState, int searchItem, bool selectSecond, int topItems);
