#pragma once

#include "base/ScopedHandles.h"
#include "clipui/PluginMenuHost.h"
#include "wnd/menu/MenuMetrics.h"

#include <windows.h>

#include <cstdint>

class ClipboardEntry;
class ClipboardUI;
class MenuModel;
struct LiveCaptureResult;

// The size of a history row's picture: sourceWidth x sourceHeight shown
// "menuheightgfx" + 2 high when it is at least that high, else at its own
// height (at least the proposed one); no wider than "menuwidthgfx", the
// height following the aspect (at least the proposed height).
SIZE historyPictureSize(int sourceWidth, int sourceHeight, int proposedHeight, int widthGfx, int heightGfx);

// The host of the popup history menu: it measures and draws the history
// rows (as text, or as pictures with "usegfxmenu") and the live-clipboard
// row, arms the preview of the highlighted row and hands TAB to it. Every
// row is drawn from the entry's resident view, so opening the menu reads no
// payload; the first row drawn whose view cache needs repair is repaired
// once the menu is on screen (one per menu), then shown again. A history
// row carries its entry's id as user data: an entry that left the history
// meanwhile is neither measured nor drawn. Items of plug-ins are theirs to
// draw, but for those showing an entry a plug-in hosts, which are drawn like
// history rows without a number and previewed like them; plug-ins hear of
// the highlights of their other items. UI thread only.
class QuiboHistoryMenuHost : public QuiboPluginMenuHost
{
public:
    // rowCount: the history rows of the menu, whose digits the accelerator
    // column holds.
    QuiboHistoryMenuHost(ClipboardUI* ui, LiveCaptureResult* live, int rowCount);
    ~QuiboHistoryMenuHost() override;
    QuiboHistoryMenuHost(const QuiboHistoryMenuHost&) = delete;
    QuiboHistoryMenuHost& operator=(const QuiboHistoryMenuHost&) = delete;

    void measureItem(MenuItem* item, int* width, int* height, int dpi) override;
    void drawItem(MenuItem* item, HDC hdc, const RECT* rect, unsigned state, int dpi) override;
    void onHighlight(MenuItem* item, const RECT* screenRect, const RECT* menuRect) override;
    void onKey(int virtualKey, bool shiftDown) override;

    // The width of "(&" with one "0" per digit of the row count and ")" in
    // the menu font of the dpi; measured once per dpi.
    int acceleratorColumnWidth(int dpi);

    // The repair armed by the first paint; it runs once per menu.
    void runViewRepair();
    bool viewRepairDone() const { return m_repairDone; }

protected:
    void measureEntryRow(ClipboardEntry* entry, MenuItem* item, int* width, int* height, int dpi) override;
    void drawEntryRow(ClipboardEntry* entry, MenuItem* item, HDC hdc, const RECT& rect, unsigned state,
                      int dpi) override;

private:
    void measureLiveRow(MenuItem* item, int* width, int* height, int dpi);
    void drawLiveRow(MenuItem* item, HDC hdc, const RECT& rect, unsigned state, int dpi);
    // History rows show their number in the accelerator column; rows of
    // entries that plug-ins host have neither.
    enum class RowNumber
    {
        Shown,
        None,
    };
    int numberColumnWidth(RowNumber number, int dpi);
    void measureRow(ClipboardEntry* entry, MenuItem* item, int* width, int* height, int dpi, RowNumber number);
    void drawHistoryRow(ClipboardEntry* entry, MenuItem* item, HDC hdc, const RECT& rect, unsigned state, int dpi);
    void paintRow(ClipboardEntry* entry, MenuItem* item, HDC hdc, const RECT& rect, unsigned state, int dpi,
                  RowNumber number);
    // Arms the preview of the highlighted row, or hides the preview; true
    // when the row stands for an entry (the live one, a history entry or
    // one a plug-in hosts).
    bool previewHighlight(MenuItem* item, const RECT* screenRect, const RECT* menuRect);
    HFONT italicFont(int dpi);
    // A screen DC for measuring and the item metrics of a dpi, kept for the
    // menu's life: a large history measures a thousand rows.
    HDC screenDC();
    const MenuItemMetrics& metricsFor(int dpi);
    void noteStaleRow(ClipboardEntry* entry, MenuItem* item);

    ClipboardUI* m_ui;
    LiveCaptureResult* m_live;
    int m_rowCount;
    int m_columnDpi = 0;
    int m_columnWidth = 0;
    ScopedScreenDC m_screen;
    MenuItemMetrics m_metrics = {};
    int m_metricsDpi = 0;
    ScopedGdiObject<HFONT> m_italic;
    int m_italicDpi = 0;
    // The one repair of this menu: armed by the first stale row drawn.
    bool m_repairArmed = false;
    bool m_repairDone = false;
    uint64_t m_repairEntryId = 0;
    MenuModel* m_repairModel = nullptr;
    uint32_t m_repairItemUid = 0;
};

// The history entry a row of the popup stands for; null when it left the
// history.
ClipboardEntry* historyRowEntry(const MenuItem* item);
// The history index of the entry with that id, -1 when none.
int historyIndexOfEntryId(uint64_t id);
