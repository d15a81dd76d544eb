#pragma once

// What the notices call of the plug-in and update management, whose parts
// are not in the program yet. Each does the least a user can live with:
// nothing is pending or due (the program's own update is
// updates/AppUpdateCheck.h's and updates/AppUpdateState.h's).

// Plug-ins the load filter rejected for their version.
int rejectedPluginCount();
int unnotifiedPluginUpdateCount();
bool lastPluginChangeFailed();
int outdatedPluginCount();
void startPluginUpdateDownloads();
void acknowledgePluginUpdates();
void retryPluginChanges();
void discardPluginChanges();
void removeOutdatedPlugins();
void reshowPluginUpdateNotice();
