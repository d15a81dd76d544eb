#pragma once

#include <windows.h>

#include <memory>

class ClipboardEntry;

// The entry preview window beside the highlighted item of a menu, as the
// shell opens and steers it. The preview window itself belongs to the
// plug-in host above the shell, whose renderers it shows: start-up installs
// it; until then every show gives null (no preview opens). Tests install a
// recording one. UI thread only.
class EntryPreview
{
public:
    virtual ~EntryPreview() = default;
    // The next view of the preview, the previous one backwards.
    virtual void cycleView(bool backwards) = 0;
};

class EntryPreviewWindows
{
public:
    virtual ~EntryPreviewWindows() = default;
    // A history entry's preview beside the anchor (the highlighted item's
    // lines across its menu, on screen), dark or light, in a ThemeMode.
    // Laid out at once on its first view in the direction given (TAB,
    // Shift+TAB), else on its chosen view. Null when it has nothing to
    // show; the caller owns it.
    virtual EntryPreview* showEntryPreview(ClipboardEntry* entry, const RECT& anchor, bool dark, int themeMode,
                                           bool layoutNow, bool backwards);
    // The preview of an entry a plug-in hosts.
    virtual EntryPreview* showSnapshotPreview(const std::shared_ptr<ClipboardEntry>& entry, const RECT& anchor,
                                              bool dark, int themeMode, bool layoutNow, bool backwards);
    // The preview of what the clipboard holds without being recorded: its
    // entry when one was built (null otherwise) under a status header.
    virtual EntryPreview* showTransientPreview(ClipboardEntry* entry, const RECT& anchor, bool dark,
                                               const char* header, int themeMode);
};

EntryPreviewWindows& entryPreviewWindows();
// Installs the windows every later call reaches; null puts the built-in ones
// back. Returns the ones installed before (null for the built-in ones).
EntryPreviewWindows* setEntryPreviewWindows(EntryPreviewWindows* windows);
