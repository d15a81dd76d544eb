#pragma once

// The history storage root (a folder path ending in a separator) and the
// storage mode (0 permanent, 1 session-only, 2 memory), each read through a
// provider that the program installs once at start-up.
using StorageRootProvider = const char* (*)();
using StorageModeProvider = int (*)();

void setStorageRootProvider(StorageRootProvider provider);
void setStorageModeProvider(StorageModeProvider provider);
// Null while no provider is installed.
const char* currentStorageRoot();
// 0 while no provider is installed.
int currentStorageMode();
