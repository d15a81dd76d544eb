/*
 * Presents the render module's free functions as HostFacetEngine methods for the entry model: most
 * forward unchanged, firstRendererForFormat fixes the kind to the entry-view kind,
 * refreshEntryView turns its mode into a flag and reports whether the chosen row is a plug-in
 * renderer's, and the query and draw methods wrap a renderer call in argument checks.
 */
#include "cliphost/render/HostFacetEngine.h"

#include "cliphost/render/EntryInstances.h"
#include "cliphost/render/EntryRendererViews.h"
#include "cliphost/render/EntrySlots.h"
#include "cliphost/render/FormatMatching.h"
#include "cliphost/render/InstanceDrawing.h"
#include "cliphost/render/PluginCall.h"
#include "cliphost/render/RendererInterfaces.h"
#include "cliphost/render/RendererWalk.h"
#include "cliphost/render/ViewRows.h"

int HostFacetEngine::computeEntryFacets(ClipboardEntry* entry)
{
    // The leading :: reaches the free function; without it the call would name this member and
    // recurse.
    return ::computeEntryFacets(entry);
}

void HostFacetEngine::invalidateEntryRenderers(ClipboardEntry* entry)
{
    ::invalidateEntryRenderers(entry);
}

bool HostFacetEngine::isRendererRegistered(FormatRenderer* renderer)
{
    return ::isRendererRegistered(renderer);
}

void HostFacetEngine::releaseInstance(FormatRenderer* renderer, RendererInstance* instance)
{
    releaseRendererInstance(renderer, instance);
}

FormatRenderer* HostFacetEngine::firstRendererForFormat(const char* formatName)
{
    // Lookups from here always use the entry-view kind.
    return ::firstRendererForFormat(formatName, EntryViewKind);
}

RendererInstance* HostFacetEngine::getMainFormatRenderer(ClipboardEntry* entry)
{
    return ::getMainFormatRenderer(entry);
}

RendererInstance* HostFacetEngine::getViewFormatRenderer(ClipboardEntry* entry)
{
    return ::getViewFormatRenderer(entry);
}

bool HostFacetEngine::getCachedRendererIdentity(ClipboardEntry* entry, String& renderer, String& mainFormat)
{
    return ::getCachedRendererIdentity(entry, renderer, mainFormat);
}

int HostFacetEngine::refreshEntryView(ClipboardEntry* entry, int mode, bool* rowHasRenderer)
{
    FacetDescriptor row;
    // Any nonzero mode means the caller holds the main content.
    const int resolved = ::refreshEntryView(entry, mode != 0, row);
    // A renderer row: a plug-in renderer's, not the entry's own or a
    // built-in view.
    if (rowHasRenderer)
        *rowHasRenderer = resolved != 0 && !row.rendererGuid.isEmpty() && row.matchSource != MatchBuiltInText &&
                          row.matchSource != MatchBuiltInBitmap;
    return resolved;
}

int HostFacetEngine::firstRenderedViewSlot(ClipboardEntry* entry)
{
    return ::firstRenderedViewSlot(entry);
}

bool HostFacetEngine::entryFormatNameMatches(ClipboardEntry* entry, int slot, const char* name)
{
    return ::entryFormatNameMatches(entry, slot, name);
}

bool HostFacetEngine::restoreSavedRendererView(ClipboardEntry* entry)
{
    return ::restoreSavedRendererView(entry);
}

bool HostFacetEngine::rendererNameMatches(ClipboardEntry* entry, int sourceKind, int sourceIndex, const char* name)
{
    // The name is tested against the source kind and index that a stored thumbnail recorded.
    return sourceNameMatches(entry, sourceKind, sourceIndex, name);
}

bool HostFacetEngine::askRenderer(RendererInstance* instance, int code, int* answer)
{
    int value = 0;
    // A null answer pointer fails without asking; *answer is written only when the instance
    // answered.
    if (answer == nullptr || !answered(instance, code, value))
        return false;
    *answer = value;
    return true;
}

bool HostFacetEngine::askRendererText(RendererInstance* instance, const char** text)
{
    const char* value = nullptr;
    // As with askRenderer, *text is written only on an answer, and may then be null.
    if (text == nullptr || !answered(instance, RendererInstance::GET_TEXT, value))
        return false;
    *text = value;
    return true;
}

bool HostFacetEngine::drawRenderer(RendererInstance* instance, HDC dc, const RECT* rect)
{
    // A null instance, device context or rectangle fails before anything is drawn.
    return instance != nullptr && dc != nullptr && rect != nullptr && drawInstanceInto(instance, dc, *rect);
}

void HostFacetEngine::drawRendererInstance(HDC dc, RendererInstance* instance, const RECT& rect, int dpi, bool dark)
{
    ::drawRendererInstance(dc, instance, rect, dpi, dark);
}
