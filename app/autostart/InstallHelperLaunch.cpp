/*
 * Starts the install helper beside the program file through the elevation prompt and waits for its
 * exit code. runInstallHelperSwitch and runInstallHelperApplyPlugins turn UTF-8 switches and
 * arguments into a UTF-16 parameter line. launchInstallHelper finds the helper, converts that line
 * back to UTF-8 for the starter and blocks until the process ends. The start goes through a seam
 * whose default is the shell starter, and setInstallHelperStarter can replace it.
 */
#include "autostart/InstallHelperLaunch.h"

#include "autostart/AutostartProgramFile.h"
#include "autostart/CommandLineQuoting.h"
#include "base/InstalledSeam.h"
#include "base/PathText.h"
#include "base/ScopedHandles.h"
#include "base/ShellFunctions.h"
#include "base/Utf8Conversions.h"
#include "base/string/EncodedStr.h"
#include "base/string/TextConverter.h"

#include <string>

namespace {

class ShellInstallHelperStarter : public InstallHelperStarter
{
public:
    bool start(HWND owner, const char* verb, const char* file, const char* parameters, const char* folder, int show,
               HANDLE* process) override
    {
        return shellExecuteWithProcess(owner, verb, file, parameters, folder, show, process);
    }
};

// The default starter, which the seam falls back to when none is installed.
ShellInstallHelperStarter g_shellStarter;
InstalledSeam<InstallHelperStarter> g_starterSeam(g_shellStarter);

// Stores the reason where the caller asked for it and returns InstallHelperNotStarted, so each
// early exit reports both.
int notStarted(DWORD reason, DWORD* error)
{
    if (error != nullptr)
        *error = reason;
    return InstallHelperNotStarted;
}

// The UTF-16 form of a UTF-8 text; false when the converter fails, which an
// empty result of a non-empty text also means.
bool wideFromUtf8(const char* text, std::wstring& out)
{
    out.clear();
    if (text == nullptr || *text == '\0')
        return true;
    EncodedStr wide(static_cast<const wchar_t*>(nullptr));
    if (wide.convertFromUTF8(kEncodingUtf16, String(text)) <= 0 || wide.isEmpty())
        return false;
    out = wide.wideOrDefault(L"");
    return true;
}

// The switch, then a blank and the quoted argument when there is one.
bool helperParameters(const char* helperSwitch, const char* argument, std::wstring& out)
{
    // The switch goes through unquoted: "--set-system" with the argument C:\A B\q.exe gives
    // --set-system "C:\A B\q.exe".
    if (!wideFromUtf8(helperSwitch, out))
        return false;
    if (argument == nullptr)
        return true;
    std::wstring wideArgument;
    if (!wideFromUtf8(argument, wideArgument))
        return false;
    out += L' ';
    out += quoteCommandLineArgument(wideArgument.c_str());
    return true;
}

}

int launchInstallHelper(const wchar_t* parameters, DWORD* error)
{
    if (error != nullptr)
        *error = 0;
    String programFile;
    if (!autostartProgramFile(programFile))
        return notStarted(ERROR_FILE_NOT_FOUND, error);
    const String folder = parentPath(programFile.getValue(), true);
    // A path without a folder or without a file name gives ERROR_BAD_PATHNAME rather than a helper
    // path built from nothing.
    if (folder.isEmpty() || *getFilenamePart(programFile.getValue()) == '\0')
        return notStarted(ERROR_BAD_PATHNAME, error);
    const String helper = joinPath(folder.getValue(), kInstallHelperFileName);

    String utf8Parameters;
    // The parameters are built wide so that quoting works on UTF-16 text, then turned into UTF-8
    // because the starter takes UTF-8.
    if (parameters != nullptr && !wideToUtf8(parameters, utf8Parameters))
        return notStarted(ERROR_NO_UNICODE_TRANSLATION, error);

    // "runas" brings up the elevation prompt; no owner and no window, since
    // the helper shows nothing but its own failure notices.
    ScopedHandle process;
    if (!g_starterSeam.get().start(nullptr, "runas", helper.getValue(),
                                   parameters != nullptr ? utf8Parameters.getValueSafe() : nullptr, nullptr, SW_HIDE,
                                   process.receive()))
        return notStarted(GetLastError(), error);

    // Blocks the calling thread until the helper exits, however long that takes.
    WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 0;
    // An exit code that cannot be read is reported as a bad request, never as success.
    if (!GetExitCodeProcess(process.get(), &exitCode))
        return InstallHelperBadRequest;
    return static_cast<int>(exitCode);
}

bool runInstallHelperSwitch(const char* helperSwitch, const char* argument, InstallHelperRun* run)
{
    InstallHelperRun outcome;
    std::wstring parameters;
    // A conversion failure leaves exitCode at InstallHelperNotStarted, so nothing starts and the
    // result is false.
    if (!helperParameters(helperSwitch, argument, parameters))
        outcome.error = ERROR_NO_UNICODE_TRANSLATION;
    else
        outcome.exitCode = launchInstallHelper(parameters.c_str(), &outcome.error);
    if (run != nullptr)
        *run = outcome;
    return outcome.exitCode == InstallHelperDone;
}

int runInstallHelperApplyPlugins(const char* stagingFolder, DWORD* error)
{
    if (error != nullptr)
        *error = 0;
    std::wstring parameters;
    if (stagingFolder == nullptr || *stagingFolder == '\0'
        || !helperParameters("--apply-plugins", stagingFolder, parameters))
        return InstallHelperBadRequest;
    return launchInstallHelper(parameters.c_str(), error);
}

InstallHelperStarter* setInstallHelperStarter(InstallHelperStarter* starter)
{
    return g_starterSeam.install(starter);
}
