#pragma once

#include "base/string/String.h"

#include <windows.h>

class ClipboardEntry;
// Objects of the facet engine that the entry model only hands back to it.
struct FormatRenderer;
struct RendererInstance;

// What the entry model asks of the facet engine and its format renderers.
// The plug-in host's engine is installed at start-up; until then, and in
// programs and tests without the host, the built-in one knows no renderer
// and no facet views. Tests install a recording one.
class FacetEngine
{
public:
    virtual ~FacetEngine() = default;

    // Rebuilds the entry's facet view rows after its content or facets changed.
    virtual int computeEntryFacets(ClipboardEntry* entry) = 0;
    // Releases the entry's renderer bindings (content, then row) through the
    // entry; a null entry is ignored.
    virtual void invalidateEntryRenderers(ClipboardEntry* entry);
    // Whether some renderer provider still lists the renderer: only then may
    // an instance go back to it. The built-in engine lists none.
    virtual bool isRendererRegistered(FormatRenderer*) { return false; }
    // Renderer message 90 (kRendererReleaseInstance): the renderer releases
    // an instance it created.
    virtual void releaseInstance(FormatRenderer*, RendererInstance*) {}
    // The first registered renderer that accepts the format name, or null.
    virtual FormatRenderer* firstRendererForFormat(const char* formatName) = 0;
    // The entry's renderer instance for its main format, or for its current
    // view format; null when there is none.
    virtual RendererInstance* getMainFormatRenderer(ClipboardEntry* entry) = 0;
    virtual RendererInstance* getViewFormatRenderer(ClipboardEntry* entry) = 0;
    // The identity of the entry's cached renderer and its main format name;
    // false when the renderer is gone or no longer accepts the format.
    virtual bool getCachedRendererIdentity(ClipboardEntry* entry, String& renderer, String& mainFormat) = 0;
    // Non-zero when the entry's chosen view row was resolved; rowHasRenderer
    // tells whether a renderer shows that row.
    virtual int refreshEntryView(ClipboardEntry* entry, int mode, bool* rowHasRenderer) = 0;
    // The facet slot of the first view row that has a renderer, or -1.
    virtual int firstRenderedViewSlot(ClipboardEntry* entry) = 0;
    virtual bool entryFormatNameMatches(ClipboardEntry* entry, int slot, const char* name) = 0;
    // A text entry loaded with a complete renderer row: finds that row's
    // renderer again and sets the row's label from it; false when no
    // renderer shows the row (the loader then drops the row). An engine
    // without renderers has none to find.
    virtual bool restoreSavedRendererView(ClipboardEntry*) { return false; }
    virtual bool rendererNameMatches(ClipboardEntry* entry, int sourceKind, int sourceIndex, const char* name) = 0;

    // Renderer instance messages (10 capabilities, 30 width, 40 height,
    // 60 view kind, 70 background mode; 20 display text; 50 draw). False when
    // the instance leaves the message unanswered.
    virtual bool askRenderer(RendererInstance* instance, int code, int* answer) = 0;
    virtual bool askRendererText(RendererInstance* instance, const char** text) = 0;
    virtual bool drawRenderer(RendererInstance* instance, HDC dc, const RECT* rect) = 0;
    // Draws an instance's view into a menu row: over a checkerboard scaled
    // by dpi unless it keeps its own alpha, in the dark or light variant.
    virtual void drawRendererInstance(HDC, RendererInstance*, const RECT&, int /*dpi*/, bool /*dark*/) {}
};

// Format renderer message: release an instance it created.
inline constexpr int kRendererReleaseInstance = 90;

// Renderer capability flags (message 10).
inline constexpr int kRendererHasText = 1;
inline constexpr int kRendererCanDraw = 2;
inline constexpr int kRendererAlphaQuery = 4;

FacetEngine& facetEngine();
// Installs the engine every later call reaches; null puts the built-in one
// back. Returns the engine installed before (null for the built-in one).
FacetEngine* setFacetEngine(FacetEngine* engine);
