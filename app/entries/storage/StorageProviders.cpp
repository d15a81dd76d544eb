/*
 * Keeps the installed provider functions in file-scope pointers and calls them on each query;
 * installing again replaces the earlier provider.
 */
#include "entries/storage/StorageProviders.h"

namespace {

StorageRootProvider rootProvider = nullptr;
StorageModeProvider modeProvider = nullptr;

} // namespace

void setStorageRootProvider(StorageRootProvider provider)
{
    rootProvider = provider;
}

void setStorageModeProvider(StorageModeProvider provider)
{
    modeProvider = provider;
}

const char* currentStorageRoot()
{
    return rootProvider ? rootProvider() : nullptr;
}

int currentStorageMode()
{
    return modeProvider ? modeProvider() : StorageMode::Permanent;
}
