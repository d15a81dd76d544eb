#pragma once

// Saves the settings into the routed file through one edit session of the
// configuration store: the working copy receives the history index (when
// asked), every key of the main section and the settings of the plug-in
// configuration pages, and replaces the file in one commit. Settings of
// former built-in plug-ins move to their own sections on the way. False
// when the store is busy (nothing is written), the index could not be saved
// in full, or the commit failed.
bool saveSettingsSession(bool withHistoryIndex);

// Records that the history optimisation ran ("winnerviewmigration") and
// saves without the index; the flag goes back when the save fails.
bool markOptimisationDone();

// Writes only the app-update keys into the main section of the routed file.
void saveAppUpdateSettings();
// The same for the plug-in update keys.
void savePluginUpdateSettings();
