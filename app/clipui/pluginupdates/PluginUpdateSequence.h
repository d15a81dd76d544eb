#pragma once

// Installs the updates the plug-in update check found, one after another,
// then offers to restart (or tells the welcome dialog). UI thread only.

// "Update all" of the plug-in update notice.
void startPluginUpdateDownloads();
// The welcome dialog's install button; false when another plug-in operation
// runs.
bool startWelcomeDownloads();
bool isPluginUpdateSequenceRunning();
