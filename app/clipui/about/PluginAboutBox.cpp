#include "clipui/about/PluginAboutBox.h"

#include "base/string/EncodedStr.h"
#include "clipui/DialogLook.h"
#include "clipui/about/AboutDialogIds.h"
#include "clipui/about/LinkButton.h"
#include "clipui/about/TextDialog.h"

#include <string>
#include <vector>

namespace {

constexpr int kMaxGrowthLines = 8;

DialogHeaderStyle g_pluginAboutHeader;
WNDPROC g_linkButtonProc = nullptr;

void setPluginAboutText(HWND dialog, int id, const char* utf8)
{
    const EncodedStr wide(utf8);
    SetDlgItemTextW(dialog, id, wide.wideOrDefault(L""));
}

LRESULT CALLBACK linkButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETCURSOR) {
        HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
        SetCursor(hand != nullptr ? hand : LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    }
    return CallWindowProcW(g_linkButtonProc, button, message, wParam, lParam);
}

void initPluginAbout(HWND dialog, const PluginAboutInfo& info)
{
    setWindowIcons(dialog);
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&info));
    setPluginAboutText(dialog, kPluginName, info.name.getValueSafe());
    setPluginAboutText(dialog, kPluginVersion,
                StringPrintf("Version %s%s", info.version.getValueSafe(), info.beta ? " (beta)" : "").getValue());
    setPluginAboutText(dialog, kPluginDescription, info.description.getValueSafe());
    setPluginAboutText(dialog, kPluginSecondLine, info.secondLine.getValueSafe());
    if (!info.licenseText.isEmpty()) {
        HWND button = GetDlgItem(dialog, kPluginLicensesButton);
        ShowWindow(button, SW_SHOW);
        g_linkButtonProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(linkButtonProc)));
    }
    g_pluginAboutHeader = applyDialogHeaderStyle(dialog, kPluginName, kPluginIcon);
    growTextToFit(dialog);
    SetForegroundWindow(dialog);
}

INT_PTR CALLBACK pluginAboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        initPluginAbout(dialog, *reinterpret_cast<const PluginAboutInfo*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (endDialogOnOkOrCancel(dialog, wParam))
            return TRUE;
        if (LOWORD(wParam) == kPluginLicensesButton) {
            const auto* info = reinterpret_cast<const PluginAboutInfo*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
            if (info != nullptr)
                showTextDialog(dialog, info->licenseText.getValueSafe());
            return TRUE;
        }
        return FALSE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return whiteDialogBrush(message, wParam);
    case WM_DESTROY:
        releaseDialogHeaderStyle(g_pluginAboutHeader);
        return FALSE;
    default:
        return drawLinkButton(dialog, message, wParam, lParam);
    }
}

RECT childRectInParent(HWND child, HWND parent)
{
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The height the text needs at the control's width, and the height of one
// line, in the control's font.
void measureDescription(HWND control, int width, int& needed, int& lineHeight)
{
    HDC dc = GetDC(control);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    const std::wstring text = controlText(control);
    RECT bounds = {0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    if (previous != nullptr)
        SelectObject(dc, previous);
    ReleaseDC(control, dc);
    needed = bounds.bottom - bounds.top;
    lineHeight = metrics.tmHeight;
}

}

void growTextToFit(HWND dialog)
{
    HWND text = GetDlgItem(dialog, kPluginDescription);
    if (text == nullptr)
        return;
    const RECT rect = childRectInParent(text, dialog);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    int needed = 0;
    int lineHeight = 0;
    measureDescription(text, width, needed, lineHeight);
    if (needed <= height)
        return;
    int extra = needed - height;
    if (extra > kMaxGrowthLines * lineHeight)
        extra = kMaxGrowthLines * lineHeight;

    std::vector<HWND> below;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child != text && childRectInParent(child, dialog).top >= rect.bottom)
            below.push_back(child);
    }
    SetWindowPos(text, nullptr, 0, 0, width, height + extra, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND child : below) {
        const RECT place = childRectInParent(child, dialog);
        SetWindowPos(child, nullptr, place.left, place.top + extra, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT frame = {};
    GetWindowRect(dialog, &frame);
    SetWindowPos(dialog, nullptr, frame.left, frame.top - extra / 2, frame.right - frame.left,
                 frame.bottom - frame.top + extra, SWP_NOZORDER | SWP_NOACTIVATE);
}

void showPluginAboutInfo(HWND owner, const PluginAboutInfo& info)
{
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kPluginAboutDialog), owner, pluginAboutProc,
                    reinterpret_cast<LPARAM>(&info));
}
