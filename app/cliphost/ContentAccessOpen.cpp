#include "cliphost/ContentAccessOpen.h"

#include "cliphost/HostObjectRegistry.h"
#include "cliphost/HostResult.h"

int hostResultForContentStatus(uint32_t status)
{
    switch (status) {
    case ContentOk:
        return HostOk;
    case ContentStale:
        return HostContentChanged;
    case ContentUnavailable:
        return HostUnavailable;
    case ContentNotSupported:
        return HostNotCaptured;
    default:
        return HostRefused;
    }
}

QuiboContentAccessHost* openContentAccess(HostObjectRegistry& registry, int nameIndex, ContentResult&& lookup,
                                          bool preload, int* status)
{
    ContentResult found(std::move(lookup));
    if (found.status != ContentOk || found.ref.isEmpty()) {
        // A lookup that reports success without content has nothing to
        // hand out: the plug-in must not take it for a success.
        if (status != nullptr)
            *status = found.status == ContentOk ? HostUnavailable : hostResultForContentStatus(found.status);
        return nullptr;
    }
    if (preload) {
        found.ref.bitmapPixels();
        found.ref.bitmapWidth();
        found.ref.bitmapHeight();
    }
    return registry.addContentAccess(nameIndex, std::move(found.ref), status);
}
