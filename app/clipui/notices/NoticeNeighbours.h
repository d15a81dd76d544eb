#pragma once

// The rejected and outdated plug-ins and their "Remove".
#include "clipui/plugins/StartupPluginChecks.h"

// What the notices call of the plug-in and update management, whose parts
// are not in the program yet. Each does the least a user can live with:
// nothing is pending or due (whether a program update is available is the
// update state's, updates/AppUpdateState.h).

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
