#include "base/Dependent.h"

#include "base/Assert.h"

#include <cstddef>

Dependent::Dependent(const GUID* kind) : m_kind(kind != nullptr ? *kind : GUID{})
{
}

void Dependent::attachViewer(DependentViewer* viewer, int attach)
{
    if (viewer == nullptr)
        return;

    if (attach != 0) {
        if (m_viewers.indexOf(viewer) >= 0)
            return;
        m_viewers.addItem(viewer);
        viewer->onDependentMessage(this, &m_kind, kDependentAskWatching, 0, nullptr, 0);
    } else {
        if (m_viewers.getNumItems() == 0)
            return;
        m_viewers.removeFirst(viewer);
        if (m_viewers.getNumItems() == 0)
            m_viewers.removeAll();
    }
    onViewerChanged(viewer, attach);
}

void* Dependent::interfaceOfKind(const GUID* /*kind*/)
{
    return nullptr;
}

Dependent::~Dependent()
{
    // Each viewer leaves the list before it is told, so a viewer that is
    // deleted or detaches others while handling the notice is never reached
    // afterwards.
    while (DependentViewer* viewer = m_viewers.enumItem(0)) {
        m_viewers.removeAt(0);
        viewer->onDependentMessage(this, &m_kind, kDependentDeleted, 0, nullptr, 0);
    }
    m_viewers.removeAll();
}

void Dependent::onViewerChanged(DependentViewer* /*viewer*/, int /*attach*/)
{
}

int DependentViewer::onDependentMessage(Dependent* dependent, const GUID* kind, int code, intptr_t param, void* data, size_t length)
{
    if (m_watched.indexOf(dependent) < 0)
        return 0;

    switch (code) {
    case kDependentAskWatching:
        return 1;
    case kDependentDeleted:
        m_watched.removeFirst(dependent);
        if (m_watched.getNumItems() == 0)
            m_watched.removeAll();
        return onDependentDeleted(dependent);
    case kDependentEvent:
        return onDependentEvent(dependent, kind, param, data, length);
    default:
        return 0;
    }
}

DependentViewer::~DependentViewer()
{
    while (Dependent* dependent = m_watched.enumItem(0)) {
        m_watched.removeAt(0);
        dependent->attachViewer(this, 0);
    }
    m_watched.removeAll();
}

int DependentViewer::onDependentDeleted(Dependent* /*dependent*/)
{
    return 0;
}

int DependentViewer::onDependentEvent(Dependent* /*dependent*/, const GUID* /*kind*/, intptr_t /*param*/, void* /*data*/, size_t /*length*/)
{
    return 0;
}

void DependentViewer::watch(Dependent* item)
{
    if (!KO_ASSERT(item != NULL))
        return;
    if (m_watched.indexOf(item) >= 0)
        return;
    if (m_watched.getNumSlots() == 0)
        m_watched.setMinimumSize(8);
    m_watched.addItem(item);
    item->attachViewer(this, 1);
}

void DependentViewer::unwatch(Dependent* item)
{
    if (m_watched.indexOf(item) < 0)
        return;
    // Forgotten before the dependent hears of it, so that whatever the
    // dependent does then (even deleting itself) finds us no longer watching.
    m_watched.removeFirst(item);
    if (m_watched.getNumItems() == 0)
        m_watched.removeAll();
    item->attachViewer(this, 0);
}
