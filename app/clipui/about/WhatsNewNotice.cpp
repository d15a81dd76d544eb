/*
 * Keeps whether an "updated" notice is pending in g_whatsNewPending, read at start from the stored
 * stamp. The flag is cleared in memory and in the settings section when the notice is posted,
 * dismissed or turned off.
 */
#include "clipui/about/WhatsNewNotice.h"

#include "base/string/String.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/ProgramVersion.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/updates/UpdateSettings.h"
#include "clipui/ShellOpenUrl.h"
#include "clipui/WhatsNewState.h"
#include "clipui/about/ShellNotices.h"

int g_whatsNewPending = 0;
int g_whatsNewPage = kWhatsNewPage;

namespace {

constexpr char kWhatsNewSection[] = "quibo";

}

void readWhatsNewState()
{
    const WhatsNewState state = updateWhatsNewStamp(kWhatsNewSection, kProgramVersionText);
    g_whatsNewPending = state.pending ? 1 : 0;
    g_whatsNewPage = state.page;
}

void postUpdatedNotice()
{
    // Nothing happens while the welcome dialog waits, so the pending state stays for a later call.
    if (g_whatsNewPending == 0 || isWelcomeDialogPending())
        return;
    // With feature notifications off, the pending state is cleared both in memory and in storage,
    // and no notice is posted.
    if (!isNotifyFeaturesEnabled()) {
        g_whatsNewPending = 0;
        clearWhatsNewPending(kWhatsNewSection);
        return;
    }
    // The stored flag goes now: the notice is seen once; the flag in memory
    // keeps it relevant for this run.
    clearWhatsNewPending(kWhatsNewSection);
    postShellNotice(kNoticeUpdated, StringPrintf("Quibo was updated to %s", kProgramVersionText).getValue(), "");
}

int openWhatsNewPage()
{
    shellOpenUrl(g_hwnd, whatsNewPageUrl(g_whatsNewPage).getValue());
    return 1;
}

void dismissWhatsNewNotice()
{
    g_whatsNewPending = 0;
    clearWhatsNewPending(kWhatsNewSection);
    closeShellNotice(kNoticeUpdated);
}

bool isWhatsNewNoticeDue()
{
    return g_whatsNewPending != 0 && isNotifyFeaturesEnabled();
}

void forgetWhatsNewNotice()
{
    g_whatsNewPending = 0;
}
