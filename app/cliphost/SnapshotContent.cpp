/*
 * Opens content accessors over a snapshot item. Both codes require a status pointer, start from
 * the name's index check and continue only on HostOk. They then hand the item's content to
 * openContentAccess together with the same status pointer. Code 210 also limits j to the item's
 * extra formats.
 */
#include "cliphost/RegistryObjects.h"

#include "cliphost/ContentAccessOpen.h"
#include "cliphost/HostObjectRegistry.h"
#include "clipmon/HistorySnapshotData.h"

int QuiboHistorySnapshotHost::contentStatus() const
{
    if (m_registry == nullptr)
        return HostRefused;
    const int status = m_registry->checkIndex(m_nameIndex);
    // An object with an open name but without its data has nothing to
    // read from.
    return status == HostOk && !isValid() ? HostRefused : status;
}

QuiboContentAccess* QuiboHistorySnapshotHost::openContent(int i, int* status)
{
    if (status == nullptr)
        return nullptr;
    *status = contentStatus();
    if (*status != HostOk)
        return nullptr;
    return openContentAccess(*m_registry, m_nameIndex, HistorySnapshotData::openMainContent(data(), i, m_info), false,
                             status);
}

QuiboContentAccess* QuiboHistorySnapshotHost::openFacetContent(int i, int j, int* status)
{
    if (status == nullptr)
        return nullptr;
    *status = contentStatus();
    if (*status != HostOk)
        return nullptr;
    // Only the formats besides the main one, which code 200 opens.
    const ResidentViewState* v = view(i);
    // With three format names and winner 1, only j 0 and 2 open; 1, negatives and 3 or more are
    // refused.
    if (v == nullptr || j < 0 || j >= static_cast<int>(v->formatNames.size()) || j == v->winner) {
        *status = HostRefused;
        return nullptr;
    }
    return openContentAccess(*m_registry, m_nameIndex, HistorySnapshotData::openFacetContent(data(), i, j, m_info),
                             true, status);
}
