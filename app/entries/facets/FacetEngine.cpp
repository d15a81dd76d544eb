/*
 * Chooses the facet engine that the entry model calls. An engine installed through setFacetEngine
 * is used while set. Otherwise facetEngine falls back to a built-in engine without renderers.
 * setFacetEngine returns the engine it replaces, so a caller can restore it.
 */
#include "entries/facets/FacetEngine.h"

#include "entries/classes/ClipboardEntry.h"

namespace {

// No plug-in host: there are no renderers, and so no facet views.
class NoRenderers : public FacetEngine
{
public:
    // Without renderers the rows of an entry are made all the same; only a
    // missing entry has none.
    int computeEntryFacets(ClipboardEntry* entry) override { return entry ? 1 : 0; }
    // Every query to the built-in engine finds nothing: null renderers, false answers, slot -1.
    FormatRenderer* firstRendererForFormat(const char*) override { return nullptr; }
    RendererInstance* getMainFormatRenderer(ClipboardEntry*) override { return nullptr; }
    RendererInstance* getViewFormatRenderer(ClipboardEntry*) override { return nullptr; }
    bool getCachedRendererIdentity(ClipboardEntry*, String&, String&) override { return false; }
    int refreshEntryView(ClipboardEntry*, int, bool* rowHasRenderer) override
    {
        // The out flag is cleared so callers never read a stale value.
        if (rowHasRenderer)
            *rowHasRenderer = false;
        return 0;
    }
    int firstRenderedViewSlot(ClipboardEntry*) override { return -1; }
    bool entryFormatNameMatches(ClipboardEntry*, int, const char*) override { return false; }
    bool rendererNameMatches(ClipboardEntry*, int, int, const char*) override { return false; }
    bool askRenderer(RendererInstance*, int, int*) override { return false; }
    bool askRendererText(RendererInstance*, const char**) override { return false; }
    bool drawRenderer(RendererInstance*, HDC, const RECT*) override { return false; }
};

NoRenderers builtInEngine;
FacetEngine* installedEngine = nullptr;

} // namespace

// Reset goes through the entry's bindings, and a null entry is ignored.
void FacetEngine::invalidateEntryRenderers(ClipboardEntry* entry)
{
    if (entry)
        entry->rendererBindings.resetAll();
}

FacetEngine& facetEngine()
{
    return installedEngine ? *installedEngine : builtInEngine;
}

FacetEngine* setFacetEngine(FacetEngine* engine)
{
    FacetEngine* previous = installedEngine;
    installedEngine = engine;
    return previous;
}
