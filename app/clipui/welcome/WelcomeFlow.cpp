#include "clipui/welcome/WelcomeFlow.h"

// There is no welcome flow yet: nothing is held back and no migration list
// is kept.

void ingestInstallIni() {}
void readMigrationState(const char*, const char*) {}
void writeMigrationState(const char*, const char*) {}
void saveMigrationState() {}
void initHostMajorVersion() {}

bool startWelcomeUpdateCheck(ClipboardUI*)
{
    return false;
}

bool isWelcomeDialogPending()
{
    return false;
}

void showWelcomeDialog(std::vector<WelcomeRow>, int, int, int) {}
void onWelcomeCheckTimer() {}
void onWelcomeDownloadsFinished(int, int) {}
void setWelcomeProgress(int, int) {}
void noteMigrationInstalled(const char*) {}

bool isMigrationStillNeeded(const char*)
{
    return false;
}

int migrationNameCount()
{
    return 0;
}

const char* migrationNameAt(int)
{
    return "";
}
