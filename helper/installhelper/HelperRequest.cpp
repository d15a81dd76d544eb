/*
 * Parses the install helper's command line against a table of switches, each with the exact
 * argument count it needs, and fills the request only when one row matches in full. Arguments are
 * split with CommandLineToArgvW and converted to UTF-8, and the download switch also checks its
 * version and architecture.
 */
#include "installhelper/HelperRequest.h"

#include "base/ScopedHandles.h"
#include "base/Utf8FromWide.h"
#include "installhelper/VcRuntimeDownload.h"

#include <shellapi.h>

#include <cwchar>

namespace {

struct SwitchRow
{
    const wchar_t* name;
    int argumentCount;  // with the program's name
    HelperMode mode;
};

constexpr SwitchRow kSwitches[] = {
    {L"--set-system", 3, HelperMode::SetSystem},
    {L"--remove-system", 2, HelperMode::RemoveSystem},
    {L"--apply-plugins", 3, HelperMode::ApplyPlugins},
    {L"--download-vcredist", 4, HelperMode::DownloadVcRuntime},
};

}

bool parseHelperCommandLine(const wchar_t* commandLine, InstallHelperRequest& request)
{
    // The request is reset first, so every false return leaves it with mode None.
    request = InstallHelperRequest();
    if (commandLine == nullptr)
        return false;
    int count = 0;
    ScopedLocalMemory arguments(CommandLineToArgvW(commandLine, &count));
    if (!arguments || count < 2)
        return false;
    wchar_t** argv = static_cast<wchar_t**>(arguments.get());
    for (const SwitchRow& row : kSwitches) {
        // A switch given with the wrong count is skipped; each name appears only once, so the loop
        // then ends in false.
        if (std::wcscmp(argv[1], row.name) != 0 || count != row.argumentCount)
            continue;
        InstallHelperRequest parsed;
        parsed.mode = row.mode;
        if (count > 2 && !utf8FromWide(argv[2], parsed.first))
            return false;
        if (count > 3 && !utf8FromWide(argv[3], parsed.second))
            return false;
        if (parsed.mode == HelperMode::DownloadVcRuntime &&
            !isValidVcRuntimeRequest(parsed.first.getValue(), parsed.second.getValue()))
            return false;
        request = parsed;
        return true;
    }
    return false;
}
