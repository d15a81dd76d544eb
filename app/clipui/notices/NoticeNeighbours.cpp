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

void startPluginUpdateDownloads() {}
void acknowledgePluginUpdates() {}
void retryPluginChanges()
{
    restartApplication();
}

void discardPluginChanges()
{
    cancelPendingPluginChanges();
}
void reshowPluginUpdateNotice() {}
