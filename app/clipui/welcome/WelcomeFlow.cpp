/*
 * Decides at start whether the welcome flow runs, from the stored major version, the program's
 * major version and the list of plug-ins to migrate, and then drives it. startWelcomeUpdateCheck
 * starts a welcome-mode check and sets g_flow.pending. The flow ends either in showWelcomeDialog,
 * when the check reports, or in onWelcomeCheckTimer, when it times out. Each end turns into a
 * WelcomeDecision, and applyDecision carries it out: it marks the major as shown, acknowledges
 * updates, restarts the program or replays the held-back start-up notices. The shown major, the
 * last install.ini stamp and the migration names persist in the settings through
 * read/writeMigrationState.
 */
#include "clipui/welcome/WelcomeFlow.h"

#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/PathText.h"
#include "base/SystemFolders.h"
#include "base/string/String.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/PluginChanges.h"
#include "clipui/PluginChangesAtStart.h"
#include "clipui/ProgramVersion.h"
#include "clipui/RestartApplication.h"
#include "clipui/SettingsLoadSave.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "clipui/welcome/PluginInstallCalls.h"
#include "clipui/welcome/WelcomeDialog.h"
#include "update/AsciiText.h"
#include "update/DownloadUrlPolicy.h"
#include "update/PendingLists.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The same section name is read in install.ini and written in the settings file.
constexpr char kWelcomeSettingsSection[] = "quibo";
constexpr char kInstallIniName[] = "install.ini";
// Caps how many names are read from either file, whatever count the file states.
constexpr int kMaxMigrationNames = 256;
constexpr size_t kMigrationNameLimit = 128;
// How long the flow waits for its check before it lets the start go on.
constexpr UINT kWelcomeCheckWaitMs = 30000;

// The settings of the main section.
int g_shownMajor = 0;
// Stamp of the install.ini whose list was last taken over. The same stamp is never read again, so
// names pruned after the dialog are not brought back.
std::string g_ingestedStamp;
std::vector<std::string> g_migrationNames;

// The flow of this start.
struct WelcomeFlowState
{
    // True from a started check until applyDecision; showWelcomeDialog and the timer act only
    // while it is set.
    bool pending = false;
    int mode = kWelcomeNone;
    // The shell's object whose start-up notices the flow holds back.
    ClipboardUI* owner = nullptr;
};

WelcomeFlowState g_flow;

int programMajor()
{
    return majorVersionOf(kProgramVersionText);
}

int currentMode()
{
    return welcomeMode(g_shownMajor, programMajor(), static_cast<int>(g_migrationNames.size()));
}

bool isMajorMode(int mode)
{
    return mode == kWelcomeMajorUpgrade || mode == kWelcomeMajorUpgradeAndReinstall;
}

