#include "clipui/about/AboutBox.h"

#include "base/string/EncodedStr.h"
#include "base/string/String.h"
#include "clipui/DialogLook.h"
#include "update/ProductSite.h"
#include "clipui/ProgramVersion.h"
#include "clipui/ShellOpenUrl.h"
#include "clipui/about/AboutDialogIds.h"
#include "clipui/about/BuiltinLicenses.h"
#include "clipui/about/DonationPrompt.h"
#include "clipui/about/LinkButton.h"
#include "clipui/about/TextDialog.h"
#include "wnd/ForegroundWindow.h"

#include <commctrl.h>

#include <cwchar>

HWND g_aboutWindow = nullptr;

namespace {

DialogHeaderStyle g_aboutHeader;

void setLinkMarkup(HWND dialog, int id, const String& markup)
{
    const EncodedStr wide(markup.getValueSafe());
    SetDlgItemTextW(dialog, id, wide.wideOrDefault(L""));
}

void initAboutBox(HWND dialog)
{
    setWindowIcons(dialog);
    const EncodedStr version(StringPrintf("Version %s (%s)", kProgramVersionText, kProgramArchitecture).getValue());
    SetDlgItemTextW(dialog, kAboutVersion, version.wideOrDefault(L""));
    g_aboutWindow = dialog;
    SetForegroundWindow(dialog);
    g_aboutHeader = applyDialogHeaderStyle(dialog, kAboutTitle, kAboutIcon);

    setLinkMarkup(dialog, kAboutWebsiteLink, StringPrintf("<a id=\"website\">%s</a>", productSiteAddress()));
    setLinkMarkup(dialog, kAboutDonateLink,
                  String("<a id=\"donate\">Click here to donate</a>, or <a id=\"feedback\">send feedback</a>"));
    setLinkMarkup(dialog, kAboutLicensesLink, String("<a id=\"licenses\">Licenses</a>"));
}

bool isLinkControl(UINT_PTR id)
{
    return id == kAboutWebsiteLink || id == kAboutDonateLink || id == kAboutLicensesLink;
}

INT_PTR onLinkActivated(HWND dialog, const NMLINK& link)
{
    const wchar_t* id = link.item.szID;
    if (std::wcscmp(id, L"website") == 0) {
        shellOpenUrl(dialog, productSiteAddress());
        EndDialog(dialog, kAboutWebsiteLink);
    } else if (std::wcscmp(id, L"donate") == 0) {
        openDonationPage();
    } else if (std::wcscmp(id, L"feedback") == 0) {
        shellOpenUrl(dialog, productSitePage("/feedback.php").getValue());
        EndDialog(dialog, kAboutDonateLink);
    } else if (std::wcscmp(id, L"licenses") == 0) {
        showTextDialog(dialog, builtinLicensesText());
    }
    return TRUE;
}

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        initAboutBox(dialog);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != nullptr && isLinkControl(header->idFrom) && (header->code == NM_CLICK || header->code == NM_RETURN))
            return onLinkActivated(dialog, *reinterpret_cast<const NMLINK*>(lParam));
        return FALSE;
    }
    case WM_COMMAND:
        return endDialogOnOkOrCancel(dialog, wParam) ? TRUE : FALSE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return whiteDialogBrush(message, wParam);
    case WM_DESTROY:
        g_aboutWindow = nullptr;
        releaseDialogHeaderStyle(g_aboutHeader);
        return FALSE;
    default:
        return drawLinkButton(dialog, message, wParam, lParam);
    }
}

}

INT_PTR showAboutBox()
{
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAboutDialog), nullptr, aboutDialogProc, 0);
}

void showOrRaiseAboutBox()
{
    if (g_aboutWindow != nullptr && IsWindow(g_aboutWindow)) {
        bringWindowToForeground(g_aboutWindow);
        return;
    }
    showAboutBox();
}
