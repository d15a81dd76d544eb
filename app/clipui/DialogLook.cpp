/*
 * Gives the shell's dialogs their shared look. The window icons are loaded once per process; the
 * header font and icon are made per dialog and owned by the caller until releaseDialogHeaderStyle.
 * It also supplies a white brush for colour messages, grows wrapped text by moving the controls
 * beneath it, and handles OK/Cancel. Helpers in the anonymous namespace measure DPI, control
 * positions in dialog coordinates and wrapped text height.
 */
#include "clipui/DialogLook.h"

#include <cwchar>
#include <mutex>
#include <vector>

namespace {

HICON loadApplicationIcon(int width, int height)
{
    // Flags 0 means no LR_SHARED, so each call returns its own icon at exactly the size asked, and
    // DestroyIcon must free it.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kApplicationIconResource),
                                         IMAGE_ICON, width, height, 0));
}

std::once_flag g_bigIconOnce;
std::once_flag g_smallIconOnce;
HICON g_bigIcon = nullptr;
HICON g_smallIcon = nullptr;

int screenPixelsPerInch(HWND window)
{
    HDC dc = GetDC(window);
    const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc != nullptr)
        ReleaseDC(window, dc);
    return dpi > 0 ? dpi : 96;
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
void measureWrappedText(HWND control, int width, int& needed, int& lineHeight)
{
    HDC dc = GetDC(control);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    const std::wstring text = controlText(control);
    RECT bounds = {0, 0, width, 0};
    // DT_CALCRECT only measures: it sets bounds.bottom to the wrapped height at that width and
    // draws nothing.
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

void setWindowIcons(HWND window)
{
    // call_once lets the first caller load each size; later calls from any thread reuse the same
    // handles.
    std::call_once(g_bigIconOnce,
                   [] { g_bigIcon = loadApplicationIcon(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)); });
    std::call_once(g_smallIconOnce, [] {
        g_smallIcon = loadApplicationIcon(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    });
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(g_bigIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(g_smallIcon));
}

DialogHeaderStyle applyDialogHeaderStyle(HWND dialog, int titleId, int iconId)
{
    DialogHeaderStyle style;
    const int dpi = screenPixelsPerInch(dialog);

    HWND title = GetDlgItem(dialog, titleId);
    LOGFONTW font = {};
    HFONT current = title != nullptr ? reinterpret_cast<HFONT>(SendMessageW(title, WM_GETFONT, 0, 0)) : nullptr;
    // With no font, or one GetObjectW cannot read, the zeroed LOGFONT gets a fixed face, and only
    // height and weight are set below.
    if (current == nullptr || GetObjectW(current, sizeof(font), &font) == 0) {
        font = LOGFONTW{};
        wcscpy(font.lfFaceName, L"Microsoft Sans Serif");
    }
    // A negative height asks for character height: at 96 DPI, -MulDiv(20, 96, 72) gives -27
    // pixels.
    font.lfHeight = -MulDiv(20, dpi, 72);
    font.lfWidth = 0;
    font.lfWeight = FW_BOLD;
    style.font = CreateFontIndirectW(&font);
    if (title != nullptr && style.font != nullptr)
        SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(style.font), TRUE);

    // At 144 DPI, MulDiv(64, 144, 96) gives 96 pixels.
    const int iconSize = MulDiv(64, dpi, 96);
    style.icon = loadApplicationIcon(iconSize, iconSize);
    HWND iconControl = GetDlgItem(dialog, iconId);
    if (iconControl != nullptr && style.icon != nullptr)
        SendMessageW(iconControl, STM_SETICON, reinterpret_cast<WPARAM>(style.icon), 0);
    return style;
}

void releaseDialogHeaderStyle(DialogHeaderStyle& style)
{
    if (style.font != nullptr)
        DeleteObject(style.font);
    if (style.icon != nullptr)
        DestroyIcon(style.icon);
    style = DialogHeaderStyle{};
}

void growTextToFit(HWND dialog, int textId, int maxExtraLines)
{
    HWND text = GetDlgItem(dialog, textId);
    if (text == nullptr)
        return;
    const RECT rect = childRectInParent(text, dialog);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    int needed = 0;
    int lineHeight = 0;
    measureWrappedText(text, width, needed, lineHeight);
    if (needed <= height)
        return;
    int extra = needed - height;
    // Example: 50 pixels needed in a 20-pixel control with 13-pixel lines and maxExtraLines 2
    // gives extra 30, capped to 26.
    if (extra > maxExtraLines * lineHeight)
        extra = maxExtraLines * lineHeight;

    std::vector<HWND> below;
    // Collected before anything moves, so only controls whose top is at or below the text's old
    // bottom edge shift down by extra.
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
    // The frame grows by extra and its top rises by extra / 2, so half of the growth goes above
    // and half below.
    SetWindowPos(dialog, nullptr, frame.left, frame.top - extra / 2, frame.right - frame.left,
                 frame.bottom - frame.top + extra, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring controlText(HWND window)
{
    // One more than the length for the terminating null; the string is then resized to the count
    // GetWindowTextW copied, which is 0 on failure.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

INT_PTR whiteDialogBrush(UINT message, WPARAM wParam)
{
    // Static texts get only a white text background here; the returned stock brush paints the
    // rest, and any other message returns 0 so the dialog procedure treats it as unhandled.
    if (message == WM_CTLCOLORSTATIC)
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
    else if (message != WM_CTLCOLORDLG)
        return 0;
    return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}

bool endDialogOnOkOrCancel(HWND dialog, WPARAM commandWParam)
{
    const int id = LOWORD(commandWParam);
    if (id != IDOK && id != IDCANCEL)
        return false;
    EndDialog(dialog, id);
    return true;
}
