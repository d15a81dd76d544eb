#include "startup/StorageCallbacks.h"

#include "cliphost/QuiboHostI.h"
#include "clipui/MainSettings.h"
#include "entries/ClipboardBitmapEntry.h"
#include "entries/EntryFactory.h"
#include "entries/GenericClipboardEntry.h"
#include "entries/StorageProviders.h"
#include "startup/ProgramObjects.h"

#include <new>

namespace {

ClipboardEntry* newBitmapEntry()
{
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
    return g_settings.storagemode;
}

}

void installStorageCallbacks()
{
    setBitmapEntryFactory(newBitmapEntry);
    setGenericEntryFactory(newGenericEntry);
    setStorageRootProvider(historyRoot);
    setStorageModeProvider(storageModeSetting);
}

void removeStorageCallbacks()
{
    setBitmapEntryFactory(nullptr);
    setGenericEntryFactory(nullptr);
    setStorageRootProvider(nullptr);
    setStorageModeProvider(nullptr);
}
