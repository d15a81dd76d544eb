#include "clipui/about/DonationPrompt.h"

#include "base/string/String.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "update/ProductSite.h"
#include "clipui/SettingsRouting.h"
#include "clipui/ShellOpenUrl.h"
#include "clipui/about/ShellNotices.h"

namespace {

constexpr int kFirstPrompt = 100;
constexpr int kPromptStep = 10000;

void turnPromptsOff()
{
    g_settings.donatedismissed = 1;
    // The user's answer must outlive a crash; the counters may wait.
    if (g_hwnd != nullptr && GetWindowLongPtrA(g_hwnd, GWLP_USERDATA) != 0)
        commitSettings();
}

}

int nextDonationThreshold(int last)
{
    if (last < kFirstPrompt)
        return kFirstPrompt;
    return (last / kPromptStep + 1) * kPromptStep;
}

void countRecallAndMaybeAskDonation()
{
    ++g_settings.donatecount;
    if (g_settings.donatedismissed != 0)
        return;
    const int threshold = nextDonationThreshold(g_settings.donatelastprompt);
    if (g_settings.donatecount < threshold)
        return;
    g_settings.donatelastprompt = threshold;
    const String text = StringPrintf(
        "You've recalled clipboard history %d times. Quibo is free; if it saves you time, please consider a donation.",
        g_settings.donatecount);
    postShellNotice(kNoticeDonation, "Enjoying Quibo?", text.getValue());
}

int openDonationPage()
{
    shellOpenUrl(g_hwnd, productSitePage("/donate").getValue());
    turnPromptsOff();
    postShellNotice(kNoticeThanks, "Thank you!", "Thanks for supporting Quibo!");
    return 1;
}

int acknowledgeDonation()
{
    turnPromptsOff();
    postShellNotice(kNoticeThanks, "Thank you!", "You're the reason Quibo is free for everyone. You rock!");
    return 1;
}
