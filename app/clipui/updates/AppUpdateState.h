#pragma once

#include "base/string/String.h"

// What the program's update check found in this run, as the check publishes
// it on the UI thread and the notices and the configuration dialog's Updates
// page read it. Nothing is kept between runs. UI thread only.

enum class AppUpdateCheckOutcome : int
{
    // No check of this run has ended yet.
    NotChecked,
    // The last check ended with a valid reply.
    Answered,
    // The last check ended without one (no connection, a bad reply).
    Failed,
};

struct AppUpdateState
{
    bool checkRunning = false;
    bool updateAvailable = false;
    // The version the last valid reply offered.
    String availableVersion;
    AppUpdateCheckOutcome lastCheck = AppUpdateCheckOutcome::NotChecked;
};

const AppUpdateState& appUpdateState();
void publishAppUpdateState(const AppUpdateState& state);

bool isAppUpdateAvailable();
bool isAppUpdateCheckRunning();
const char* availableAppVersion();
