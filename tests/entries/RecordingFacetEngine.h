/*
 * Takes the place of the installed facet engine for as long as an object of this class lives.
 * Construction installs it through setFacetEngine, and destruction puts back the engine it
 * replaced, so nested objects have to end in reverse order. Tests set the public fields to shape
 * the answers, and each override reads them at call time, so a field changed mid-test changes the
 * very next answer. The queries the entry model makes are appended to calls in order, and released
 * instances go to released.
 */
#pragma once

#include "entries/facets/FacetEngine.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A facet engine for tests: one renderer instance whose answers the test
// sets, and a record of what the entry model asked.
class RecordingFacetEngine : public FacetEngine
{
public:
    RecordingFacetEngine() : m_previous(setFacetEngine(this)) {}
    ~RecordingFacetEngine() override { setFacetEngine(m_previous); }
    RecordingFacetEngine(const RecordingFacetEngine&) = delete;
    RecordingFacetEngine& operator=(const RecordingFacetEngine&) = delete;

    // What the test sets.
    bool hasRenderer = false;             // for every format name
    bool hasInstance = false;             // main and view format renderer
    std::string rendererIdentity = "{11111111-2222-3333-4444-555555555555}";
    std::string mainFormat = "SVG";
    std::map<int, int> answers;           // message code -> answer; absent: unanswered
    const char* displayText = nullptr;    // message 20; null: unanswered
    COLORREF drawColour = RGB(10, 20, 30);
    int renderedViewSlot = -1;
    std::set<FormatRenderer*> listedRenderers;  // still listed by a provider

    // What the entry model asked.
    std::vector<std::string> calls;
    int computeCount = 0;
    int invalidateCount = 0;
    std::vector<std::pair<FormatRenderer*, RendererInstance*>> released;  // message 90

    // The instance is the address of a private int, used only as a token compared by pointer. The
    // renderer from firstRendererForFormat is the address of another int, so the two tokens never
    // compare equal.
    RendererInstance* instance() { return reinterpret_cast<RendererInstance*>(&m_instanceTag); }

    int computeEntryFacets(ClipboardEntry*) override
    {
        ++computeCount;
        calls.push_back("computeEntryFacets");
        return 1;
    }
    void invalidateEntryRenderers(ClipboardEntry* entry) override
    {
        ++invalidateCount;
        calls.push_back("invalidateEntryRenderers");
        // Records the call first, then still runs the base invalidation, so the entry's renderer
        // state is cleared as it would be without this engine.
        FacetEngine::invalidateEntryRenderers(entry);
    }
    bool isRendererRegistered(FormatRenderer* renderer) override { return listedRenderers.count(renderer) > 0; }
    void releaseInstance(FormatRenderer* renderer, RendererInstance* instance) override
    {
        calls.push_back("release");
        released.emplace_back(renderer, instance);
    }
    FormatRenderer* firstRendererForFormat(const char*) override
    {
        return hasRenderer ? reinterpret_cast<FormatRenderer*>(&m_rendererTag) : nullptr;
    }
    RendererInstance* getMainFormatRenderer(ClipboardEntry*) override { return hasInstance ? instance() : nullptr; }
    RendererInstance* getViewFormatRenderer(ClipboardEntry*) override { return hasInstance ? instance() : nullptr; }
    // Writes both identity strings even when hasInstance is false, so callers must go by the
    // return value.
    bool getCachedRendererIdentity(ClipboardEntry*, String& renderer, String& format) override
    {
        renderer = rendererIdentity.c_str();
        format = mainFormat.c_str();
        return hasInstance;
    }
    int refreshEntryView(ClipboardEntry*, int, bool* rowHasRenderer) override
    {
        if (rowHasRenderer)
            *rowHasRenderer = false;
        return 0;
    }
    int firstRenderedViewSlot(ClipboardEntry*) override { return renderedViewSlot; }
    bool entryFormatNameMatches(ClipboardEntry*, int, const char*) override { return true; }
    bool rendererNameMatches(ClipboardEntry*, int, int, const char*) override { return true; }
    // Every query is recorded, also the ones for a foreign instance or an unanswered code. Those
    // return false and leave *answer untouched.
    bool askRenderer(RendererInstance* asked, int code, int* answer) override
    {
        calls.push_back("ask " + std::to_string(code));
        const auto found = answers.find(code);
        if (asked != instance() || found == answers.end())
            return false;
        *answer = found->second;
        return true;
    }
    bool askRendererText(RendererInstance* asked, const char** text) override
    {
        calls.push_back("ask 20");
        if (asked != instance() || !displayText)
            return false;
        *text = displayText;
        return true;
    }
    // Fills the whole rect with drawColour. With the default RGB(10, 20, 30), a thumbnail drawn
    // through it reads back 0x0A141E in the low 24 bits of a pixel.
    bool drawRenderer(RendererInstance*, HDC dc, const RECT* rect) override
    {
        calls.push_back("draw");
        HBRUSH brush = CreateSolidBrush(drawColour);
        FillRect(dc, rect, brush);
        DeleteObject(brush);
        return true;
    }

private:
    FacetEngine* m_previous;
    int m_instanceTag = 0;
    int m_rendererTag = 0;
};
