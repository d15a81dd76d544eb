#pragma once

#include "entries/storage/StorageClass.h"

// The history storage root (a folder path ending in a separator) and the
// storage mode (a StorageMode value), each read through a provider that the
// program installs once at start-up.
using StorageRootProvider = const char* (*)();
using StorageModeProvider = int (*)();

void setStorageRootProvider(StorageRootProvider provider);
void setStorageModeProvider(StorageModeProvider provider);
// Null while no provider is installed.
const char* currentStorageRoot();
// StorageMode::Permanent while no provider is installed.
int currentStorageMode();
