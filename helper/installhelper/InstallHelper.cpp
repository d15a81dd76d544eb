/*
 * Runs the install helper once. It starts the framework services under the helper's GUID, parses
 * the command line into one request and dispatches it to the autostart, plug-in or
 * runtime-download step. It then stops the framework and returns that step's exit code. Parsing
 * happens only after a successful start, and stopFrameworkApis runs on every path after that
 * start.
 */
#include "installhelper/InstallHelper.h"

#include "api/service/FrameworkStart.h"
#include "base/WideText.h"
#include "installhelper/HelperExitCodes.h"
#include "installhelper/HelperRequest.h"
#include "installhelper/MachineAutostart.h"
#include "installhelper/QueuedPluginChanges.h"
#include "installhelper/VcRuntimeDownload.h"

namespace {

// Maps each mode to its action and each action's result to an exit code; HelperMode::None, and any
// mode the switch does not name, falls through to HelperBadRequest.
int runRequest(const InstallHelperRequest& request)
{
    switch (request.mode) {
    case HelperMode::SetSystem:
        return setSystemAutostart(request.first.getValue());
    case HelperMode::RemoveSystem:
        return removeSystemAutostart();
    case HelperMode::ApplyPlugins: {
        PluginChangeError error;
        const int result = applyQueuedPluginChanges(request.first.getValue(), error);
        // The box appears only when the run did not end in HelperDone and a cause was recorded.
        if (result != HelperDone && error.isRecorded())
            showPluginChangeFailure(error);
        return result;
    }
    case HelperMode::DownloadVcRuntime:
        // downloadVcRuntime reports only success or failure, so it maps to HelperDone or
        // HelperFailed.
        return downloadVcRuntime(request.first.getValue(), request.second.getValue()) ? HelperDone : HelperFailed;
    case HelperMode::None:
        break;
    }
    return HelperBadRequest;
}

}

int runInstallHelper(HINSTANCE instance, const wchar_t* commandLine)
{
    // The framework keeps its command line before the string converter
    // exists, so it is converted without the converter.
    if (startFrameworkApis(instance, kInstallHelperApplicationGuid,
                           WideText::fromWide(commandLine).utf8().getValue()) != 1)
        return HelperFailed;
    InstallHelperRequest request;
    // A command line that does not parse never reaches runRequest and yields HelperBadRequest, but
    // the framework is still stopped.
    const int exitCode = parseHelperCommandLine(commandLine, request) ? runRequest(request) : HelperBadRequest;
    stopFrameworkApis();
    return exitCode;
}
