/*
 * Two read-only checks of the system clipboard through SystemLiveClipboardSource: whether it holds
 * any format, and whether the main format's data is already rendered.
 */
#include "clipboard/ClipboardProbes.h"

#include "clipboard/LiveClipboardSource.h"

ClipboardEmptyProbe probeClipboardEmpty(HWND owner)
{
    ClipboardEmptyProbe probe;
    SystemLiveClipboardSource source(owner);
    // Taken before opening and compared after closing, so the answer belongs to this one sequence
    // number; a change in between leaves ok false.
    const uint32_t sequence = source.sequenceNumber();
    if (!source.open())
        return probe;
    uint32_t first = 0;
    const bool enumerated = source.firstFormat(first);
    source.close();
    if (!enumerated || source.sequenceNumber() != sequence)
        return probe;
    probe.ok = true;
    probe.empty = first == 0;
    probe.sequence = sequence;
    return probe;
}

int probeMainFormatData(HWND owner, uint32_t ignoreFormat)
{
    SystemLiveClipboardSource source(owner);
    if (!source.open())
        return MainFormatNotOpened;
    const uint32_t main = pickMainFormat(source, ignoreFormat);
    bool present = false;
    // CF_BITMAP is a GDI object that cannot be sized or locked as global memory, so only the
    // presence of a handle counts; CF_HDROP is checked the same way.
    if (main == CF_BITMAP || main == CF_HDROP)
        present = source.dataHandle(main) != nullptr;
    else if (main != 0)
        present = source.hasData(main);
    source.close();
    return present ? MainFormatDataPresent : MainFormatDataMissing;
}
