#pragma once

#include "base/string/String.h"

// Where the application keeps per-user data: the app directory for a
// single-user install, else the roaming application-data folder joined with
// the application name (created when missing). No trailing separator.
String findUserDataDirectory(const char* appDirectory, const char* appName);

// A read-only app directory is always multi-user; otherwise the key
// "MultiUser" of the section "Korrin" of "korrin.ini" in the app directory
// decides, true unless it says otherwise.
bool isMultiUser(const char* appDirectory);
