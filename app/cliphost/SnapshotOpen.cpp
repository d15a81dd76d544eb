/*
 * Opens a history snapshot for a caller: the registry resolves the name and kind into request info
 * and a name index, the clipboard monitor opens the data, and the registry records the snapshot
 * and sets the final status.
 */
#include "cliphost/QuiboHostI.h"

#include "cliphost/RegistryObjects.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"

QuiboHistorySnapshot* QuiboHostI::openSnapshot(const char* name, int kind, int* status)
{
    if (status == nullptr)
        return nullptr;
    *status = HostRefused;
    ContentRequestInfo info = preparedRequestInfo();
    int nameIndex = -1;
    const int resolved = m_registry.resolveSnapshotRequest(name, kind, &nameIndex, &info);
    if (resolved != HostOk) {
        *status = resolved;
        return nullptr;
    }
    if (g_clipboardMonitor == nullptr) {
        *status = HostUnavailable;
        return nullptr;
    }
    const HistorySnapshotHandle data = g_clipboardMonitor->openHistorySnapshot(info);
    if (data.second == nullptr) {
        *status = HostUnavailable;
        return nullptr;
    }
    return m_registry.addSnapshot(nameIndex, info, data, status);
}
