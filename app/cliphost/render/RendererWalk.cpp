/*
 * Walks every renderer that every provider service offers, holding one provider at a time and
 * releasing it before taking the next. Each renderer met is recorded in a process-wide map of the
 * provider that last handed it out. Registration checks and GUID lookups each run a fresh full
 * walk. Provider id and name reads consult only the map, so they return empty text until some walk
 * has met the renderer.
 */
#include "cliphost/render/RendererWalk.h"

#include "cliphost/render/PluginCall.h"
#include "cliphost/render/RendererInterfaces.h"
#include "cliphost/render/RendererRegistry.h"

#include <map>

namespace {

using Provider = svc_QuiboClipboardFormatRendererProvider;

struct ProviderNames
{
    String id;
    String name;
};

// Entries are written whenever a walk meets a renderer and never removed:
// a renderer object stays tied to the provider that handed it out last.
std::map<FormatRenderer*, ProviderNames>& providerMap()
{
    static std::map<FormatRenderer*, ProviderNames> map;
    return map;
}

String askProviderText(Dispatchable* provider, int code)
{
    const char* text = nullptr;
    // Gives empty text both when the provider does not answer and when it answers with null.
    return answered(provider, code, text) && text != nullptr ? String(text) : String("");
}

} // namespace

RendererWalk::RendererWalk() : m_providers(Provider::kServiceType) {}

RendererWalk::~RendererWalk()
{
    releaseProvider();
}

void RendererWalk::releaseProvider()
{
    if (m_provider != nullptr)
        m_providers.release(m_provider);
    m_provider = nullptr;
    // Resetting the index and count makes the next provider start at index 0.
    m_index = 0;
    m_count = 0;
}

bool RendererWalk::takeNextProvider()
{
    releaseProvider();
    void* provider = m_providers.getNext(1);
    if (provider == nullptr)
        return false;
    m_provider = static_cast<Dispatchable*>(provider);
    int count = 0;
    // A provider that fails to give its count offers nothing.
    if (askRendererPlugin(m_provider, Provider::GET_RENDERER_COUNT, count) != PluginAnswer::Answered)
        count = 0;
    // A count outside 0 to kMaxRenderers, such as -1 or one past the limit, becomes 0. The
    // provider is then held but offers nothing, and next() moves on to the next provider.
    m_count = count >= 0 && count <= Provider::kMaxRenderers ? count : 0;
    return true;
}

FormatRenderer* RendererWalk::next()
{
    for (;;) {
        while (m_provider != nullptr && m_index < m_count) {
            void* object = nullptr;
            // The index advances before the call, so an index that fails or goes unanswered is
            // never asked again.
            const int index = m_index++;
            const PluginAnswer outcome = askRendererPlugin(m_provider, Provider::GET_RENDERER, object, index);
            // A failed call abandons the rest of this provider's renderers: a count of 0 ends the
            // inner loop and leads to taking the next provider.
            if (outcome == PluginAnswer::Failed) {
                m_count = 0;
                break;
            }
            // An unanswered call or a null object skips only that one index.
            if (outcome != PluginAnswer::Answered || object == nullptr)
                continue;
            FormatRenderer* renderer = asFormatRenderer(object);
            // operator[] inserts an entry on first meeting. The id and name are asked again each
            // time, so the last provider to hand out the renderer wins.
            ProviderNames& names = providerMap()[renderer];
            names.id = askProviderText(m_provider, Provider::GET_ID);
            names.name = askProviderText(m_provider, Provider::GET_NAME);
            return renderer;
        }
        // Reached when the held provider is exhausted, or when none is held yet, as on the first
        // call.
        if (!takeNextProvider())
            return nullptr;
    }
}

bool isRendererRegistered(FormatRenderer* renderer)
{
    if (renderer == nullptr)
        return false;
    RendererWalk walk;
    while (FormatRenderer* offered = walk.next()) {
        if (offered == renderer)
            return true;
    }
    return false;
}

String providerIdOf(FormatRenderer* renderer)
{
    const auto found = providerMap().find(renderer);
    return found != providerMap().end() ? found->second.id : String("");
}

String providerNameOf(FormatRenderer* renderer)
{
    const auto found = providerMap().find(renderer);
    return found != providerMap().end() ? found->second.name : String("");
}

GUID queryRendererGuid(FormatRenderer* renderer)
{
    GUID guid = INVALID_GUID;
    if (!answered(renderer, FormatRenderer::GET_GUID, guid))
        return INVALID_GUID;
    return guid;
}

String rendererGuidText(FormatRenderer* renderer)
{
    return StringFromGuid(queryRendererGuid(renderer));
}

String rendererDisplayName(FormatRenderer* renderer)
{
    const char* name = nullptr;
    return answered(renderer, FormatRenderer::GET_DISPLAY_NAME, name) && name != nullptr ? String(name)
                                                                                         : String("");
}

FormatRenderer* rendererByGuid(const GUID& guid)
{
    if (guidIsNull(guid) || isBuiltInRendererGuid(guid))
        return nullptr;
    FormatRenderer* found = nullptr;
    int matches = 0;
    RendererWalk walk;
    while (FormatRenderer* renderer = walk.next()) {
        // A renderer whose provider gave no id counts as the zero GUID, which never matches
        // because the zero GUID was rejected above.
        const GUID offered = providerIdOf(renderer).isEmpty() ? INVALID_GUID : queryRendererGuid(renderer);
        if (offered == guid) {
            found = renderer;
            ++matches;
        }
    }
    // Two renderers claiming one GUID make the lookup ambiguous, so the result is null.
    return matches == 1 ? found : nullptr;
}

FormatRenderer* rendererByGuidText(const char* text)
{
    GUID guid = INVALID_GUID;
    return parseStrictGuidText(text, &guid) ? rendererByGuid(guid) : nullptr;
}

bool isPlugInRenderer(FormatRenderer* renderer)
{
    if (renderer == nullptr)
        return false;
    const GUID guid = queryRendererGuid(renderer);
    // A renderer whose GUID another offered renderer shares fails here, because rendererByGuid
    // returns null for duplicates.
    return !isBuiltInRendererGuid(guid) && rendererByGuid(guid) == renderer;
}
