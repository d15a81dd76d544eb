#pragma once

#include "base/string/String.h"

// The one action a run of the install helper takes, from its command line.
// Switches are compared exactly (letter case counts) and the number of
// arguments, the program's name included, must match the switch.

enum class HelperMode : int
{
    None = 0,
    SetSystem = 1,         // "--set-system" program-path
    RemoveSystem = 2,      // "--remove-system"
    ApplyPlugins = 3,      // "--apply-plugins" staging-folder
    DownloadVcRuntime = 4, // "--download-vcredist" version architecture
};

struct InstallHelperRequest
{
    HelperMode mode = HelperMode::None;
    String first;
    String second;
};

// Splits commandLine (the whole process command line, program name first)
// as the system's parser does and fills request; false for null, a failed
// split, an argument that is no valid UTF-16, or anything that matches no
// switch. "--download-vcredist" also needs a valid version and
// architecture (isValidVcRuntimeRequest). An empty "--set-system" path
// parses: it is refused by the action.
bool parseHelperCommandLine(const wchar_t* commandLine, InstallHelperRequest& request);
