/*
 * Shows a plug-in's about box modally from the PluginAboutInfo the caller passes. initPluginAbout
 * fills the text controls and keeps a pointer to the info in the dialog's user data. When there is
 * a licence text, it also shows the licences button and subclasses it for a hand cursor, then
 * applies the header style. pluginAboutProc reads the info back when that button is pressed and
 * releases the header style on destruction. The info must outlive the dialog, and it does, because
 * showPluginAboutInfo blocks until the box closes.
 */
#include "clipui/about/PluginAboutBox.h"

#include "base/string/EncodedStr.h"
#include "clipui/DialogLook.h"
#include "clipui/about/AboutDialogIds.h"
#include "clipui/about/LinkButton.h"
#include "clipui/about/TextDialog.h"

namespace {

// The plug-in's own description grows by at most this many lines.
constexpr int kMaxGrowthLines = 8;

DialogHeaderStyle g_pluginAboutHeader;
// The button's previous window procedure, saved when it is subclassed; linkButtonProc passes every
// message but WM_SETCURSOR on to it.
WNDPROC g_linkButtonProc = nullptr;

void setPluginAboutText(HWND dialog, int id, const char* utf8)
{
    const EncodedStr wide(utf8);
    SetDlgItemTextW(dialog, id, wide.wideOrDefault(L""));
}

LRESULT CALLBACK linkButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the cursor is changed; the arrow cursor is used when the hand cursor cannot be loaded.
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
    // Read back in WM_COMMAND; the pointer stays valid because DialogBoxParamW in
    // showPluginAboutInfo does not return before the dialog ends.
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&info));
    setPluginAboutText(dialog, kPluginName, info.name.getValueSafe());
    // E.g. version "1.2" with beta set shows "Version 1.2 (beta)".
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
    // Runs after the description text is set, since that is the text the control has to fit.
    growTextToFit(dialog, kPluginDescription, kMaxGrowthLines);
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
        // Pairs with applyDialogHeaderStyle in initPluginAbout; the global holds the result for
        // the box that is open.
        releaseDialogHeaderStyle(g_pluginAboutHeader);
        return FALSE;
    default:
        // Messages not handled above go to drawLinkButton, and its result is the procedure's
        // result.
        return drawLinkButton(dialog, message, wParam, lParam);
    }
}

}

void showPluginAboutInfo(HWND owner, const PluginAboutInfo& info)
{
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kPluginAboutDialog), owner, pluginAboutProc,
                    reinterpret_cast<LPARAM>(&info));
}
