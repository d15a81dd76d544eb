/*
 * Forwards the notices' plug-in change calls: retrying restarts the application, and discarding
 * cancels the pending plug-in changes.
 */
#include "clipui/notices/NoticeNeighbours.h"

#include "clipui/PluginChanges.h"
#include "clipui/RestartApplication.h"
#include "update/PendingLists.h"

bool lastPluginChangeFailed()
{
    return hasPluginChangeFailed();
}

void retryPluginChanges()
{
    restartApplication();
}

void discardPluginChanges()
{
    cancelPendingPluginChanges();
}