// Drops the names no longer needed, last first; true when any went.
bool dropMigrationNamesNoLongerNeeded()
{
    bool removed = false;
    // The loop walks backwards so that erasing an entry does not shift indices still to be
    // visited.
    for (size_t i = g_migrationNames.size(); i-- > 0;) {
        if (!isMigrationStillNeeded(g_migrationNames[i].c_str())) {
            g_migrationNames.erase(g_migrationNames.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed;
}

enum MigrationStatusClass
{
    kMigrationUnknown,
    kMigrationAvailable,
    kMigrationUnavailable,
};

// From the check's migration row for the name's module.
MigrationStatusClass migrationStatusClass(const std::vector<WelcomeRow>& rows, const char* fileName)
{
    // Migration rows are matched by the module name of the file name, ignoring case; the first
    // matching row decides.
    const String module = pluginModuleName(fileName);
    for (const WelcomeRow& row : rows) {
        if (!row.migration || !asciiEqualNoCase(row.name, module.getValueSafe()))
            continue;
        // Grade 2 is the check's "update available"; grades 3 to 5 (needs a newer host, bad reply,
        // not available) count as unavailable; anything else is unknown.
        if (row.status == 2)
            return kMigrationAvailable;
        if (row.status >= 3 && row.status <= 5)
            return kMigrationUnavailable;
        return kMigrationUnknown;
    }
    return kMigrationUnknown;
}

enum WelcomeDialogResult : int
{
    kWelcomeResultInstalled = 0,
    kWelcomeResultFailedRound = 1,
    kWelcomeResultDeclined = 2,
    kWelcomeResultClosed = 3,
};

// The comparison is exact and case-sensitive, unlike the row matching.
bool isInstalledName(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What the user's answer settles of the migration list: names installed go;
// after an install round the ones that are not available go, after a
// refusal every name the check could grade.
void pruneMigrationNames(int mode, int result, const std::vector<WelcomeRow>& rows, std::vector<std::string>& installed)
{
    // Only the modes that carry a migration list prune it.
    if (mode != kWelcomeReinstall && mode != kWelcomeMajorUpgradeAndReinstall)
        return;
    bool removed = false;
    for (size_t i = g_migrationNames.size(); i-- > 0;) {
        const std::string& name = g_migrationNames[i];
        bool remove = isInstalledName(installed, name);
        if (!remove) {
            const MigrationStatusClass statusClass = migrationStatusClass(rows, name.c_str());
            // After an install round, only unavailable names go; after a refusal, every graded
            // name goes. After a failed round or a close, every name that was not installed stays.
            // For example, a declined name with grade 0 stays for the next start.
            remove = (result == kWelcomeResultInstalled && statusClass == kMigrationUnavailable) ||
                     (result == kWelcomeResultDeclined && statusClass != kMigrationUnknown);
        }
        if (remove) {
            g_migrationNames.erase(g_migrationNames.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    // Cleared whether or not anything was removed; the settings are written only when the list
    // changed.
    installed.clear();
    if (removed)
        saveMigrationState();
}

// The result is the dialog's end code minus one. Only an install or a refusal marks the major as
// shown; a failed round or a close replays the notices, so the welcome comes back at the next
// start.
WelcomeDecision decisionFromDialog(int result)
{
    WelcomeDecision decision;
    switch (result) {
    case kWelcomeResultInstalled:
        decision.restart = true;
        decision.markMajorShown = true;
        break;
    case kWelcomeResultDeclined:
        decision.acknowledgeUpdates = true;
        decision.replayNotices = true;
        decision.markMajorShown = true;
        break;
    default:
        decision.replayNotices = true;
        break;
    }
    return decision;
}

void applyDecision(const WelcomeDecision& decision)
{
    // Only the major modes record the program's major, so a reinstall-only flow never changes
    // "welcomeshownmajor".
    if (decision.markMajorShown && isMajorMode(g_flow.mode)) {
        g_shownMajor = programMajor();
        saveMigrationState();
    }
    if (decision.acknowledgeUpdates)
        pluginInstallCalls().acknowledgeUpdates();
    // Cleared before the restart or the notice replay, so anything they trigger no longer sees the
    // flow as pending.
    g_flow.pending = false;
    // A restart returns at once, and the notices are not replayed.
    if (decision.restart) {
        restartApplication();
        return;
    }
    if (decision.replayNotices)
        pluginInstallCalls().postStartupNotices(g_flow.owner);
}

void killWelcomeCheckTimer()
{
    if (g_hwnd != nullptr)
        KillTimer(g_hwnd, kWelcomeCheckTimer);
}

}

// Reads leading digits only: "12.3" gives 12, "v2" gives 0, and null is read as empty and gives 0.
int majorVersionOf(const char* version)
{
    int major = 0;
    for (const char* c = version != nullptr ? version : ""; *c >= '0' && *c <= '9'; ++c)
        major = major * 10 + (*c - '0');
    return major;
}

int welcomeMode(int shownMajor, int programMajor, int migrationNames)
{
    // A program major of 0 never counts as an upgrade. For example, shown 3 and program 4 is an
    // upgrade; shown 4 and program 4 is not.
    const bool upgraded = programMajor > 0 && shownMajor < programMajor;
    if (migrationNames > 0)
        return upgraded ? kWelcomeMajorUpgradeAndReinstall : kWelcomeReinstall;
    return upgraded ? kWelcomeMajorUpgrade : kWelcomeNone;
}

WelcomeDecision decideWelcome(int mode, int stage, int results, int failedChecks, int migrationHits)
{
    WelcomeDecision decision;
    const bool major = isMajorMode(mode);
    const bool migrating = mode == kWelcomeReinstall || mode == kWelcomeMajorUpgradeAndReinstall;
    switch (stage) {
    case kWelcomeCheckDone:
        // The dialog is shown when the check found updates, or matching builds for a migrating
        // mode. Otherwise the major is marked only if no check failed.
        if (results > 0 || (migrating && migrationHits > 0)) {
            decision.showDialog = true;
            break;
        }
        decision.replayNotices = true;
        // A failed check may have missed updates: the welcome comes back.
        decision.markMajorShown = major && failedChecks == 0;
        break;
    case kWelcomeNoCheck:
        decision.replayNotices = true;
        // With no check needed there is nothing to miss, so a major mode is marked as shown.
        decision.markMajorShown = major;
        break;
    default:
        // A time-out only replays the notices; the major is not marked, so the welcome returns
        // next start.
        decision.replayNotices = true;
        break;
    }
    return decision;
}

void ingestInstallIni()
{
    String program;
    if (!getModulePath(nullptr, program))
        return;
    ingestInstallIniFrom(joinPath(parentPath(program.getValue()).getValue(), kInstallIniName).getValue());
}

void ingestInstallIniFrom(const char* path)
{
    const IniFile ini(path);
    const String stamp = ini.getString(kWelcomeSettingsSection, "migrate_stamp", "");
    // An empty stamp, or one already taken over, leaves the current list as it is.
    if (stamp.isEmpty() || g_ingestedStamp == stamp.getValue())
        return;
    // A new stamp replaces the whole list. Keys are numbered from 1, and only names still needed
    // are kept.
    g_migrationNames.clear();
    const int count = std::min(ini.getInt(kWelcomeSettingsSection, "migrate_count", 0), kMaxMigrationNames);
    for (int i = 1; i <= count; ++i) {
        const String name = ini.getString(kWelcomeSettingsSection, StringPrintf("migrate_plugin_%d", i).getValue(), "");
        if (isMigrationStillNeeded(name.getValueSafe()))
            g_migrationNames.emplace_back(name.getValueSafe());
    }
    g_ingestedStamp = stamp.getValue();
    saveMigrationState();
}

void readMigrationState(const char* settingsFile, const char* section)
{
    const IniFile ini(settingsFile);
    // The value already held is the default, so a settings file without the key keeps what
    // initHostMajorVersion set.
    g_shownMajor = ini.getInt(section, "welcomeshownmajor", g_shownMajor);
    g_ingestedStamp = ini.getString(section, "migration_ingested_stamp", "").getValueSafe();
    g_migrationNames.clear();
    // Stored names are read back unchecked; startWelcomeUpdateCheck drops the ones no longer
    // needed.
    const int count = std::min(ini.getInt(section, "migration_pending_count", 0), kMaxMigrationNames);
    for (int i = 1; i <= count; ++i) {
        const String name = ini.getString(section, StringPrintf("migration_pending_%d", i).getValue(), "");
        if (!name.isEmpty())
            g_migrationNames.emplace_back(name.getValue());
    }
}

void writeMigrationState(const char* settingsFile, const char* section)
{
    const IniFile ini(settingsFile);
    ini.setInt(section, "welcomeshownmajor", g_shownMajor);
    ini.setString(section, "migration_ingested_stamp", g_ingestedStamp.c_str());
    ini.setInt(section, "migration_pending_count", static_cast<int>(g_migrationNames.size()));
    for (size_t i = 0; i < g_migrationNames.size(); ++i)
        ini.setString(section, StringPrintf("migration_pending_%d", static_cast<int>(i + 1)).getValue(),
                      g_migrationNames[i].c_str());
}

void saveMigrationState()
{
    writeMigrationState(routedSettingsFile(), kWelcomeSettingsSection);
}

void initHostMajorVersion()
{
    // Setting the shown major to the program's own means welcomeMode sees no upgrade, so a fresh
    // install shows no welcome unless migration names are present.
    g_shownMajor = programMajor();
}

bool startWelcomeUpdateCheck(ClipboardUI* ui)
{
    // Stale names are dropped before the mode is worked out, so a list that became empty gives no
    // reinstall mode.
    if (dropMigrationNamesNoLongerNeeded())
        saveMigrationState();
    const int mode = currentMode();
    // No welcome runs when there is no mode or while plug-in changes are pending; returning false
    // leaves the start-up notices with the caller.
    if (mode == kWelcomeNone || arePluginChangesPending())
        return false;
    g_flow.mode = mode;
    g_flow.owner = ui;
    // A negative answer means the check failed to start and the owner is let go. A positive answer
    // means a check is running and the time-out timer guards it. Zero means nothing to check, so
    // the flow is decided at once.
    const int started = pluginInstallCalls().startCheck(kPluginCheckWelcome);
    if (started < 0) {
        g_flow.owner = nullptr;
        return false;
    }
    g_flow.pending = true;
    if (started > 0) {
        if (g_hwnd != nullptr)
            SetTimer(g_hwnd, kWelcomeCheckTimer, kWelcomeCheckWaitMs, nullptr);
    } else {
        applyDecision(decideWelcome(mode, kWelcomeNoCheck, 0, 0, 0));
    }
    return true;
}

bool isWelcomeDialogPending()
{
    return g_flow.pending;
}

void showWelcomeDialog(std::vector<WelcomeRow> rows, int failedChecks, int resultCount, int migrationHits)
{
    // The timer is killed first in every case. When pending is already false, the time-out has
    // decided and this report is ignored.
    killWelcomeCheckTimer();
    // A check that answers after the time-out is an ordinary one.
    if (!g_flow.pending)
        return;
    WelcomeDecision decision = decideWelcome(g_flow.mode, kWelcomeCheckDone, resultCount, failedChecks, migrationHits);
    if (decision.showDialog) {
        std::vector<std::string> installed;
        const INT_PTR end = runWelcomeDialog(g_flow.mode, rows, installed);
        // End codes 1 to 4 map to results 0 to 3; 0 or -1, a dialog that never ran, count as
        // closed. For example, kWelcomeEndDeclined (3) becomes result 2, a refusal.
        const int result = end > 0 ? static_cast<int>(end - 1) : kWelcomeResultClosed;
        pruneMigrationNames(g_flow.mode, result, rows, installed);
        decision = decisionFromDialog(result);
    }
    applyDecision(decision);
}

void onWelcomeCheckTimer()
{
    killWelcomeCheckTimer();
    // While the dialog is open it decides, so the time-out is ignored.
    if (g_flow.pending && !isWelcomeDialogOpen())
        applyDecision(decideWelcome(g_flow.mode, kWelcomeCheckTimedOut, 0, 0, 0));
}

bool isMigrationStillNeeded(const char* fileName)
{
    // A name is still needed only if it is a valid plug-in file name within the length limit, does
    // not name a retired update plug-in, and is not yet present in the plug-in folder.
    if (fileName == nullptr || !isValidPluginFileName(fileName, kMigrationNameLimit))
        return false;
    if (isRetiredUpdatePluginName(pluginModuleName(fileName).getValueSafe()))
        return false;
    String path = pluginFolderPath(kPluginFolder);
    path.cat(fileName);
    return !fileExists(path.getValue());
}

int migrationNameCount()
{
    return static_cast<int>(g_migrationNames.size());
}

const char* migrationNameAt(int index)
{
    // Out-of-range indices answer an empty text rather than failing.
    if (index < 0 || index >= migrationNameCount())
        return "";
    return g_migrationNames[static_cast<size_t>(index)].c_str();
}

int welcomeShownMajor()
{
    return g_shownMajor;
}

void forgetWelcomeState()
{
    // The timer is killed as well, so no time-out from the old flow reaches the fresh state.
    killWelcomeCheckTimer();
    g_shownMajor = 0;
    g_ingestedStamp.clear();
    g_migrationNames.clear();
    g_flow = WelcomeFlowState();
}
