#pragma once

#include "clipui/about/PluginAboutBox.h"

#include <windows.h>

class svc_QuiboComponent;

// What the plug-in that publishes this component service tells of itself:
// its component's display name, version, second line, descriptive text,
// licence text and beta flag.
PluginAboutInfo pluginAboutInfo(svc_QuiboComponent* service);

// The about box of the plug-in that publishes this component service, with
// the answers it gives (an unanswered question leaves its text empty).
void showPluginAboutDialog(HWND owner, svc_QuiboComponent* service);
