#pragma once

// The storage mode as plug-ins must see it now: while the configuration
// dialog is open, the mode chosen in its working copy and not yet applied;
// otherwise the "storagemode" setting. The dialog lives above the host, so it
// installs a provider that answers while it is open; without one the saved
// setting holds. UI thread only.
using PendingStorageModeProvider = int (*)();

// Null puts the saved setting back. Returns the provider installed before.
PendingStorageModeProvider setPendingStorageModeProvider(PendingStorageModeProvider provider);
int pendingStorageMode();
