// The facet-menu providers of the test plug-in "menu_lab.koc" (see
// cliphost/facetmenu/FacetMenuLabCodes.h): three providers that answer as the
// tests configure them and record what the host asked, and the service that
// configures them. Their factories join the plug-in's component list. Every
// call into the host's facet contexts and menu handlers is a dispatch.

#include "cliphost/facetmenu/FacetMenuLabCodes.h"
#include "fixtures/PluginServiceFactory.h"

#include <cstdio>
#include <cstring>

namespace {

// 'qb07' and 'qfml' with the common suffix of four-character codes.
constexpr GUID kFacetProviderType = {0x71623037, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};
// The lab's control type has the same suffix as kFacetProviderType, with kFacetMenuLabServiceType
// in front.
constexpr GUID kFacetLabType = {kFacetMenuLabServiceType, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};

// Codes of the host's objects as a plug-in calls them.
constexpr int kFacetContextGetContent = 30;
constexpr int kFacetContextGetOrigin = 40;
constexpr int kFacetContentGetText = 50;
// The host's menu handler takes code 30 with three parameters: flags, id and text.
constexpr int kFacetHandlerAppendItem = 30;

// One configuration and one record per provider, indexed by the provider's m_index. The control
// service resets, sets and reads them.
FacetMenuLabProvider g_facetConfig[kFacetMenuLabProviders];
FacetMenuLabStats g_facetStats[kFacetMenuLabProviders];

template <class T>
T callFacetHost(Dispatchable* object, int code, T fallback)
{
    // Asks a host object for one value by code. A null object, or a call that returns 0, gives the
    // fallback even if the call wrote into the answer.
    T answer = fallback;
    if (object == nullptr || object->dispatch(code, &answer, nullptr, 0) == 0)
        return fallback;
    return answer;
}

// Each instance reads its configuration and writes its statistics through m_index. The three
// globals below share this code and differ only in that index.
class LabFacetProvider : public Dispatchable
{
public:
    explicit LabFacetProvider(int index) : m_index(index) {}
    virtual ~LabFacetProvider() = default;

    int dispatch(int code, void* result, void** params, int count) override
    {
        const FacetMenuLabProvider& config = g_facetConfig[m_index];
        FacetMenuLabStats& stats = g_facetStats[m_index];
        switch (code) {
        // Code 10 records the asking context and its origin, which is -1 when the context does not
        // answer. It also reads the content's text when configured. kFacetMenuLabUnanswered
        // returns 0 and leaves the result alone.
        case 10: {
            if (!dispatchHasParams(params, count, 1))
                return 0;
            Dispatchable* context = dispatchParam<Dispatchable*>(params, 0);
            ++stats.wantsAsked;
            stats.lastContext = context;
            stats.contextOrigin = callFacetHost(context, kFacetContextGetOrigin, -1);
            if (config.readsContent) {
                // If no content comes back, callFacetHost gets null and returns null text, stored
                // as an empty string.
                Dispatchable* content = static_cast<Dispatchable*>(callFacetHost<void*>(context, kFacetContextGetContent, nullptr));
                stats.contentRead = content != nullptr;
                const char* text = static_cast<const char*>(callFacetHost<void*>(content, kFacetContentGetText, nullptr));
                std::snprintf(stats.contentText, sizeof(stats.contentText), "%s", text != nullptr ? text : "");
            }
            if (config.wants == kFacetMenuLabUnanswered)
                return 0;
            dispatchResult(result, config.wants);
            return 1;
        }
        // Code 20 appends the configured items to the given handler. At most kFacetMenuLabItems
        // are appended, even if itemCount is larger.
        case 20: {
            if (!dispatchHasParams(params, count, 2))
                return 0;
            Dispatchable* handler = dispatchParam<Dispatchable*>(params, 0);
            ++stats.itemsAsked;
            stats.lastHandler = handler;
            stats.lastContext = dispatchParam<Dispatchable*>(params, 1);
            for (int i = 0; i < config.itemCount && i < kFacetMenuLabItems; ++i) {
                int flags = 0;
                int id = config.itemIds[i];
                const char* text = config.itemTexts[i];
                // The handler receives the addresses of these locals, not their values.
                void* args[] = {&flags, &id, &text};
                handler->dispatch(kFacetHandlerAppendItem, nullptr, args, 3);
            }
            return 1;
        }
        // Code 30 records a choice: the chosen id and the context it came with.
        case 30:
            if (!dispatchHasParams(params, count, 2))
                return 0;
            ++stats.chosen;
            stats.lastChosenId = dispatchParam<int>(params, 0);
            stats.lastContext = dispatchParam<Dispatchable*>(params, 1);
            return 1;
        // Code 40 answers only when configured, and may answer a null name.
        case 40:
            if (!config.answersName)
                return 0;
            dispatchResult(result, config.nullName ? static_cast<const char*>(nullptr)
                                                   : static_cast<const char*>(config.name));
            return 1;
        case 50:
            // Code 50 answers the configured kind unless it is kFacetMenuLabUnanswered.
            if (config.kind == kFacetMenuLabUnanswered)
                return 0;
            dispatchResult(result, config.kind);
            return 1;
        default:
            return 0;
        }
    }

private:
    int m_index;
};

LabFacetProvider g_facetProvider0(0);
LabFacetProvider g_facetProvider1(1);
LabFacetProvider g_facetProvider2(2);

class FacetMenuLabControl : public Dispatchable
{
public:
    virtual ~FacetMenuLabControl() = default;

    int dispatch(int code, void*, void** params, int count) override
    {
        switch (code) {
        case FACET_MENU_LAB_RESET:
            // Each provider returns to its default configuration and empty statistics.
            for (int i = 0; i < kFacetMenuLabProviders; ++i) {
                g_facetConfig[i] = FacetMenuLabProvider();
                g_facetStats[i] = FacetMenuLabStats();
            }
            return 1;
        case FACET_MENU_LAB_SET_PROVIDER: {
            // Fewer than two parameters, or an index outside the providers, returns 0 without
            // writing anything.
            const int index = dispatchHasParams(params, count, 2) ? dispatchParam<int>(params, 0) : -1;
            if (index < 0 || index >= kFacetMenuLabProviders)
                return 0;
            // The caller's configuration is copied into the provider's slot.
            g_facetConfig[index] = *dispatchParam<const FacetMenuLabProvider*>(params, 1);
            return 1;
        }
        case FACET_MENU_LAB_STATS: {
            const int index = dispatchHasParams(params, count, 2) ? dispatchParam<int>(params, 0) : -1;
            if (index < 0 || index >= kFacetMenuLabProviders)
                return 0;
            *dispatchParam<FacetMenuLabStats*>(params, 1) = g_facetStats[index];
            return 1;
        }
        default:
            return 0;
        }
    }
};

FacetMenuLabControl g_facetControl;

} // namespace

namespace facetmenulab {

// The control service registers under its own type; the three providers share the one type
// kFacetProviderType.
PluginServiceFactory controlFactory(kFacetLabType, "Facet Menu Lab", &g_facetControl);
PluginServiceFactory providerFactory0(kFacetProviderType, "Facet Menu Lab Provider 0", &g_facetProvider0);
PluginServiceFactory providerFactory1(kFacetProviderType, "Facet Menu Lab Provider 1", &g_facetProvider1);
PluginServiceFactory providerFactory2(kFacetProviderType, "Facet Menu Lab Provider 2", &g_facetProvider2);

} // namespace facetmenulab
