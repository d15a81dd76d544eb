#include "clipui/ClipboardUI.h"

#include "base/WindowGeometry.h"
#include "clipmon/ClipWriteResult.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/HistoryItemLabel.h"
#include "clipui/HistoryMenuHost.h"
#include "clipui/HistoryMenuPlacement.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/PluginMenuHooks.h"
#include "clipui/PopupMenuParams.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/ProgramObjects.h"
#include "clipui/about/DonationPrompt.h"
#include "entries/classes/ClipboardEntry.h"
#include "liveclipboard/LiveCaptureResult.h"
#include "liveclipboard/LiveClipboardMenu.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuNav.h"
#include "wnd/menu/MenuWnd.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kNumberedAccelerators = 9;

// The live-clipboard row builder's view of the popup's model: its history
// rows carry their entry's id, by which the menu finds its entry again.
class HistoryRowsModel : public LiveClipboardMenuModel
{
public:
    explicit HistoryRowsModel(MenuModel& model) : m_model(model) {}

    void appendOwnerDrawnItem(int commandId, const char* label, unsigned flags) override
    {
        m_model.appendOwnerDrawnItem(static_cast<uint32_t>(commandId), label, flags, entryIdOf(commandId));
    }
    void appendItem(int commandId, const char* label, unsigned flags) override
    {
        m_model.appendItem(static_cast<uint32_t>(commandId), label, flags, entryIdOf(commandId));
    }

private:
    static uint64_t entryIdOf(int commandId)
    {
        if (commandId < CMD_FIRST_HISTORY_ENTRY || commandId > CMD_LAST_HISTORY_ENTRY || g_clipboardMonitor == nullptr)
            return 0;
        ClipboardEntry* entry = g_clipboardMonitor->entryAt(commandId - CMD_FIRST_HISTORY_ENTRY);
        return entry != nullptr ? entry->id : 0;
    }

    MenuModel& m_model;
};

// The rows of the history, newest first: label, view status and number;
// rows one to nine carry the accelerators 1 to 9.
std::vector<LiveClipboardMenuRow> historyRows()
{
    std::vector<LiveClipboardMenuRow> rows;
    if (g_clipboardMonitor == nullptr)
        return rows;
    // Ids from CMD_CONFIGURE on are shell commands.
    const int count = std::min(g_clipboardMonitor->entryCount(), kMaxHistoryMenuRows);
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ClipboardEntry* entry = g_clipboardMonitor->entryAt(i);
        LiveClipboardMenuRow row;
        row.commandId = CMD_FIRST_HISTORY_ENTRY + i;
        row.historyIndex = i;
        buildHistoryItemLabel(entry, row.label);
        row.label.cat(entryViewStatusSuffix(entry));
        row.label.cat(StringPrintf("\t(%s%d)", i < kNumberedAccelerators ? "&" : "", i + 1).getValue());
        rows.push_back(std::move(row));
    }
    return rows;
}

void trimWorkingSetAfterMenu()
{
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

// The command for the row chosen: the index of the row's entry now, which a
// capture during the menu may have moved; 0 when the entry left the history.
uint32_t commandForChoice(const MenuModel& model, uint32_t chosen)
{
    if (chosen < static_cast<uint32_t>(CMD_FIRST_HISTORY_ENTRY) || chosen > static_cast<uint32_t>(CMD_LAST_HISTORY_ENTRY))
        return chosen;
    const MenuItem* item = model.findById(chosen);
    const int index = item != nullptr ? historyIndexOfEntryId(item->userData) : -1;
    return index >= 0 ? static_cast<uint32_t>(CMD_FIRST_HISTORY_ENTRY + index) : 0;
}

}

