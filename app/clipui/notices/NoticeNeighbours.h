#pragma once

// What the notices call of the configuration dialog and the plug-in and
// update management, whose parts are not in the program yet. Each does the least a user
// can live with: nothing is pending, available or due, and the dialogs that
// do not exist write a debug line instead of opening.

// Configuration dialog.
// The page the configuration dialog opens at next (5 security, 7 plug-ins,
// 8 updates).
void selectConfigurationPage(int page);

// Plug-in and update management.
// Plug-ins the load filter rejected for their version.
int rejectedPluginCount();
bool isAppUpdateAvailable();
int unnotifiedPluginUpdateCount();
bool lastPluginChangeFailed();
int outdatedPluginCount();
void startAppUpdateFromNotice();
void openUpdateSettings();
void startPluginUpdateDownloads();
void acknowledgeAppUpdate();
void acknowledgePluginUpdates();
void retryPluginChanges();
void discardPluginChanges();
void removeOutdatedPlugins();
void reshowAppUpdateNotice();
void reshowPluginUpdateNotice();
