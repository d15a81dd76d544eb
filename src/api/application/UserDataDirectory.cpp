/*
 * Decides whether the application runs multi-user, and from that where its per-user data lives.
 */
#include "api/application/UserDataDirectory.h"

#include "base/Assert.h"
#include "base/Directories.h"
#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/PathText.h"
#include "base/SystemFolders.h"

bool isMultiUser(const char* appDirectory)
{
    const DWORD attributes = fileGetAttributes(appDirectory);
    // The read-only attribute decides before the ini file is read, so the setting cannot override
    // it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return true;

    const String iniPath = StringFromPieces(appDirectory, "\\korrin.ini");
    return IniFile(iniPath.getValue()).getBool("Korrin", "MultiUser", true);
}

String findUserDataDirectory(const char* appDirectory, const char* appName)
{
    String dir;
    if (!isMultiUser(appDirectory)) {
        dir = appDirectory;
    } else {
        String roaming;
        // Without a roaming folder the assert fires and dir stays empty.
        if (!getRoamingAppDataDir(roaming) || roaming.isEmpty()) {
            KO_ASSERTX(false, "no home directory path found");
        } else {
            dir = StringFromPieces(roaming.getValue(), "\\", appName);
            createDirectoryTree(dir.getValue());
            KO_ASSERT(!dir.isEmpty());
        }
    }
    // Both branches end here, so an app directory given with a trailing separator also comes back
    // without one.
    return pathWithoutTrailingSeparator(dir.getValue());
}
