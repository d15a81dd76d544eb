/*
 * Collects the about texts from the component service. The name comes from its component's
 * display-name dispatch call, with a null default. A null service gives a default-constructed
 * info, which showPluginAboutDialog displays as it is.
 */
#include "cliphost/PluginAboutDialog.h"

#include "cliphost/svc_QuiboComponent.h"

PluginAboutInfo pluginAboutInfo(svc_QuiboComponent* service)
{
    PluginAboutInfo info;
    if (service == nullptr)
        return info;
    koComponent* component = service->component();
    info.name = dispatchCall(component, koComponent::DISPLAY_NAME, static_cast<const char*>(nullptr));
    info.version = service->versionText();
    info.secondLine = service->secondLine();
    info.description = service->description();
    info.licenseText = service->licenseText();
    info.beta = service->isBeta() != 0;
    return info;
}

void showPluginAboutDialog(HWND owner, svc_QuiboComponent* service)
{
    const PluginAboutInfo info = pluginAboutInfo(service);
    showPluginAboutInfo(owner, info);
}
