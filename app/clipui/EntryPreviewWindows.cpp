/*
 * Provides default preview windows that open nothing, and a replaceable pointer through which
 * entryPreviewWindows() reaches either the installed windows or those defaults.
 */
#include "clipui/EntryPreviewWindows.h"

namespace {

EntryPreviewWindows g_builtInPreviewWindows;
EntryPreviewWindows* g_previewWindows = nullptr;

}

EntryPreview* EntryPreviewWindows::showEntryPreview(ClipboardEntry*, const RECT&, bool, int, bool, bool)
{
    // The built-in windows return null for all three kinds, so no preview opens.
    return nullptr;
}

EntryPreview* EntryPreviewWindows::showSnapshotPreview(const std::shared_ptr<ClipboardEntry>&, const RECT&, bool, int,
                                                       bool, bool)
{
    return nullptr;
}

EntryPreview* EntryPreviewWindows::showTransientPreview(ClipboardEntry*, const RECT&, bool, const char*, int)
{
    return nullptr;
}

EntryPreviewWindows& entryPreviewWindows()
{
    return g_previewWindows != nullptr ? *g_previewWindows : g_builtInPreviewWindows;
}

EntryPreviewWindows* setEntryPreviewWindows(EntryPreviewWindows* windows)
{
    EntryPreviewWindows* previous = g_previewWindows;
    // The pointer is stored as given; the caller keeps ownership.
    g_previewWindows = windows;
    return previous;
}
