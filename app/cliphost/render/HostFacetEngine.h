/*
 * Declares the FacetEngine implementation over the renderer plug-ins; every member overrides the
 * abstract engine, so callers that hold only a FacetEngine reach these through virtual dispatch.
 * The members cover computing an entry's facets, finding, asking, drawing and releasing renderer
 * instances, and refreshing or restoring an entry's view.
 */
#pragma once

#include "entries/facets/FacetEngine.h"

// The facet engine over the renderer plug-ins, as the entry model reaches
// it. Start-up installs one for the run (setFacetEngine).
class HostFacetEngine : public FacetEngine
{
public:
    int computeEntryFacets(ClipboardEntry* entry) override;
    void invalidateEntryRenderers(ClipboardEntry* entry) override;
    bool isRendererRegistered(FormatRenderer* renderer) override;
    void releaseInstance(FormatRenderer* renderer, RendererInstance* instance) override;
    FormatRenderer* firstRendererForFormat(const char* formatName) override;
    RendererInstance* getMainFormatRenderer(ClipboardEntry* entry) override;
    RendererInstance* getViewFormatRenderer(ClipboardEntry* entry) override;
    bool getCachedRendererIdentity(ClipboardEntry* entry, String& renderer, String& mainFormat) override;
    int refreshEntryView(ClipboardEntry* entry, int mode, bool* rowHasRenderer) override;
    int firstRenderedViewSlot(ClipboardEntry* entry) override;
    bool entryFormatNameMatches(ClipboardEntry* entry, int slot, const char* name) override;
    bool restoreSavedRendererView(ClipboardEntry* entry) override;
    bool rendererNameMatches(ClipboardEntry* entry, int sourceKind, int sourceIndex, const char* name) override;
    bool askRenderer(RendererInstance* instance, int code, int* answer) override;
    bool askRendererText(RendererInstance* instance, const char** text) override;
    bool drawRenderer(RendererInstance* instance, HDC dc, const RECT* rect) override;
    // Takes the same arguments as the free drawRendererInstance in InstanceDrawing, where dpi
    // scales the checkerboard cells and dark picks the colour variant.
    void drawRendererInstance(HDC dc, RendererInstance* instance, const RECT& rect, int dpi, bool dark) override;
};
