/*
 * Connects the entry model to the program: factories for entries read back from disk, the storage
 * root and the storage mode, all through plain function callbacks.
 */
#include "startup/StorageCallbacks.h"

#include "cliphost/QuiboHostI.h"
#include "clipui/MainSettings.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/EntryFactory.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/storage/StorageProviders.h"

#include <new>

namespace {

ClipboardEntry* newBitmapEntry()
{
    // With nothrow, a failed allocation gives the factory's caller null instead of throwing.
    return new (std::nothrow) PersistedClipboardBitmapEntry();
}

ClipboardEntry* newGenericEntry()
{
    return new (std::nothrow) PersistedGenericClipboardEntry();
}

const char* historyRoot()
{
    return g_hostApi != nullptr ? g_hostApi->historyFolder() : nullptr;
}

int storageModeSetting()
{
    // The setting is read on every call, so a changed storage mode takes effect at once.
    return g_settings.storagemode;
}

}

// Installed once start-up has created the host API object.
void installStorageCallbacks()
{
    setBitmapEntryFactory(newBitmapEntry);
    setGenericEntryFactory(newGenericEntry);
    setStorageRootProvider(historyRoot);
    setStorageModeProvider(storageModeSetting);
}

// Each of the four callbacks set in installStorageCallbacks is set back to null.
void removeStorageCallbacks()
{
    setBitmapEntryFactory(nullptr);
    setGenericEntryFactory(nullptr);
    setStorageRootProvider(nullptr);
    setStorageModeProvider(nullptr);
}
