/*
 * Computes the shared and per-user settings file paths once and caches them, computing them again
 * only when g_portable or g_baseFolder differs from the cached values.
 */
#include "datafolder/SettingsFilePaths.h"

#include "base/SystemFolders.h"
#include "base/string/StringFunctions.h"
#include "datafolder/DataFolder.h"
#include "datafolder/ProgramFolder.h"

// At 1, mode -1 picks the per-user file.
int g_multiuser = 1;

namespace {

constexpr int kUserNameBufferSize = 256;

struct SettingsPaths
{
    bool computed = false;
    int portable = 0;
    String baseFolder;
    String userName;
    String shared;
    String perUser;
};

SettingsPaths g_paths;

const SettingsPaths& currentPaths()
{
    // The user name and the data folder are not part of the cache key, so a change to either one
    // alone keeps the old paths.
    if (g_paths.computed && g_paths.portable == g_portable && strEqual(g_paths.baseFolder.getValueSafe(), g_baseFolder.getValueSafe()))
        return g_paths;

    char user[kUserNameBufferSize] = {};
    getUserNameUtf8(user, sizeof(user));
    String dataFolder;
    getDataFolder(dataFolder);

    g_paths.computed = true;
    g_paths.portable = g_portable;
    g_paths.baseFolder = g_baseFolder.getValueSafe();
    g_paths.userName = user;
    g_paths.shared = StringFromPieces(dataFolder.getValue(), "quibo.ini");
    g_paths.perUser = StringPrintf("%squibo_%s.ini", dataFolder.getValueSafe(), user);
    return g_paths;
}

}

const char* getSettingsFilePath(int mode)
{
    if (mode == -1)
        mode = g_multiuser == 0 ? 0 : 1;
    if (mode == 0)
        return currentPaths().shared.getValue();
    if (mode == 1)
        return currentPaths().perUser.getValue();
    // Any mode other than -1, 0 or 1 gives null.
    return nullptr;
}

const char* settingsUserName()
{
    return currentPaths().userName.getValueSafe();
}