void ClipboardUI::showHistoryMenu(MenuModel* model, int pastePopup, int countTopItems, int traySubmenu,
                                  LiveCaptureResult* liveRecord, int plainText)
{
    if (pastePopup != 0)
        pluginMenuHooks().closeMenus();
    m_countTopItems = countTopItems;
    m_plaintextPopup = plainText;
    if (g_clipboardMonitor == nullptr)
        return;
    g_clipboardMonitor->trimHistory(false);

    LiveCaptureResult ownRecord;
    LiveCaptureResult& live = liveRecord != nullptr ? *liveRecord : ownRecord;
    g_clipboardMonitor->inspectLiveClipboard(live);

    MenuModel ownModel;
    MenuModel& menu = model != nullptr ? *model : ownModel;
    const bool searchItem = pastePopup != 0 && g_settings.addsearch != 0;
    if (searchItem) {
        menu.appendItem(CMD_SEARCH, "&Search");
        menu.appendSeparator();
    }
    const std::vector<LiveClipboardMenuRow> rows = historyRows();
    HistoryRowsModel rowsModel(menu);
    addLiveClipboardMenuItems(rowsModel, live, rows);

    m_topItemCount = 0;
    const int topItems = pluginMenuHooks().addHistoryMenuItems(&menu, countTopItems, traySubmenu);
    if (countTopItems != 0)
        m_topItemCount += topItems;

    if (pastePopup == 0) {
        // The activation that follows a choice in the tray does nothing.
        m_skipNextActivation = 1;
        return;
    }

    const HWND target = GetForegroundWindow();
    m_pasteTarget = target;
    // Before the menu takes the foreground, which moves the target's focus.
    classifyPasteTarget(target);
    RECT work = {};
    monitorRectFromWindow(&work, target, false);
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    const DWORD thread = target != nullptr ? GetWindowThreadProcessId(target, nullptr) : 0;
    if (thread == 0 || !GetGUIThreadInfo(thread, &gui)) {
        gui = GUITHREADINFO{};
        gui.cbSize = sizeof(gui);
    }

    MenuTrackParams params;
    placeHistoryPopup(params, target, work, gui);

    SetForegroundWindow(g_hwnd);
    m_pasteRequested = 0;
    m_skipNextActivation = 0;
    m_menuOpen = 1;

    const int position = defaultPopupSelection(static_cast<int>(rows.size()), live.state, searchItem ? 1 : 0,
                                               g_settings.selectsec != 0, m_topItemCount);
    m_topItemCount = 0;

    QuiboHistoryMenuHost host(this, &live, static_cast<int>(rows.size()));
    params.owner = g_hwnd;
    params.returnOnly = true;
    params.rightButtonSelects = false;
    params.initialIndex = MenuNav::nthSelectableIndex(&menu, position);
    params.digitIdLo = CMD_FIRST_HISTORY_ENTRY;
    params.digitIdHi = CMD_LAST_HISTORY_ENTRY;
    params.host = &host;
    resolveMenuAppearanceAt(&params, params.x, params.y, target != nullptr ? GetAncestor(target, GA_ROOT) : nullptr);
    params.forceUnderlines = true;
    params.bringToFront = true;

    uint32_t chosen = trackHistoryRows(menu, params, host);
    chosen = commandForChoice(menu, chosen);
    // Synchronously, while the popup still counts as open: the handler puts
    // the entry on the clipboard and asks for the paste.
    SendMessageA(g_hwnd, WM_COMMAND, chosen, 0);
    m_menuOpen = 0;
    m_plaintextPopup = 0;
    if (chosen != static_cast<uint32_t>(CMD_SEARCH))
        startPasteSequence(m_pasteRequested);
    trimWorkingSetAfterMenu();
    pluginMenuHooks().resetHandlers();
}

uint32_t ClipboardUI::trackHistoryRows(MenuModel& model, const MenuTrackParams& params, QuiboHistoryMenuHost& host)
{
    m_historyMenuHost = &host;
    ++g_menuDepth;
    uint32_t chosen = 0;
    {
        MenuWnd window;
        chosen = window.trackPopup(&model, params);
    }
    --g_menuDepth;
    // A repair armed by the last paint would reach a host that is gone.
    killTimer(kMenuViewRepairTimer);
    m_historyMenuHost = nullptr;
    hidePreview();
    return chosen;
}

void ClipboardUI::restoreHistoryEntry(int index)
{
    ClipboardEntry* entry = g_clipboardMonitor != nullptr ? g_clipboardMonitor->entryAt(index) : nullptr;
    if (entry == nullptr)
        return;
    if (wantsPlainText() && (entry->typeCode() == TextEntryType || entry->typeCode() == FileListEntryType)) {
        // The plain-text paste asks for the keystroke itself when its text
        // went on the clipboard in full.
        if (pastePlainText(g_clipboardMonitor->findEntryRef(entry), 1) == ClipWriteFull)
            countRecallAndMaybeAskDonation();
        return;
    }
    if (!g_clipboardMonitor->restoreEntry(index, false))
        return;
    m_pasteRequested = 1;
    countRecallAndMaybeAskDonation();
}

void ClipboardUI::countRecall()
{
    countRecallAndMaybeAskDonation();
}

void ClipboardUI::armMenuViewRepair()
{
    setTimer(kMenuViewRepairTimer, 0);
}
