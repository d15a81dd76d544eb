/*
 * Collects the plug-in problems found at start-up and acts on them. addRejectedPlugin, called by
 * the load filter, records and logs each refused plug-in for the incompatible-plugins notice.
 * noteOutdatedPlugin builds the outdated list and its combined message; disableReplacedPlugins,
 * which stops plug-ins that another one claims as a former name, feeds it, and so does
 * noteRetiredUpdatePlugin. removeOutdatedPlugins, run from the notice, queues the listed files for
 * removal and offers a restart. adoptFormerNameSettings moves a renamed plug-in's data folder and
 * settings, using the root supplied through setPluginDataRootSource.
 */
#include "clipui/plugins/StartupPluginChecks.h"

#include "api/service/KocLoader.h"
#include "base/ConsoleLog.h"
#include "base/VersionCompare.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/PluginChanges.h"
#include "clipui/ProgramObjects.h"
#include "clipui/RestartApplication.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "update/AsciiText.h"
#include "update/StagingFiles.h"

#include <windows.h>

namespace {

constexpr char kRetiredUpdatePluginFile[] = "refrell.koc";
// The messages are joined with a blank line between them.
constexpr char kOutdatedSeparator[] = "\r\n\r\n";

std::vector<RejectedPlugin> g_rejected;
// Each outdated file with its message; the notice shows the messages in
// this order.
struct OutdatedPlugin
{
    String path;
    String text;
};
std::vector<OutdatedPlugin> g_outdated;
String g_outdatedText;
// While this is null, adoptFormerNameSettings skips the data folder and renames only the settings.
PluginDataRootSource g_dataRoot = nullptr;
// Set while removeOutdatedPlugins has its message boxes open, so a repeat call does not run the
// removal again.
bool g_removalQuestionOpen = false;

void logPluginError(const String& text, int level)
{
    consoleLog(text.getValue(), level, kPluginLogCategory);
}

}

void addRejectedPlugin(const char* path, int sdkVersion, const char* minimumHost, int verdict)
{
    RejectedPlugin record;
    record.fileName = fileNamePart(path);
    record.sdkVersion = sdkVersion;
    // Any verdict other than PluginNeedsNewerHost is recorded as needing a plug-in update.
    record.needsNewerHost = verdict == PluginNeedsNewerHost ? 1 : 0;
    g_rejected.push_back(record);

    const char* fileName = record.fileName.getValueSafe();
    if (verdict == PluginNeedsNewerHost && sdkVersion < 1 && minimumHost != nullptr && *minimumHost != '\0' &&
        compareVersions(kHostVersionText, minimumHost) < 0) {
        logPluginError(StringPrintf("Plugin %s requires Quibo %s or newer -- disabled; running %s", fileName,
                                    minimumHost, kHostVersionText),
                       CONSOLE_ERROR);
        return;
    }
    logPluginError(StringPrintf("Plugin %s built against SDK %d -- disabled (%s); host SDK %d, floor %d", fileName,
                                sdkVersion,
                                verdict == PluginNeedsNewerHost ? "needs a newer Quibo" : "needs a plugin update",
                                kHighestPluginSdk, kLowestPluginSdk),
                   CONSOLE_ERROR);
}

int rejectedPluginCount()
{
    return static_cast<int>(g_rejected.size());
}

const RejectedPlugin* rejectedPluginAt(int index)
{
    // An index outside the list gives null.
    if (index < 0 || index >= rejectedPluginCount())
        return nullptr;
    return &g_rejected[static_cast<size_t>(index)];
}

void setPluginDataRootSource(PluginDataRootSource source)
{
    g_dataRoot = source;
}

