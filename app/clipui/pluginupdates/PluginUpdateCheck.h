#pragma once

#include "clipui/welcome/WelcomeFlow.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

// Once a day, and on request, the product web host is asked for the newest
// build of each installed, disabled or migrating plug-in; the updates found
// are kept as results for the update sequence and announced with one
// notice. The check runs on its own thread; all of this is called on the UI
// thread.

enum PluginCheckMode : int
{
    kPluginCheckAutomatic = 0,
    kPluginCheckFromConfig = 1,
    kPluginCheckWelcome = 2,
};

// An update found, as the update sequence installs it.
struct PluginUpdateResult
{
    char fileName[128];
    char installedFileName[128];
    char displayName[128];
    char url[1024];
    char md5[64];
    char sig[1024];
    char sha256[80];
    char sig2[1024];
    char version[64];
    int sdkVersion;
    char minimumHostVersion[2048];
    char migrationFile[128];
};

// -1 busy or failed, 0 nothing to ask, 1 started.
int startPluginUpdateCheck(int mode);
bool isPluginUpdateCheckRunning();

// At start, from the start-up notices: a check when one is due, and the
// hourly timer. The timer's tick and the check thread's report (0x721).
void schedulePluginUpdateCheck();
void onPluginUpdateTimer();
void onPluginUpdateCheckDone(WPARAM wParam, LPARAM lParam);

// The results of the last check; the update sequence reads them and frees
// them with clearPluginUpdateResults.
int pluginUpdateResultCount();
const PluginUpdateResult* pluginUpdateResults();
void clearPluginUpdateResults();

// The notice of kind 10: the number of results not yet acknowledged, their
// acknowledgement, and the notice posted again while that number is
// positive.
int unnotifiedPluginUpdateCount();
void acknowledgePluginUpdates();
void reshowPluginUpdateNotice();

// The file name without a trailing ".koc", lower-cased.
std::string moduleNameFromFileName(const char* fileName);
// "https://" + host + "/dist/latest" + arch + "_" + module [+ "_beta"];
// false when there is no module name or it does not fit.
bool buildLatestUrl(const char* fileName, const char* architecture, bool beta, char* buffer, size_t size);
bool isLegacyProductUpdateUrl(const char* url);
// The version of the installed plug-in loaded from fileName (ignoring case);
// false when none is loaded.
bool installedPluginVersion(const char* fileName, std::string* version);
// Back to a run that found nothing yet: no results, nothing acknowledged.
void resetPluginUpdateCheck();

// What the check asks of the welcome flow (welcome/WelcomeFlow.h): whether
// its dialog is pending, its migration list, and the report of a check in
// mode 2. Tests install their own; the welcome flow's functions are the
// default.
class PluginCheckWelcome
{
public:
    virtual ~PluginCheckWelcome() = default;
    virtual bool isDialogPending() = 0;
    virtual int migrationNameCount() = 0;
    virtual const char* migrationNameAt(int index) = 0;
    virtual bool isMigrationStillNeeded(const char* fileName) = 0;
    virtual void showDialog(std::vector<WelcomeRow> rows, int failedChecks, int resultCount, int migrationHits) = 0;
};
// Null puts the welcome flow back; returns the one installed before.
PluginCheckWelcome* setPluginCheckWelcome(PluginCheckWelcome* welcome);
