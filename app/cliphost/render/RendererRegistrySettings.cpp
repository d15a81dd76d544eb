/*
 * Forwards each of the three settings-owner calls, unchanged, to the global function of the same
 * name that the live renderer registry declares.
 */
#include "cliphost/render/RendererRegistrySettings.h"

#include "cliphost/render/LiveRendererRegistry.h"

void RendererRegistrySettings::applyRendererSettings(int version, const char* orderText, const char* disabledText)
{
    ::applyRendererSettings(version, orderText, disabledText);
}

String RendererRegistrySettings::saveRendererOrder()
{
    return ::saveRendererOrder();
}

String RendererRegistrySettings::saveRendererDisabled()
{
    return ::saveRendererDisabled();
}
