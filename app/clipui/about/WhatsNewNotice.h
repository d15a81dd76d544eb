#pragma once

// The "updated" notice after the program was updated, and the page it opens.

// What the start found (updateWhatsNewStamp): a notice is pending, and the
// page it opens (kWhatsNewPage or kChangelogPage).
extern int g_whatsNewPending;
extern int g_whatsNewPage;

// At start, once the settings file is chosen.
void readWhatsNewState();
// Shows the notice when one is pending and the welcome dialog does not wait:
// with "appupdate_notifyfeatures" on the stored flag is cleared and the
// notice (kind 15) shown; off, the pending state is dropped unseen.
void postUpdatedNotice();
// The notice's action "See New Features" and the configuration dialog's
// link: opens the page. Reports the click handled.
int openWhatsNewPage();
// The configuration dialog turned the notice off: pending state and stored
// flag cleared, notice closed.
void dismissWhatsNewNotice();
// The notice still matters.
bool isWhatsNewNoticeDue();
// The user dismissed the notice.
void forgetWhatsNewNotice();
