#include "clipboard/ClipboardProbes.h"

#include "base/ScopedHandles.h"
#include "clipboard/ClipboardFormatKinds.h"
#include "clipboard/OpenClipboardForOwner.h"

namespace {

bool hasData(uint32_t format)
{
    HANDLE data = GetClipboardData(format);
    if (data == nullptr || GlobalSize(data) == 0)
        return false;
    ScopedGlobalLock lock(data);
    return lock.isValid();
}

}

ClipboardEmptyProbe probeClipboardEmpty(HWND owner)
{
    ClipboardEmptyProbe probe;
    const uint32_t sequence = GetClipboardSequenceNumber();
    if (!openClipboardForOwner(owner))
        return probe;
    SetLastError(0);
    const UINT first = EnumClipboardFormats(0);
    const bool enumerated = first != 0 || GetLastError() == 0;
    CloseClipboard();
    if (!enumerated || GetClipboardSequenceNumber() != sequence)
        return probe;
    probe.ok = true;
    probe.empty = first == 0;
    probe.sequence = sequence;
    return probe;
}

uint32_t pickMainFormat(uint32_t ignoreFormat)
{
    for (uint32_t format : {CF_UNICODETEXT, CF_BITMAP, CF_DIB, CF_HDROP}) {
        if (IsClipboardFormatAvailable(format))
            return format;
    }
    for (uint32_t format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        if (isRecordableFormat(format, ignoreFormat) && clipboardFormatKind(format) == FormatKeptAsBytes &&
            !isStandardClipboardFormat(format))
            return format;
    }
    return 0;
}

int probeMainFormatData(HWND owner, uint32_t ignoreFormat)
{
    if (!openClipboardForOwner(owner))
        return 0;
    const uint32_t main = pickMainFormat(ignoreFormat);
    bool present = false;
    if (main == CF_BITMAP || main == CF_HDROP)
        present = GetClipboardData(main) != nullptr;
    else if (main != 0)
        present = hasData(main);
    CloseClipboard();
    return present ? 2 : 1;
}
