#pragma once

#include "base/string/String.h"

#include <windows.h>

// The about box of one plug-in, with what the plug-in tells of itself.

// The plug-in's answers, UTF-8; empty where it gave none.
struct PluginAboutInfo
{
    String name;
    String version;
    String secondLine;
    String description;
    String licenseText;
    bool beta = false;
};

// Runs the box modally. The "Licenses" link shows only when the plug-in
// gave a licence text.
void showPluginAboutInfo(HWND owner, const PluginAboutInfo& info);
