#pragma once

#include <cstdint>

// What every caller of content resolution passes. It only feeds the payload
// diagnostics and never changes a result.
struct ContentRequest
{
    uint32_t purpose = 0;   // a ContentPurpose, 0 to 10
    uint32_t surface = 0;   // a ContentSurface, 0 to 12
    char label[256] = {};   // NUL-terminated; the entry model leaves it empty
};

// What the content is wanted for. Plain integers: plug-ins pass their own
// values through the host, and the diagnostics count by the number.
namespace ContentPurpose {
enum : uint32_t
{
    // Building or repairing what shows the entry: its view caches, its
    // facets, a menu row, the manage window's list.
    View = 0,
    // Drawing it: the preview and the facet renderers (their rendering kinds
    // follow from 1 on).
    Render = 1,
    // Putting it back on the clipboard.
    ClipboardWrite = 2,
    // Writing it out: payload bytes and files, bundle members.
    Serialize = 3,
    // A change the user asked for: renaming a generic entry's format, the
    // manage window's actions.
    UserAction = 6,
    // The manage window's search.
    Search = 7,
    // Telling clipboard-monitor plug-ins about a new entry.
    MonitorNotice = 8,
    // Having it at hand while the entry changes: a storage-class change, the
    // capture's check that the main content can be had, hosted entries.
    Hold = 9,
    // A plug-in's request that named no purpose; the diagnostics count these
    // by surface.
    Unspecified = 10,
};
}

// Which part of the program asks.
namespace ContentSurface {
enum : uint32_t
{
    EntryModel = 0,
    ClipboardMonitor = 2,
    Bundle = 3,
    Preview = 4,
    // The entry handed to clipboard-monitor plug-ins.
    MonitorPlugins = 5,
    FacetEngine = 6,
    PopupMenu = 7,
    FacetMenu = 8,
    ManageWindow = 9,
    PluginHost = 10,
    // A plug-in's snapshot or content access.
    Plugin = 11,
};
}

inline ContentRequest makeContentRequest(uint32_t purpose, uint32_t surface)
{
    ContentRequest request;
    request.purpose = purpose;
    request.surface = surface;
    return request;
}