void adoptFormerNameSettings(const char* pluginName, const char* moduleName, const std::vector<String>& formerNames,
                             const char* settingsFile)
{
    // A plug-in that already has settings under its current name adopts nothing, so a finished
    // rename is not repeated on later starts.
    if (formerNames.empty() || pluginHasSettings(settingsFile, moduleName))
        return;
    const String* former = nullptr;
    // Only the first former name, in declared order, that has settings is adopted.
    for (const String& name : formerNames) {
        if (pluginHasSettings(settingsFile, name.getValue())) {
            former = &name;
            break;
        }
    }
    if (former == nullptr)
        return;

    if (g_dataRoot != nullptr) {
        const std::string root = g_dataRoot();
        // The data folder is moved before the settings. If the move fails, the settings stay under
        // the former name, so on the next start the same former name is found and the adoption
        // runs again.
        if (moveFormerDataFolder(root.c_str(), former->getValue(), moduleName) == 0) {
            logPluginError(StringPrintf("Plugin %s: could not move data directory from former name %s -- retrying "
                                        "next start",
                                        pluginName, former->getValue()),
                           CONSOLE_WARNING);
            return;
        }
    }
    // SettingsRenameNothing is not logged.
    const int renamed = renamePluginSettings(settingsFile, former->getValue(), moduleName);
    if (renamed == SettingsRenameDone)
        logPluginError(StringPrintf("Plugin %s adopted its settings from former name %s", pluginName,
                                    former->getValue()),
                       CONSOLE_INFO);
    else if (renamed == SettingsRenameFailed)
        logPluginError(StringPrintf("Plugin %s: could not adopt settings from former name %s -- retrying next start",
                                    pluginName, former->getValue()),
                       CONSOLE_WARNING);
}

void disableReplacedPlugins()
{
    const std::vector<String>& modules = loadedModuleNames();
    const std::vector<FormerNameClaim>& claims = formerNameClaims();
    // Nothing can be replaced without a loader, at least one claim and at least one module.
    if (g_componentLoader == nullptr || claims.empty() || modules.empty())
        return;
    std::vector<bool> replaced;
    std::vector<FormerNameClaim> conflicts;
    // The returned count is not needed; the replaced flags drive the loop below.
    findReplacedModules(modules, claims, replaced, &conflicts);
    for (const FormerNameClaim& conflict : conflicts) {
        logPluginError(StringPrintf("Plugins %s and %s declare each other as former names -- both claims ignored",
                                    modules[static_cast<size_t>(conflict.module)].getValue(),
                                    conflict.name.getValue()),
                       CONSOLE_WARNING);
    }
    for (size_t i = 0; i < modules.size(); ++i) {
        if (!replaced[i])
            continue;
        // A replaced module's file is found by its name plus ".koc", compared with each
        // container's file name ignoring case. Only the first match is stopped.
        const String fileName = StringFromPieces(modules[i].getValue(), ".koc");
        for (koContainer* container : g_componentLoader->containers()) {
            if (!asciiEqualNoCase(fileNamePart(container->libraryPath()).getValueSafe(), fileName.getValue()))
                continue;
            // The container is stopped for this session only; the file stays in the outdated list
            // until the user removes it.
            container->stop();
            noteOutdatedPlugin(container->libraryPath(),
                               StringPrintf("%s was replaced under a new name. The old copy is disabled and should be "
                                            "removed.",
                                            fileName.getValue())
                                   .getValue());
            logPluginError(StringPrintf("Plugin %s was replaced under a new name -- disabled for this session",
                                        fileName.getValue()),
                           CONSOLE_WARNING);
            break;
        }
    }
}

void noteRetiredUpdatePlugin(const char* folder)
{
    String path(folder);
    // A separator is added only when the folder lacks one; an empty folder gives the bare file
    // name.
    if (!path.isEmpty() && path.lastChar() != '\\' && path.lastChar() != '/')
        path.cat("\\");
    path.cat(kRetiredUpdatePluginFile);
    if (pathExists(path.getValue()))
        noteOutdatedPlugin(path.getValue(),
                           "Quibo now handles updates itself, so Refrell.koc is disabled and should be removed.");
}

