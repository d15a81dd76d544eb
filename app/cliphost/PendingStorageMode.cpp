/*
 * A single global function pointer can override the saved storage mode. Installing one returns the
 * previous pointer, so a caller can put it back when it is done.
 */
#include "cliphost/PendingStorageMode.h"

#include "clipui/MainSettings.h"

namespace {

PendingStorageModeProvider g_pendingStorageModeProvider = nullptr;

}

PendingStorageModeProvider setPendingStorageModeProvider(PendingStorageModeProvider provider)
{
    const PendingStorageModeProvider previous = g_pendingStorageModeProvider;
    g_pendingStorageModeProvider = provider;
    return previous;
}

int pendingStorageMode()
{
    return g_pendingStorageModeProvider != nullptr ? g_pendingStorageModeProvider() : g_settings.storagemode;
}
