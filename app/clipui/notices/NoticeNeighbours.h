#pragma once

// The rejected and outdated plug-ins and their "Remove".
#include "clipui/plugins/StartupPluginChecks.h"

// What the notices call of the plug-in and update management. The queued
// plug-in changes are retried through a restart and discarded through
// their cancelling; of the update checks, which are not in the program yet,
// nothing is due (whether a program update is available is the update
// state's, updates/AppUpdateState.h).

int unnotifiedPluginUpdateCount();
bool lastPluginChangeFailed();
void startAppUpdateFromNotice();
void startPluginUpdateDownloads();
void acknowledgeAppUpdate();
void acknowledgePluginUpdates();
void retryPluginChanges();
void discardPluginChanges();
void reshowAppUpdateNotice();
void reshowPluginUpdateNotice();
