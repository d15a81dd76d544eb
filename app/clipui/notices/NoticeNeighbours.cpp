#include "clipui/notices/NoticeNeighbours.h"

#include "base/DebugOutput.h"

void selectConfigurationPage(int page)
{
    DebugString("Quibo: the configuration dialog would open at page %d", page);
}

int rejectedPluginCount()
{
    return 0;
}

bool isAppUpdateAvailable()
{
    return false;
}

int unnotifiedPluginUpdateCount()
{
    return 0;
}

bool lastPluginChangeFailed()
{
    return false;
}

int outdatedPluginCount()
{
    return 0;
}

void startAppUpdateFromNotice() {}
void openUpdateSettings() {}
void startPluginUpdateDownloads() {}
void acknowledgeAppUpdate() {}
void acknowledgePluginUpdates() {}
void retryPluginChanges() {}
void discardPluginChanges() {}
void removeOutdatedPlugins() {}
void reshowAppUpdateNotice() {}
void reshowPluginUpdateNotice() {}