void noteOutdatedPlugin(const char* path, const char* text)
{
    // Files already queued for removal, and paths already listed (ignoring case), are skipped, so
    // each file and its message appear only once.
    if (path == nullptr || *path == '\0' || isPluginRemovalQueued(path))
        return;
    for (const OutdatedPlugin& listed : g_outdated) {
        if (listed.path.equalsNoCase(path))
            return;
    }
    g_outdated.push_back({String(path), String(safeCStr(text))});
    // The separator goes only between messages, never before the first.
    if (!g_outdatedText.isEmpty())
        g_outdatedText.cat(kOutdatedSeparator);
    g_outdatedText.cat(safeCStr(text));
}

int outdatedPluginCount()
{
    return static_cast<int>(g_outdated.size());
}

const char* outdatedPluginText()
{
    return g_outdatedText.getValueSafe();
}

int removeOutdatedPlugins()
{
    // A repeat call while the question is open brings the open dialog forward and returns 0.
    if (g_removalQuestionOpen) {
        if (g_hwnd != nullptr)
            SetForegroundWindow(GetLastActivePopup(g_hwnd));
        return 0;
    }
    // Only a file that reached the removal list goes at the restart; the
    // others stay listed, in their order, with their messages, for another
    // try. They are moved up in place: this runs in the notice's window
    // procedure, where a failed allocation must not throw.
    size_t queued = 0;
    size_t kept = 0;
    g_outdatedText.purge();
    // With A, B and C listed and only B failing to queue, A and C are queued and B moves to index
    // 0. kept ends at 1 and the text holds only B's message.
    for (size_t i = 0; i < g_outdated.size(); ++i) {
        if (queuePluginRemoval(g_outdated[i].path.getValue())) {
            ++queued;
            continue;
        }
        if (!g_outdatedText.isEmpty())
            g_outdatedText.cat(kOutdatedSeparator);
        g_outdatedText.cat(g_outdated[i].text.getValue());
        if (kept != i)
            g_outdated[kept] = std::move(g_outdated[i]);
        ++kept;
    }
    g_outdated.erase(g_outdated.begin() + static_cast<std::ptrdiff_t>(kept), g_outdated.end());

    // The flag stays set through both message boxes, which wait for the user.
    g_removalQuestionOpen = true;
    if (!g_outdated.empty()) {
        const String failure =
            g_outdated.size() == 1
                ? StringPrintf("Quibo could not queue the outdated plugin \"%s\" for removal. It is still listed.",
                               fileNamePart(g_outdated[0].path.getValue()).getValueSafe())
                : StringPrintf("Quibo could not queue %d outdated plugins for removal. They are still listed.",
                               static_cast<int>(g_outdated.size()));
        showMessageBox(g_hwnd, failure.getValue(), "Quibo", MB_ICONWARNING | MB_SETFOREGROUND);
    }
    // When nothing was queued, no restart is offered and the answer stays IDNO.
    int answer = IDNO;
    if (queued > 0)
        answer = showMessageBox(g_hwnd,
                                queued == 1 ? "The outdated plugin will be removed when Quibo restarts. Restart now?"
                                            : "The outdated plugins will be removed when Quibo restarts. Restart now?",
                                "Quibo", MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
    g_removalQuestionOpen = false;
    if (answer == IDYES)
        restartApplication();
    // Returns 1 whenever the list was processed, even when nothing could be queued.
    return 1;
}

const char* moduleClaimingFormerName(const char* formerName)
{
    const std::vector<String>& modules = loadedModuleNames();
    for (const FormerNameClaim& claim : formerNameClaims()) {
        // The first claim of formerName from a module in range wins; null when there is none.
        if (claim.module >= 0 && static_cast<size_t>(claim.module) < modules.size() &&
            asciiEqualNoCase(claim.name.getValueSafe(), safeCStr(formerName)))
            return modules[static_cast<size_t>(claim.module)].getValue();
    }
    return nullptr;
}

void forgetStartupPluginChecks()
{
    // Only the collected lists and text are cleared; the data root source and the removal flag are
    // left as they are.
    g_rejected.clear();
    g_outdated.clear();
    g_outdatedText.purge();
}
