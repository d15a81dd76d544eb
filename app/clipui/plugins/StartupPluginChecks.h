#pragma once

#include "base/string/String.h"

#include <string>
#include <vector>

// What start-up keeps about plug-ins that should not run or should go: the
// ones the load filter refused (for the update check, the catalog and the
// notices), the ones another plug-in replaces under a new name (stopped for
// the session) and the files that should be removed (offered in the
// outdated-plug-ins notice). UI thread only; kept for the run.

struct RejectedPlugin
{
    String fileName;
    int sdkVersion = 0;
    int needsNewerHost = 0;
};

// Records a plug-in the load filter refused for its versions (verdict 2:
// it needs a newer program) and logs why.
void addRejectedPlugin(const char* path, int sdkVersion, const char* minimumHost, int verdict);
int rejectedPluginCount();
// Null outside 0..count-1.
const RejectedPlugin* rejectedPluginAt(int index);

// Where the plug-ins' data folders are: the plug-in host installs it once it
// exists; without it a renamed plug-in's data folder is not moved.
using PluginDataRootSource = std::string (*)();
void setPluginDataRootSource(PluginDataRootSource source);

// A plug-in declaring former names takes over the settings (and the data
// folder) of the first of them that has settings, unless it has its own.
void adoptFormerNameSettings(const char* pluginName, const char* moduleName, const std::vector<String>& formerNames,
                             const char* settingsFile);
// After every plug-in loaded: each one another claims as its former name is
// stopped and noted as outdated.
void disableReplacedPlugins();
// The update plug-in of older versions, when its file is in the folder.
void noteRetiredUpdatePlugin(const char* folder);
// Lists path (once, unless its removal is queued already) with its text.
void noteOutdatedPlugin(const char* path, const char* text);
int outdatedPluginCount();
const char* outdatedPluginText();
// The outdated-plug-ins notice's "Remove": queues every listed file for
// removal and offers to restart for those queued; a file that could not be
// queued stays listed, and the user is told. 0 when its question was open
// already.
int removeOutdatedPlugins();
// The module of the loaded plug-in claiming formerName, else null.
const char* moduleClaimingFormerName(const char* formerName);

// Forgets the rejected and outdated plug-ins, for a test that starts over.
void forgetStartupPluginChecks();
