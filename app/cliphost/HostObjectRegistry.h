#pragma once

#include "cliphost/HostResult.h"
#include "clipmon/ClipboardMonitor.h"
#include "entries/content/ContentRef.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class QuiboContentAccessHost;
class QuiboHistorySnapshotHost;

// One requester name a plug-in published or the host added for hosted
// content. Records are never removed: a name keeps its index for the life of
// the registry.
struct HostNameRecord
{
    std::string name;     // 1 to 255 bytes, compared byte for byte
    uint64_t value = 0;   // the published Dispatchable, 0 while none is
    bool revoked = false; // set by shutdown; a revoked name fails every check
};

// The bookkeeping behind every object the host hands to a plug-in that the
// plug-in must give back (history snapshots and content accessors), and the
// table of requester names. It belongs to the thread that created it, the UI
// thread: every operation from another thread is refused and changes
// nothing, which is also why it needs no lock. At shutdown it withdraws all
// it handed out at once, so that a plug-in still holding a pointer gets
// harmless default answers instead of freed memory.
class HostObjectRegistry
{
public:
    HostObjectRegistry();
    // Deletes the objects shutdown invalidated; objects still valid (the
    // registry never shut down) give their data back first.
    ~HostObjectRegistry();
    HostObjectRegistry(const HostObjectRegistry&) = delete;
    HostObjectRegistry& operator=(const HostObjectRegistry&) = delete;

    DWORD ownerThread() const { return m_ownerThread; }
    bool onOwnerThread() const { return GetCurrentThreadId() == m_ownerThread; }
    bool closing() const { return m_closing; }

    // HostRefused on another thread or for an index outside the table;
    // HostClosing while closing or for a revoked record; else HostOk. Every
    // other check of the registry and its objects builds on this one.
    int checkIndex(int nameIndex) const;
    // Exact byte-equal search; -1 for null or a name not in the table.
    int findName(const char* name) const;
    // The index of the name, appended without an object when new; -1 on
    // another thread, for a null, empty or too long name, while closing or
    // when memory runs out.
    int addName(const char* name);
    // Publishes value under name (host code 1330). The first publisher keeps
    // a name: the same value again gives HostOk, another HostRefused.
    int publishName(const char* name, uint64_t value);

    // Checks a snapshot request of a plug-in of kind 1 to 9 under a name
    // with a published object; on HostOk fills the index and the request.
    int resolveSnapshotRequest(const char* name, int kind, int* nameIndex, ContentRequestInfo* info);
    // The same for hosted content, where the name is added when new and
    // needs no object; the index is -1 on any failure.
    struct ContentRequestResolution
    {
        int nameIndex = -1;
        ContentRequestInfo info = preparedRequestInfo();
    };
    ContentRequestResolution resolveContentRequest(const char* name, int kind, int* status);

    // A new accessor over the content, owned by the registry; null with the
    // status when the index check fails, the reference is empty (HostRefused)
    // or memory runs out (HostUnavailable). The reference is taken only when
    // an accessor is made.
    QuiboContentAccessHost* addContentAccess(int nameIndex, ContentRef&& content, int* status);
    // The same with the index taken out of the caller's variable, which is
    // left holding -1.
    QuiboContentAccessHost* addContentAccessAt(int& nameIndex, ContentRef&& content, int* status);
    // A new snapshot object over the data. The registry takes the data over
    // in every case: when no object is made it goes back to its releaser at
    // once.
    QuiboHistorySnapshotHost* addSnapshot(int nameIndex, const ContentRequestInfo& info, HistorySnapshotHandle data,
                                          int* status);

    // Host codes 1360 and 1350. Only a pointer found in the lists is
    // touched: a valid object gives its data back and is deleted; one that
    // shutdown invalidated stays until the registry goes, so a second
    // release, or a release after shutdown, does nothing.
    void releaseContentAccess(const void* accessor);
    void releaseSnapshot(const void* snapshot);

    // Closing for good: every name is revoked, every published object is
    // told code 10 once (no result, no parameters), every accessor and
    // snapshot object is invalidated and gives its data back. The objects
    // stay allocated. Owner thread only.
    void shutdown();

    int nameCount() const { return static_cast<int>(m_names.size()); }
    int accessorCount() const { return static_cast<int>(m_accessors.size()); }
    int snapshotCount() const { return static_cast<int>(m_snapshots.size()); }

private:
    DWORD m_ownerThread;
    bool m_closing = false;
    std::vector<HostNameRecord> m_names;
    std::vector<QuiboHistorySnapshotHost*> m_snapshots;
    std::vector<QuiboContentAccessHost*> m_accessors;
};
