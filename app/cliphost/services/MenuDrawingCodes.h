#pragma once

#include "api/service/Dispatchable.h"

#include <windows.h>

// What plug-ins that draw their own popup-menu items use so that the items
// look like the program's: the menu's metrics, backgrounds, text and
// colours in the look in force, and the theme state. UI thread.

// The six item metrics of the popup menu, refreshed by code 970 and read by
// the plug-in through the object's own codes; all 0 before the first
// refresh.
class QuiboMenuMetrics : public Dispatchable
{
public:
    enum : int
    {
        GET_CHECK_WIDTH = 10,
        GET_EDGE_WIDTH = 20,
        GET_EDGE_HEIGHT = 30,
        GET_ITEM_HEIGHT = 40,
        GET_GUTTER_WIDTH = 50,
        GET_TEXT_OFFSET = 60,
    };

protected:
    ~QuiboMenuMetrics() override = default;
};

class QuiboMenuMetricsImpl final : public QuiboMenuMetrics
{
public:
    int dispatch(int code, void* result, void** params, int count) override;
    // Only resets the values: the one object lives for the whole run.
    ~QuiboMenuMetricsImpl() override;

    virtual int getCheckWidth() { return m_checkWidth; }
    virtual int getEdgeWidth() { return m_edgeWidth; }
    virtual int getEdgeHeight() { return m_edgeHeight; }
    virtual int getItemHeight() { return m_itemHeight; }
    virtual int getGutterWidth() { return m_gutterWidth; }
    virtual int getTextOffset() { return m_textOffset; }

    // From the menu's item metrics for the default dpi in the look in force.
    void refresh();
    void reset();

private:
    int m_checkWidth = 0;
    int m_edgeWidth = 0;
    int m_edgeHeight = 0;
    int m_itemHeight = 0;
    int m_gutterWidth = 0;
    int m_textOffset = 0;
};

// Code 970: the refreshed object.
QuiboMenuMetrics* menuMetricsForPlugin();
// The object as it is, for tests of what a plug-in reads before 970.
QuiboMenuMetrics* menuMetricsObject();

// Code 910.
int isGraphicalMenuForPlugin();
// Code 870: the item's background; content, when given, receives the text
// rectangle right of the check gutter.
void drawItemBackgroundForPlugin(HDC dc, const RECT* item, bool highlighted, RECT* content);
// Code 1310: flags 1 right-aligned (wins over 2), 2 centred, 4 hide the "&"
// prefix, 8 end ellipsis.
void drawTextForPlugin(HDC dc, const char* text, const RECT* rect, int flags, COLORREF color);
// Code 1320.
void makeOpaqueForPlugin(HDC dc, const RECT* rect);
// Codes 880 and 1070 (mode 1: the highlight colour).
COLORREF menuColorForPlugin(HWND window, bool highlighted);
COLORREF menuColorExForPlugin(HWND window, bool highlighted, int mode);
// Codes 1370 and 1380.
COLORREF menuBackgroundForWindowForPlugin(HWND window);
COLORREF menuBackgroundNowForPlugin();
// Codes 1080 and 1090.
int isDarkForPlugin();
int contrastModeForPlugin();
