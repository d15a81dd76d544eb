#pragma once

#include "base/string/String.h"

// Owners of settings that ride along in the main section's load and save, and
// of state the load hands on, whose subsystems are not part of the program
// yet: the loaded plug-ins' former names and the plug-in management (the
// update settings have their owner in updates/UpdateSettings.h). Each does
// the least that keeps the user's settings intact: where nothing holds a
// value, nothing is read or written, and what is in the settings file stays
// there.

// The module of the loaded plug-in that declares formerName as one of its
// former module names; null when none does.
const char* loadedPluginPath(const char* formerName);

// The catalog's placement and the welcome flow's migration state ride along
// too; their owners are catalog/PluginBrowserSettings.h and
// welcome/WelcomeFlow.h.
#include "clipui/catalog/PluginBrowserSettings.h"
#include "clipui/welcome/WelcomeFlow.h"
