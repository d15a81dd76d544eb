#pragma once

#include <string>
#include <vector>

class ClipboardUI;

// After a major upgrade, or a reinstall whose plug-ins were removed, the
// welcome flow checks the plug-ins for matching builds and offers to
// install them, holding back the start-up notices and update checks until
// it ends. The installer's "install.ini" names the plug-ins to migrate.
// UI thread only.

// What the check hands the dialog: one row per plug-in asked.
struct WelcomeRow
{
    char name[128];
    int status;
    bool migration;
};

// At start, after the settings are loaded: takes over a new migration list
// from "install.ini" in the program folder; the same from the file at path.
void ingestInstallIni();
void ingestInstallIniFrom(const char* path);
// Settings of the main section, for the shell's loader and saver.
void readMigrationState(const char* settingsFile, const char* section);
void writeMigrationState(const char* settingsFile, const char* section);
void saveMigrationState();
// First run: a fresh installation never welcomes.
void initHostMajorVersion();

// True when the welcome flow took over the start-up notices of ui.
bool startWelcomeUpdateCheck(ClipboardUI* ui);
bool isWelcomeDialogPending();
// The plug-in update check's report in mode 2.
void showWelcomeDialog(std::vector<WelcomeRow> rows, int failedChecks, int resultCount, int migrationHits);
// Timer 0x5557: the check took too long.
void onWelcomeCheckTimer();

// From the update sequence.
void onWelcomeDownloadsFinished(int succeeded, int failed);
void setWelcomeProgress(int done, int total);
void noteMigrationInstalled(const char* name);

// The migration list, for the update check.
bool isMigrationStillNeeded(const char* fileName);
int migrationNameCount();
const char* migrationNameAt(int index);

// The major version the welcome flow was completed for ("welcomeshownmajor").
int welcomeShownMajor();
// The leading decimal number of a version text, 0 when it has none.
int majorVersionOf(const char* version);

enum WelcomeMode : int
{
    kWelcomeNone = 0,
    kWelcomeMajorUpgrade = 1,
    kWelcomeReinstall = 2,
    kWelcomeMajorUpgradeAndReinstall = 3,
};
// From the stored major, the program's major and the migration names.
int welcomeMode(int shownMajor, int programMajor, int migrationNames);

enum WelcomeStage : int
{
    kWelcomeNoCheck = 0,
    kWelcomeCheckDone = 1,
    kWelcomeCheckTimedOut = 2,
};

// What ends the welcome flow (or shows its dialog).
struct WelcomeDecision
{
    bool showDialog = false;
    bool markMajorShown = false;
    bool restart = false;
    bool acknowledgeUpdates = false;
    bool replayNotices = false;
};
WelcomeDecision decideWelcome(int mode, int stage, int results, int failedChecks, int migrationHits);

// Back to a run that has no welcome state yet: nothing pending, major 0, no
// migration list. For tests that start over.
void forgetWelcomeState();
