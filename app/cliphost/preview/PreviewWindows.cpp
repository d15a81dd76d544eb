/*
 * Implements EntryPreviewWindows with ClipPreview windows and exposes one file-scope instance
 * through clipPreviewWindows. History entries go either through the laid-out showEntryPreview or
 * straight to ClipPreview::fromEntry. Snapshots are forwarded with every argument, and transient
 * entries get a titled direct-entry preview.
 */
#include "cliphost/preview/PreviewWindows.h"

#include "cliphost/preview/ClipPreview.h"

namespace {

class ClipPreviewWindows : public EntryPreviewWindows
{
public:
    EntryPreview* showEntryPreview(ClipboardEntry* entry, const RECT& anchor, bool dark, int themeMode,
                                   bool layoutNow, bool backwards) override
    {
        // Without layoutNow, backwards is ignored and the window is made as a history-entry
        // preview.
        if (layoutNow)
            return ::showEntryPreview(entry, anchor, dark, themeMode, backwards);
        return ClipPreview::fromEntry(entry, anchor, kPreviewHistoryEntry, dark, themeMode);
    }

    EntryPreview* showSnapshotPreview(const std::shared_ptr<ClipboardEntry>& entry, const RECT& anchor, bool dark,
                                      int themeMode, bool layoutNow, bool backwards) override
    {
        return ::showSnapshotPreview(entry, anchor, dark, themeMode, layoutNow, backwards);
    }

    // The live clipboard's row: its entry, when one was built, is used as it
    // is, under the status header.
    EntryPreview* showTransientPreview(ClipboardEntry* entry, const RECT& anchor, bool dark, const char* header,
                                       int themeMode) override
    {
        return ClipPreview::fromEntryTitled(entry, anchor, kPreviewDirectEntry, dark, themeMode, header);
    }
};

// Static storage keeps the reference returned below valid for the program's lifetime.
ClipPreviewWindows g_clipPreviewWindows;

}

EntryPreviewWindows& clipPreviewWindows()
{
    return g_clipPreviewWindows;
}
