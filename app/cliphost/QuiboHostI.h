#pragma once

#include "base/string/String.h"
#include "cliphost/HostObjectRegistry.h"
#include "cliphost/QuiboHistorySnapshot.h"
#include "cliphost/QuiboHost.h"

// The host object: the one object plug-ins reach the program through. It is
// created during start-up on the UI thread, before the component loader, so
// that plug-ins find it while they load; that thread owns the plug-in API.
// Shutdown withdraws what it handed out while the plug-ins are still
// loaded; the object itself is deleted after the loader freed them.
//
// Where its members live:
//   dispatch, construction, shutdown, folders   QuiboHostI.cpp
//   the table of the 101 codes                  HostCodeTable.cpp
//   the settings codes                          PluginSettings.cpp
//   the registry of handed-out objects          HostObjectRegistry.cpp
//   opening history snapshots                   SnapshotOpen.cpp
//   the service that publishes it               QuiboHostService.cpp
class QuiboHostI : public QuiboHost
{
public:
    QuiboHostI();
    ~QuiboHostI() override;
    QuiboHostI(const QuiboHostI&) = delete;
    QuiboHostI& operator=(const QuiboHostI&) = delete;

    // Answers 1 for the 101 codes and 0 for any other, which it neither reads
    // nor writes for. On a thread other than the owner every code is refused
    // but facet staging and the pure functions.
    int dispatch(int code, void* result, void** params, int count) override;

    // The host object the service registry hands out: null before one exists
    // and after it is deleted.
    static QuiboHostI* current();

    HostObjectRegistry& registry() { return m_registry; }

    // Code 1340: a snapshot of the whole history for a plug-in of kind 1 to
    // 9 under a name it published. Null with the status when the request is
    // refused, there is no history or memory runs out; nothing at all for a
    // null status.
    QuiboHistorySnapshot* openSnapshot(const char* name, int kind, int* status);

    // The history folder, "Current History\" in the data folder (created when
    // missing), for the program's own users. Their copy is not the text
    // plug-ins are given, so neither overwrites the other.
    const char* historyFolder();
    // Code 240: the same in the plug-ins' scratch text, which stays valid
    // until the plug-ins' next path request.
    const char* historyFolderForPlugin();

    // After ClipboardUI exists: hosted entries of plug-ins start here once
    // they are part of the program.
    void startHostedEntries();
    // Closes hosted entries, then the registry (names revoked, published
    // objects told, snapshots and accessors invalidated). Call while the
    // plug-ins are loaded.
    void shutdown();

private:
    // The text returned by the path codes.
    String m_scratchPath;
    HostObjectRegistry m_registry;
    String m_historyFolder;
};
