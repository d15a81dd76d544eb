/*
 * Picks the one format a reader treats as the clipboard's content. Four formats come first in a
 * fixed priority; after them, the first enumerated format kept as bytes wins.
 */
#include "clipboard/MainFormat.h"

#include "clipboard/ClipboardFormatKinds.h"
#include "clipboard/LiveClipboardSource.h"

namespace {

bool isOtherMainCandidate(uint32_t format, uint32_t ignoreFormat)
{
    return isRecordableFormat(format, ignoreFormat) && clipboardFormatKind(format) == FormatKeptAsBytes &&
           !isStandardClipboardFormat(format);
}

}

uint32_t pickMainFormat(LiveClipboardSource& source, uint32_t ignoreFormat)
{
    // Checked by availability, not by enumeration order, so text wins even when it is listed after
    // an image.
    for (uint32_t format : {CF_UNICODETEXT, CF_BITMAP, CF_DIB, CF_HDROP}) {
        if (source.isFormatAvailable(format))
            return format;
    }
    for (uint32_t format = source.nextFormat(0); format != 0; format = source.nextFormat(format)) {
        if (isOtherMainCandidate(format, ignoreFormat))
            return format;
    }
    return 0;
}

uint32_t pickMainFormat(uint32_t ignoreFormat)
{
    // A null owner makes the source read a clipboard the caller already holds open.
    SystemLiveClipboardSource openClipboard(nullptr);
    return pickMainFormat(openClipboard, ignoreFormat);
}

uint32_t pickMainFormatFromList(const std::vector<uint32_t>& listed, uint32_t ignoreFormat)
{
    for (uint32_t format : listed) {
        // The same test as the enumerating loop, without the priority pass over the four formats.
        if (isOtherMainCandidate(format, ignoreFormat))
            return format;
    }
    return 0;
}
