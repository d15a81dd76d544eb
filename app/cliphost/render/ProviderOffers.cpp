/*
 * Gathers every renderer each 'qb06' provider offers into rows for the registry. Only a Failed
 * call, an exception out of the plug-in, stops reading: an unanswered question leaves its default
 * in place, and judging those values is left to the registry's validation.
 */
#include "cliphost/render/LiveRendererRegistry.h"

#include "api/service/SvcEnum.h"
#include "cliphost/render/PluginCall.h"
#include "cliphost/render/RendererInterfaces.h"

#include <cstdint>

namespace {

using Provider = svc_QuiboClipboardFormatRendererProvider;

// A text answer as a String; an unanswered call or a null text gives "".
PluginAnswer askText(Dispatchable* target, int code, String& text)
{
    const char* answer = nullptr;
    const PluginAnswer outcome = askRendererPlugin(target, code, answer);
    // A null text from an answered call also becomes "".
    text = outcome == PluginAnswer::Answered && answer != nullptr ? answer : "";
    return outcome;
}

// The row one renderer describes; false when it failed while asked.
bool describeRenderer(FormatRenderer* renderer, ProviderRendererRow& row)
{
    // Unanswered questions leave these defaults in the row; kinds 0, for one, is later refused by
    // validOffer.
    GUID guid = INVALID_GUID;
    int role = -1;
    int kinds = 0;
    if (askRendererPlugin(renderer, FormatRenderer::GET_GUID, guid) == PluginAnswer::Failed ||
        askText(renderer, FormatRenderer::GET_DISPLAY_NAME, row.displayName) == PluginAnswer::Failed ||
        askRendererPlugin(renderer, FormatRenderer::GET_ROLE, role) == PluginAnswer::Failed ||
        askRendererPlugin(renderer, FormatRenderer::GET_KINDS, kinds) == PluginAnswer::Failed)
        return false;
    row.guid = guid;
    row.role = role;
    row.kinds = kinds;
    return true;
}

// Appends what one provider offers. A provider that fails while asked
// offers nothing more; one of its renderers that fails offers nothing.
void collectFrom(Dispatchable* provider, std::vector<ProviderRendererRow>& offers)
{
    String providerId;
    String providerName;
    int count = 0;
    // An unanswered count stays 0, so the provider simply offers nothing.
    if (askText(provider, Provider::GET_ID, providerId) == PluginAnswer::Failed ||
        askText(provider, Provider::GET_NAME, providerName) == PluginAnswer::Failed ||
        askRendererPlugin(provider, Provider::GET_RENDERER_COUNT, count) == PluginAnswer::Failed)
        return;
    // The unsigned cast makes a negative count huge, so -1 is refused just like 65.
    if (static_cast<uint32_t>(count) > Provider::kMaxRenderers)
        return;
    for (int i = 0; i < count; ++i) {
        void* object = nullptr;
        // A failed fetch ends this provider, but rows already appended stay.
        if (askRendererPlugin(provider, Provider::GET_RENDERER, object, i) == PluginAnswer::Failed)
            return;
        if (object == nullptr)
            continue;
        ProviderRendererRow row;
        row.providerId = providerId;
        row.providerName = providerName;
        if (describeRenderer(asFormatRenderer(object), row))
            offers.push_back(row);
    }
}

} // namespace

std::vector<ProviderRendererRow> collectProviderRenderers()
{
    std::vector<ProviderRendererRow> offers;
    SvcEnum providers(Provider::kServiceType);
    // Each provider is released once read; the loop ends when getNext gives null.
    while (void* provider = providers.getNext(1)) {
        collectFrom(static_cast<Dispatchable*>(provider), offers);
        providers.release(provider);
    }
    return offers;
}
