#pragma once

// The state of the open Search & Manage window and the functions its parts
// share (see ManageWindow.h for where each part lives). UI thread only.

#include "dialogs/manage/ManageWindow.h"
#include "search/SearchJob.h"

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

class ClipboardMonitor;
class MenuModel;

// A search job's entries as they stood when it was taken: its keys are
// history indices, and a key is listed only while that entry still sits at
// that index. The entries stay alive while the job's reports may arrive.
struct ManageSearchSnapshot
{
    uint64_t generation = 0;
    std::vector<std::shared_ptr<ClipboardEntry>> entries;
};

struct ManageWindowState
{
    HWND window = nullptr;
    HWND list = nullptr;
    HWND search = nullptr;
    ManageMode mode = ManageMode::Manage;
    bool modal = true;
    WNDPROC listProc = nullptr;
    WNDPROC splitterProc = nullptr;
    WNDPROC searchProc = nullptr;
    HWND tooltips = nullptr;

    // The fill of the list (ManageHistoryList.cpp).
    bool filling = false;
    // The rows wanted from the history, in order (no search text), or the
    // keys the worker reported and not yet listed.
    std::vector<int> fillQueue;
    size_t fillNext = 0;
    // The quick pass's job is done (with a search text).
    bool quickJobDone = false;
    bool continuePosted = false;
    ClipboardEntry* rememberedEntry = nullptr;
    int rememberedTop = 0;
    ManageSearchSnapshot snapshot;
    std::vector<unsigned char> matched;
    String fillText;
    int fillFlags = 0;
    // The type filters as the fill read them: text, bitmap, file list,
    // other. Read once per fill, since each read is a message to a box.
    bool typeShown[4] = {true, true, true, true};
    // rerunManageSearch's comparison, made when the quick pass is complete.
    bool compareAfterFill = false;
    ClipboardEntry* entryBefore = nullptr;
    int selectedBefore = 0;
    // The rows to select after the fill: the entries' rows (reselect), the
    // first one caret and anchor.
    std::vector<std::shared_ptr<ClipboardEntry>> reselect;
    bool reselectPending = false;
    int pendingSelection = -1;
    bool pendingClampAtEnd = false;

    // The search (ManageSearch.cpp).
    std::unique_ptr<SearchWorker> worker;
    std::unique_ptr<SearchReportSink> sink;
    uint64_t generation = 0;
    bool backgroundRunning = false;
    int backgroundNext = 0;
    // The background job on the worker: its generation, 0 when none.
    uint64_t backgroundJob = 0;
    // Full texts resolved while that job ran, for the next job.
    std::vector<SearchText> backgroundQueue;
    int backgroundRetry = -1;

    // The press and the drag (ManageHistoryList.cpp).
    bool pressed = false;
    int pressedRow = -1;
    bool pressCtrl = false;
    bool pressShift = false;
    POINT pressPoint = {};
    bool dragAllowed = false;
    bool dragging = false;
    std::vector<std::shared_ptr<ClipboardEntry>> dragSnapshot;
    int dropMarker = -1;
    int caretOutlined = -1;

    // Row repair.
    int repairTop = -1;
    LRESULT repairData = -1;
    int repairCount = -1;
    int repairHeight = -1;
    bool repairDone = false;

    // The splitter.
    bool splitting = false;
};

// The open window's state; null when none.
ManageWindowState* manageState();
ClipboardMonitor* manageMonitor();

// Frame (ManageWindow.cpp).
void onManageSelectionChanged(ManageWindowState& s);
ClipboardEntry* currentManageEntry(ManageWindowState& s);
void endManageWindow(ManageWindowState& s, INT_PTR result);
void layoutManageDialog(ManageWindowState& s);

// List (ManageHistoryList.cpp).
void fillHistoryList(ManageWindowState& s);
void continueFill(ManageWindowState& s);
void addSearchRows(ManageWindowState& s, const std::vector<uint64_t>& keys);
bool setHistoryRowIndex(ManageWindowState& s, int row, int index);
int historyIndexOfRow(HWND list, int row);
int rowOfHistoryIndex(HWND list, int index);
void selectSingleRow(HWND list, int row);
bool applyPendingSelection(ManageWindowState& s, bool clampToLast);
void setPendingSelection(ManageWindowState& s, int row);
void reselectEntries(ManageWindowState& s, std::vector<std::shared_ptr<ClipboardEntry>> entries);
bool filterIsActive(ManageWindowState& s);
// Ends a press or drag on the list: the drop marker, the capture and the
// drag's snapshot go; false when none was under way. cancelListDrag then
// shows the view for the row the list has.
bool endListPress(ManageWindowState& s);
void cancelListDrag(ManageWindowState& s);
void installListSubclass(ManageWindowState& s);
// The row's label: the display line of a large entry, else its text's one
// line, with the view's status.
String historyRowLabel(ClipboardEntry* entry, bool large);
bool isLargeEntry(ClipboardEntry* entry);
// The entry's type filter as the current fill read it.
bool typeFilterChecked(const ManageWindowState& s, ClipboardEntry* entry);
void quickPassComplete(ManageWindowState& s);

// Search (ManageSearch.cpp).
void rerunManageSearch(ManageWindowState& s);
void readSearchText(ManageWindowState& s, String& out);
void startQuickSearch(ManageWindowState& s);
void startBackgroundSearch(ManageWindowState& s);
void backgroundSearchStep(ManageWindowState& s);
void onSearchReport(ManageWindowState& s, std::unique_ptr<SearchReport> report);
void stopManageSearch(ManageWindowState& s);

// Actions (ManageActions.cpp).
void showEntryMenu(ManageWindowState& s, int x, int y, bool keyboard);
// Tracks one of the window's menus at the screen point (return only, the
// right button selects, underlines forced from the keyboard) and answers the
// command chosen, 0 for none; with pluginItems the plug-ins' items in it are
// served.
uint32_t trackManageMenu(HWND owner, MenuModel& model, int x, int y, bool keyboard, bool pluginItems);
bool runEntryMenuCommand(ManageWindowState& s, int command);
bool setCurrentEntry(ManageWindowState& s);
void setCurrentAndClose(ManageWindowState& s);
void deleteSelectedEntries(ManageWindowState& s);
void moveSelectedToTop(ManageWindowState& s);
void combineSelectedEntries(ManageWindowState& s);
void editCurrentEntry(ManageWindowState& s);
std::vector<int> selectedRows(HWND list);
// Moves order[j] to history index j for each j, finding each entry in one
// look-up of a map of positions kept up to date.
void placeEntriesInOrder(const std::vector<std::shared_ptr<ClipboardEntry>>& order);

// Dialogs of the actions.
struct CombineOptions
{
    int separator = 0; // 0 newline, 1 comma, 2 tab, 3 space, 4 custom
    String custom;
    bool reverse = false;
};
extern CombineOptions g_combineOptions;
// Runs "Quibo - Combine"; true on OK (the options then hold the choice).
bool runCombineDialog(HWND owner);
// Runs "Quibo - Edit Entry" on text; true on OK with the edited text.
bool runEditEntryDialog(HWND owner, String& text);
