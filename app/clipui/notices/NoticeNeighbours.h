#pragma once

// The rejected and outdated plug-ins and their "Remove".
#include "clipui/plugins/StartupPluginChecks.h"

// What the notices call of the plug-in and update management. The queued
// plug-in changes are retried through a restart and discarded through
// their cancelling; of the plug-in update check, which is not in the program
// yet, nothing is due (the program's own update is updates/AppUpdateCheck.h's
// and updates/AppUpdateState.h's).

int unnotifiedPluginUpdateCount();
bool lastPluginChangeFailed();
void startPluginUpdateDownloads();
void acknowledgePluginUpdates();
void retryPluginChanges();
void discardPluginChanges();
void reshowPluginUpdateNotice();
