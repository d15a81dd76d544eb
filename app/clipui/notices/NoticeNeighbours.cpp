#include "clipui/notices/NoticeNeighbours.h"

#include "clipui/PluginChanges.h"
#include "clipui/RestartApplication.h"
#include "update/PendingLists.h"

int unnotifiedPluginUpdateCount()
{
    return 0;
}

bool lastPluginChangeFailed()
{
    return hasPluginChangeFailed();
}

void startAppUpdateFromNotice() {}
void startPluginUpdateDownloads() {}
void acknowledgeAppUpdate() {}
void acknowledgePluginUpdates() {}
void retryPluginChanges()
{
    restartApplication();
}

void discardPluginChanges()
{
    cancelPendingPluginChanges();
}

void reshowAppUpdateNotice() {}
void reshowPluginUpdateNotice() {}
