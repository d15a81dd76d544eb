#include "clipui/about/LinkButton.h"

#include "clipui/DialogLook.h"

#include <string>

namespace {

constexpr COLORREF kLinkColour = RGB(0, 0, 220);
constexpr COLORREF kPressedLinkColour = RGB(220, 0, 0);

void drawLink(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    RECT bounds = item.rcItem;
    FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    const COLORREF colour = (item.itemState & ODS_SELECTED) != 0 ? kPressedLinkColour : kLinkColour;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
    HGDIOBJ previousFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);

    const std::wstring text = controlText(item.hwndItem);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_SINGLELINE | DT_VCENTER);

    SIZE extent = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    const int baseline = (bounds.top + bounds.bottom + metrics.tmHeight) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    MoveToEx(dc, bounds.left, baseline, nullptr);
    LineTo(dc, bounds.left + extent.cx, baseline);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
    if (previousFont != nullptr)
        SelectObject(dc, previousFont);
}

}

INT_PTR drawLinkButton(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_DRAWITEM)
        return FALSE;
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr || item->CtlType != ODT_BUTTON)
        return FALSE;
    drawLink(*item);
    return TRUE;
}
