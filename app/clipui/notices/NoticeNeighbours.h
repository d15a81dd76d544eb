#pragma once

// What the notices call of the plug-in and update management, whose parts
// are not in the program yet. Each does the least a user can live with:
// nothing is pending or due (whether a program update is available is the
// update state's, updates/AppUpdateState.h).

// Plug-ins the load filter rejected for their version.
int rejectedPluginCount();
int unnotifiedPluginUpdateCount();
bool lastPluginChangeFailed();
int outdatedPluginCount();
void startAppUpdateFromNotice();
void startPluginUpdateDownloads();
void acknowledgeAppUpdate();
void acknowledgePluginUpdates();
void retryPluginChanges();
void discardPluginChanges();
void removeOutdatedPlugins();
void reshowAppUpdateNotice();
void reshowPluginUpdateNotice();
