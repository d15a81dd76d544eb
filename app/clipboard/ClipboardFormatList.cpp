/*
 * Turns the formats on a clipboard into the ordered list of names an entry stores. The enumerator
 * callback lets a test feed numbers. The live variant walks EnumClipboardFormats over the
 * clipboard the caller holds open.
 */
#include "clipboard/ClipboardFormatList.h"

#include "clipboard/ClipboardFormatKinds.h"
#include "clipboard/ClipboardFormatNames.h"

#include <windows.h>

namespace {

uint32_t enumerateOpenClipboard(uint32_t previous, void*)
{
    return EnumClipboardFormats(previous);
}

}

int listClipboardFormats(uint32_t mainNumber, uint32_t excludedNumber, bool skipStandard, ClipboardFormatList& out,
                         ClipboardFormatEnumerator enumerator, void* context)
{
    out.names.clear();
    out.mainIndex = -1;
    if (enumerator != nullptr) {
        uint32_t format = 0;
        // The cap bounds the loop even for an enumerator that never returns 0.
        while (static_cast<int>(out.names.size()) < kMaxListedClipboardFormats) {
            format = enumerator(format, context);
            if (format == 0)
                break;
            if (!acceptExtraFormat(format, mainNumber, excludedNumber, skipStandard))
                continue;
            if (format == mainNumber)
                out.mainIndex = static_cast<int>(out.names.size());
            out.names.push_back(clipboardFormatName(format));
        }
    }
    // The main format may be missing from the list, because it was not enumerated or the cap was
    // hit first. It is then inserted at index 0 and shifts the others, so a full list of 32
    // becomes 33 names.
    if (out.mainIndex < 0) {
        out.names.insert(out.names.begin(), clipboardFormatName(mainNumber));
        out.mainIndex = 0;
    }
    return static_cast<int>(out.names.size());
}

int listLiveClipboardFormats(uint32_t mainNumber, uint32_t excludedNumber, bool skipStandard, ClipboardFormatList& out)
{
    return listClipboardFormats(mainNumber, excludedNumber, skipStandard, out, enumerateOpenClipboard, nullptr);
}

String mainFormatName(const ClipboardFormatList& list)
{
    if (list.mainIndex < 0 || list.mainIndex >= static_cast<int>(list.names.size()))
        return String("");
    return list.names[static_cast<size_t>(list.mainIndex)];
}
