/*
 * Sorts clipboard format numbers by how they may be kept, and decides which enumerated formats an
 * entry records. clipboardFormatKind sets apart the privacy markers and CF_OWNERDISPLAY, and marks
 * GDI handle formats. isRecordableFormat adds the caller's excluded number and "Preferred
 * DropEffect". acceptExtraFormat builds on that and drops synthesized family copies, graphics
 * handles and, on request, the standard formats.
 */
#include "clipboard/ClipboardFormatKinds.h"

#include "clipboard/PrivacyMarkerFormats.h"

#include <windows.h>

namespace {

constexpr uint32_t kOwnerDisplay = 128;

// Formats the system converts into each other: an extra format of the main
// format's family is only a synthesized copy of the main one.
const uint32_t kTextFamily[] = {1, 7, 13, 16};
const uint32_t kBitmapFamily[] = {2, 8, 17};
const uint32_t kMetafileFamily[] = {14, 3};

template <size_t N>
bool inFamily(const uint32_t (&family)[N], uint32_t number)
{
    for (uint32_t member : family) {
        if (member == number)
            return true;
    }
    return false;
}

bool sameFamily(uint32_t a, uint32_t b)
{
    // Example: with main 13 (CF_UNICODETEXT), an extra 1 (CF_TEXT) shares the text family and is
    // dropped, while 8 (CF_DIB) is in another family and is not.
    return (inFamily(kTextFamily, a) && inFamily(kTextFamily, b)) ||
           (inFamily(kBitmapFamily, a) && inFamily(kBitmapFamily, b)) ||
           (inFamily(kMetafileFamily, a) && inFamily(kMetafileFamily, b));
}

}

uint32_t preferredDropEffectFormat()
{
    static const uint32_t format = RegisterClipboardFormatA("Preferred DropEffect");
    return format;
}

bool isPrivacyMarkerFormat(uint32_t number)
{
    if (number == 0)
        return false;
    const PrivacyMarkerFormats& markers = privacyMarkerFormats();
    return number == markers.excludeMonitor || number == markers.canIncludeHistory || number == markers.canUploadCloud;
}

int clipboardFormatKind(uint32_t number)
{
    if (number == kOwnerDisplay || isPrivacyMarkerFormat(number))
        return FormatNeverStored;
    switch (number) {
    case 2:
    case 3:
    case 9:
    case 14:
    case 130:
    case 131:
    case 142:
        return FormatGraphicsHandle;
    default:
        // 0x300 to 0x3FF is the CF_GDIOBJFIRST to CF_GDIOBJLAST range, whose handles are GDI
        // objects and not global memory.
        return (number >= 0x300 && number <= 0x3FF) ? FormatGraphicsHandle : FormatKeptAsBytes;
    }
}

bool isStandardClipboardFormat(uint32_t number)
{
    switch (number) {
    case 1:
    case 2:
    case 7:
    case 8:
    case 13:
    case 15:
    case 16:
    case 17:
        return true;
    default:
        return false;
    }
}

bool isRecordableFormat(uint32_t number, uint32_t excludedNumber)
{
    if (number == excludedNumber)
        return false;
    const uint32_t dropEffect = preferredDropEffectFormat();
    if (dropEffect != 0 && number == dropEffect)
        return false;
    return clipboardFormatKind(number) != FormatNeverStored;
}

bool acceptExtraFormat(uint32_t number, uint32_t mainNumber, uint32_t excludedNumber, bool skipStandard)
{
    if (!isRecordableFormat(number, excludedNumber))
        return false;
    // The main format is accepted before the family test, which would otherwise drop it as a
    // member of its own family.
    if (number == mainNumber)
        return true;
    if (sameFamily(number, mainNumber))
        return false;
    if (clipboardFormatKind(number) == FormatGraphicsHandle)
        return false;
    // Example: with skipStandard set, an extra CF_HDROP (15) is left out; without it, the format
    // is kept.
    return !(skipStandard && isStandardClipboardFormat(number));
}
