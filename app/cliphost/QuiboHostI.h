#pragma once

#include "base/string/String.h"
#include "cliphost/FacetHostSession.h"
#include "cliphost/HostObjectRegistry.h"
#include "cliphost/QuiboHistorySnapshot.h"
#include "cliphost/QuiboHost.h"
#include "cliphost/hosted/HostedEntryManager.h"
#include "clipmon/CaptureFacetSessions.h"

#include <memory>
#include <vector>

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
//   adding entries                              EntryAddCodes.cpp
//   a plug-in's clipboard write session         ClipboardWriteCodes.cpp
//   facet sessions and their codes              FacetSessionCodes.cpp
//   hosted entries: collections, generations,   hosted/ (HostedEntryManager.h)
//     handles, folders and PUBLISHED records
//     (the session store                        FacetHostSession.cpp)
//   the service that publishes it               QuiboHostService.cpp
//   application, notices, hotkeys, menu         services/
//     drawing, theme and text utilities
class QuiboHostI : public QuiboHost, private CaptureFacetSessions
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
    HostedEntryManager& hostedEntries() { return m_hostedEntries; }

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
    // Code 140: the settings folder, in a text of its own that the path
    // codes do not overwrite.
    const char* settingsFolderForPlugin();
    // Code 840: "PluginsData\" in the data folder, or with a non-empty name
    // that folder's subfolder of the name, created when missing, in the
    // scratch text; null for a name that is not one folder.
    const char* pluginDataFolderForPlugin(const char* name);

    // Codes 280 to 300, 480 and 980 to 1010: a plug-in's entry of each type
    // with its title (null or "" for none). Mode 1 keeps it back until the
    // plug-in commits the formats it adds (the result is then the key of
    // that session); any other mode inserts it at the top at once, or
    // promotes an equal entry instead, and gives 0. -1 when refused.
    int addTextEntry(const char* text, const char* title, int mode);
    int addBitmapEntry(int width, int height, const void* pixels, const char* title, int mode);
    int addFileListEntry(const char* files, const char* title, int mode);
    int addGenericEntry(const char* formatName, const void* data, int length, const char* title, int mode);

    // Codes 780 to 820, 1020 and 1030: a plug-in's own clipboard content,
    // written between clipboardBegin and clipboardEnd. One session is open
    // at a time; the codes between answer 0 outside it, and clipboardEnd
    // does nothing then. 1 done, 0 refused or failed.
    int clipboardBegin(const char* title);
    int clipboardSetData(int format, HANDLE data);
    int clipboardSetNamedData(const char* formatName, HANDLE data);
    int clipboardSetBitmap(int width, int height, const void* pixels);
    int clipboardSetText(const char* text);
    int clipboardSetFileList(const char* files);
    void clipboardEnd();

    // Codes 530 and 1040 (from any thread) and 540 (UI thread): a format
    // staged for the entry of the session of key, and the session's formats
    // committed to its entry; 0, or -1 when refused.
    int addFacetFormat(int key, const char* formatName, const void* data, int length);
    int addFacetFormatById(int key, int formatId, const void* data, int length);
    int finishFacetSession(int key, int flag);
    // A plug-in's new entry that joins the history when the plug-in commits
    // the formats it adds: the key of its pending-add session, or -1 (the
    // entry is then let go). UI thread.
    int beginPendingAdd(std::shared_ptr<ClipboardEntry> entry, uint64_t payloadSize, uint64_t budget);
    FacetHostSession& facetSessions() { return *m_facetSessions; }

    // After ClipboardUI exists: the hosted-entry folders of the plug-ins are
    // swept and the manager gets its root, "PluginsData\" in the data
    // folder, both with the current storage mode.
    void startHostedEntries();
    // Releases the renderer instances bound to hosted entries and closes
    // the hosted entries, then the registry (names revoked, published
    // objects told, snapshots and accessors invalidated). Call while the
    // plug-ins are loaded.
    void shutdown();

private:
    // CaptureFacetSessions: the capture's sessions around a monitor
    // plug-in's announcement, and the history's changes. UI thread only.
    bool beginCaptureFacetSession(ClipboardEntry* entry, int index) override;
    void endCaptureFacetSession() override;
    void historyListChanged(const HistoryList& history) override;
    // A capture session's entry still stands at the index it was opened
    // for. UI thread.
    static bool captureSessionBelongs(const FacetSession& session);
    // The common steps of the adds, taking over the new entry (null when it
    // could not be made).
    int addNewEntry(ClipboardEntry* entry, const char* title, int mode);

    // The text returned by the path codes: one buffer that each of them
    // overwrites, so that a plug-in still holding the text of an earlier
    // call reads the newer path rather than freed memory. It grows only for
    // a path longer than any before.
    const char* setScratchPath(const char* path);
    std::vector<char> m_scratchPath;
    std::shared_ptr<FacetHostSession> m_facetSessions;
    HostObjectRegistry m_registry;
    // Bound to the registry, so declared after it and destroyed before it.
    HostedEntryManager m_hostedEntries{&m_registry};
    String m_historyFolder;
    String m_settingsFolder;
    // A plug-in's clipboard write session is open.
    bool m_clipboardWriteOpen = false;
};
