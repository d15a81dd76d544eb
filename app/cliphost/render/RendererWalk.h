#pragma once

#include "api/service/SvcEnum.h"
#include "base/Guid.h"
#include "base/string/String.h"

struct FormatRenderer;
class Dispatchable;

// Every renderer every provider offers now, in provider registration order
// and then renderer index. Each provider is held with a lock while its
// renderers are handed out and given back before the next one (and when the
// walk ends early). Each renderer met is entered in the provider map.
class RendererWalk
{
public:
    RendererWalk();
    ~RendererWalk();
    RendererWalk(const RendererWalk&) = delete;
    RendererWalk& operator=(const RendererWalk&) = delete;

    // The next renderer; null at the end.
    FormatRenderer* next();

private:
    bool takeNextProvider();
    void releaseProvider();

    SvcEnum m_providers;
    Dispatchable* m_provider = nullptr;
    int m_index = 0;
    int m_count = 0;
};

// Whether some provider still offers the renderer (a full walk).
bool isRendererRegistered(FormatRenderer* renderer);

// The provider map: who returned each renderer met on a walk. Empty texts
// when the renderer was never met or its provider gave none. A renderer
// whose provider gives no identifier is never used for content: every read
// of content for a renderer needs its identifier, as the owner of the read.
String providerIdOf(FormatRenderer* renderer);
String providerNameOf(FormatRenderer* renderer);

// Renderer code 10; the zero GUID unanswered.
GUID queryRendererGuid(FormatRenderer* renderer);
String rendererGuidText(FormatRenderer* renderer);
// The renderer's code 20; "" unanswered.
String rendererDisplayName(FormatRenderer* renderer);
// The one renderer offered under the GUID (renderers without a provider
// identifier count as zero GUIDs); null for none, for several, for the zero
// GUID and the built-in GUIDs.
FormatRenderer* rendererByGuid(const GUID& guid);
// The same for the strict 38-character text form only.
FormatRenderer* rendererByGuidText(const char* text);
// Not built in, and rendererByGuid of its GUID finds the renderer itself.
bool isPlugInRenderer(FormatRenderer* renderer);
