/*
 * Keeps one process-wide RendererRegistry in a function-local static plus a global lookup hook,
 * and routes settings, saving and the dialog's Apply to it; a rebuild re-asks the providers and
 * only then installs the hook.
 */
#include "cliphost/render/LiveRendererRegistry.h"

namespace {

RendererLookupHook g_lookupHook = nullptr;

} // namespace

RendererRegistry& rendererRegistry()
{
    static RendererRegistry live;
    return live;
}

void rebuildRendererRegistry()
{
    rendererRegistry().rebuildRendererRows(collectProviderRenderers());
    setRendererLookupHook(findRegistryRenderer);
}

void applyRendererSettings(int version, const char* orderText, const char* disabledText)
{
    // The lists go in before the rebuild, so the fresh rows are merged into the loaded order.
    rendererRegistry().setListsFromSettings(version, orderText, disabledText);
    rebuildRendererRegistry();
}

String saveRendererOrder()
{
    return rendererRegistry().orderText();
}

String saveRendererDisabled()
{
    return rendererRegistry().disabledText();
}

void adoptRendererRegistry(const RendererRegistry& registry)
{
    rendererRegistry() = registry;
}

bool findRegistryRenderer(const GUID& guid, int* index, bool* enabled)
{
    return rendererRegistry().findRenderer(guid, index, enabled);
}

RendererLookupHook rendererLookupHook()
{
    return g_lookupHook;
}

void setRendererLookupHook(RendererLookupHook hook)
{
    g_lookupHook = hook;
}
