/*
 * Validity and invalidation of the registry's two handed-out objects: each combines its own flag,
 * the registry's check of its name index and whether it still holds its data. Invalidating clears
 * the flag and lets go of the data.
 */
#include "cliphost/RegistryObjects.h"

#include "cliphost/HostObjectRegistry.h"

QuiboHistorySnapshotHost::~QuiboHistorySnapshotHost()
{
    // Invalidation empties the handle, so an object already invalidated skips this.
    if (m_data.second != nullptr)
        invalidate();
}

bool QuiboHistorySnapshotHost::isValid() const
{
    return m_valid && m_registry != nullptr && m_registry->checkIndex(m_nameIndex) == HostOk && m_data.second != nullptr;
}

void QuiboHistorySnapshotHost::invalidate()
{
    m_valid = false;
    // The handle is cleared before the releaser runs, so isValid is already false during the
    // release and a second invalidate has nothing to give back.
    HistorySnapshotHandle data = m_data;
    m_data = HistorySnapshotHandle(nullptr, nullptr);
    if (data.first != nullptr && data.second != nullptr)
        data.first->releaseSnapshot(data.second);
}

bool QuiboContentAccessHost::isValid() const
{
    return m_valid && m_registry != nullptr && m_registry->checkIndex(m_nameIndex) == HostOk && !m_content.isEmpty();
}

void QuiboContentAccessHost::invalidate()
{
    m_valid = false;
    m_content.reset();
}
