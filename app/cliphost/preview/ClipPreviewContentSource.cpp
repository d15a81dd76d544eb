/*
 * Opens a preview's content through a request for rendering on the preview surface, either from
 * item 0 of a history snapshot or straight from a shared entry. Each method gives an empty
 * ContentResult when nothing is held.
 */
#include "cliphost/preview/ClipPreviewContentSource.h"

#include "clipmon/HistorySnapshotData.h"
#include "entries/classes/ClipboardEntry.h"

ContentRequest previewContentRequest()
{
    return makeContentRequest(ContentPurpose::Render, ContentSurface::Preview);
}

bool ClipPreviewSnapshotSource::hasContent() const
{
    // A null handle and a handle whose second member is null both count as empty, so the other
    // snapshot methods only need to test this.
    return m_snapshot != nullptr && m_snapshot->second != nullptr;
}

ContentResult ClipPreviewSnapshotSource::primaryContent()
{
    if (!hasContent())
        return ContentResult();
    return HistorySnapshotData::openMainContent(m_snapshot->second, 0, previewContentRequest());
}

ContentResult ClipPreviewSnapshotSource::viewContent(int formatIndex)
{
    if (!hasContent())
        return ContentResult();
    return HistorySnapshotData::openFacetContent(m_snapshot->second, 0, formatIndex, previewContentRequest());
}

bool ClipPreviewSnapshotSource::isCurrent()
{
    return hasContent() && HistorySnapshotData::isItemCurrent(m_snapshot->second, 0);
}

ContentResult ClipPreviewEntrySource::primaryContent()
{
    ContentResult result;
    if (m_entry)
        m_entry->getContent(result, previewContentRequest());
    return result;
}

ContentResult ClipPreviewEntrySource::viewContent(int formatIndex)
{
    ContentResult result;
    if (m_entry)
        m_entry->resolveFacetContent(result, formatIndex, previewContentRequest());
    return result;
}
