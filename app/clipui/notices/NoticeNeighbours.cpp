#include "clipui/notices/NoticeNeighbours.h"

int rejectedPluginCount()
{
    return 0;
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

void startPluginUpdateDownloads() {}
void acknowledgePluginUpdates() {}
void retryPluginChanges() {}
void discardPluginChanges() {}
void removeOutdatedPlugins() {}
void reshowPluginUpdateNotice() {}
