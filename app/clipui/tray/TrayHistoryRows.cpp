#include "clipui/tray/TrayHistoryRows.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"
#include "entries/view/EntryLabels.h"
#include "entries/view/MenuLabel.h"
#include "wnd/menu/MenuModel.h"

// Until the popup history menu's builder takes over, the rows are plain
// items with the entries' labels.
void fillTrayHistoryRows(MenuModel& model, bool)
{
    if (g_clipboardMonitor == nullptr)
        return;
    const int count = g_clipboardMonitor->entryCount();
    for (int i = 0; i < count && kFirstHistoryCommand + static_cast<uint32_t>(i) <= kLastHistoryCommand; ++i) {
        String label;
        menuLabel(g_clipboardMonitor->entryAt(i), label);
        String doubled;
        makeMenuLabel(label.getValueSafe(), doubled, true);
        model.appendItem(kFirstHistoryCommand + static_cast<uint32_t>(i), doubled.getValue());
    }
}
