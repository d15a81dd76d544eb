/*
 * Writes an entry's recorded privacy marker formats back onto the clipboard. Each marker becomes a
 * fresh global block handed to the caller's setter.
 */
#include "clipboard/PrivacyMarkerRecord.h"

#include "clipboard/ClipPayload.h"

namespace {

bool setMarker(bool present, uint32_t format, const void* value, uint64_t size, ClipHandleSetter setter,
               void* context)
{
    if (!present)
        return true;
    // A present marker whose format failed to register, or a missing setter, counts as not done.
    if (format == 0 || setter == nullptr)
        return false;
    HGLOBAL handle = makeBytesHandle(value, size);
    if (handle == nullptr)
        return false;
    if (setter(context, format, handle))
        return true;
    // A refused handle still belongs to the program, so it is freed here.
    GlobalFree(handle);
    return false;
}

}

bool setPrivacyMarkerFormats(const PrivacyMarkerRecord& record, const PrivacyMarkerFormats& formats,
                             ClipHandleSetter setter, void* context)
{
    const unsigned char zero = 0;
    const uint32_t canInclude = record.canIncludeValue;
    const uint32_t canUpload = record.canUploadValue;
    // Every marker is tried even after one failed: each one written keeps
    // somebody out.
    bool done = setMarker(record.hasViewerIgnore, formats.viewerIgnore, &zero, 1, setter, context);
    // The call comes before "&& done", so an earlier failure does not short-circuit the later
    // markers.
    done = setMarker(record.hasExclude, formats.excludeMonitor, &zero, 1, setter, context) && done;
    done = setMarker(record.hasCanInclude, formats.canIncludeHistory, &canInclude, 4, setter, context) && done;
    done = setMarker(record.hasCanUpload, formats.canUploadCloud, &canUpload, 4, setter, context) && done;
    return done;
}
