#pragma once

#include "base/string/String.h"

#include <windows.h>

// The daily check of the program's version against the product web host,
// its notice (kind 9) and the download of the setup program it offers. What
// the last check found is published in the update state (AppUpdateState.h);
// the settings are UpdateSettings.h's. UI thread only, but for the check's
// own thread, which fetches and hands its job back.

// Once at start: a silent check when one is due and checks are on, and the
// hourly timer (kAppUpdateTimer) in every case.
void scheduleAppUpdateCheck();
// The hourly timer: a silent check when one is due, checks are on and none
// runs.
void onAppUpdateTimer();
// Starts a check unless one runs, there is no main window or the welcome
// dialog is pending. An interactive check reports a failed check in a box.
void startAppUpdateCheck(bool interactive, bool betas);
// The main window's MSG_APP_CHECK_DONE. The message carries nothing the
// handler trusts: it takes the check its own thread finished, and does
// nothing when there is none.
void onAppUpdateCheckDone(WPARAM wParam, LPARAM lParam);

// The user closed the update notice: its version is not announced again in
// this run.
void acknowledgeAppUpdate();
// The shell raises its notices again: the update notice with them, while an
// update is available.
void reshowAppUpdateNotice();
// The notice's "Install" and the Updates page's "Install now": downloads the
// offered setup program in the download dialog, verifies it and runs it
// silently.
void downloadAndRunAppUpdate();

// "appupdate_lastcheck" against now (both seconds since 1970): due when
// never checked or at least a day ago.
bool isAppUpdateCheckDue(int lastCheck, int now);
// The file name of the setup program for its canonical download URL.
String appUpdateFileName(const char* url);
// Back to a run that found nothing yet: no offer, nothing acknowledged.
void resetAppUpdateCheck();
