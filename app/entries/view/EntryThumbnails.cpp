/*
 * Replaces or drops an entry's resident thumbnail. Each change installs a new ResidentThumbnail
 * object rather than editing the shared one, and marks the view cache and metadata dirty.
 */
#include "entries/classes/ClipboardEntry.h"

namespace {

// Takes the thumbnail as the entry's resident one; holders of the old one
// keep it intact.
void takeThumbnail(ClipboardEntry& entry, const GraphicalThumbnail& thumbnail)
{
    entry.residentThumbnail = std::make_shared<ResidentThumbnail>(thumbnail);
    entry.thumbCached = entry.residentThumbnail->isShown();
}

void markViewChanged(ClipboardEntry& entry)
{
    entry.viewCacheDirty = true;
    entry.metaDirty = true;
}

} // namespace

void ClipboardEntry::setResidentThumbnail(const GraphicalThumbnail& thumbnail)
{
    takeThumbnail(*this, thumbnail);
    markViewChanged(*this);
    rebuildView();
}

void ClipboardEntry::setResidentThumbnailAndReset(const GraphicalThumbnail& thumbnail)
{
    takeThumbnail(*this, thumbnail);
    // Also resets the renderer row bindings, unlike setResidentThumbnail.
    rendererBindings.resetRow();
    markViewChanged(*this);
    rebuildView();
}

void ClipboardEntry::dropRendererThumbnail()
{
    // Only a renderer-made thumbnail is dropped; any other call changes nothing and marks nothing
    // dirty.
    if (!residentThumbnail || !residentThumbnail->isRendererMade())
        return;
    residentThumbnail = std::make_shared<ResidentThumbnail>();
    thumbCached = false;
    markViewChanged(*this);
}

std::shared_ptr<ResidentThumbnail> ClipboardEntry::rendererThumbnail() const
{
    if (residentThumbnail && residentThumbnail->isRendererMade())
        return residentThumbnail;
    return nullptr;
}
