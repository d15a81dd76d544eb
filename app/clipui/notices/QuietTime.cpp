/*
 * Decides quiet time from the shell's user notification state, unless a test has installed its own
 * query with setQuietTimeQuery.
 */
#include "clipui/notices/QuietTime.h"

#include "clipui/MainSettings.h"

#include <windows.h>

#include <shellapi.h>

namespace {

bool systemQuietTime()
{
    QUERY_USER_NOTIFICATION_STATE state = QUNS_ACCEPTS_NOTIFICATIONS;
    // A failed query counts as not quiet.
    return SUCCEEDED(SHQueryUserNotificationState(&state)) && state == QUNS_QUIET_TIME;
}

QuietTimeQuery g_quietTimeQuery = nullptr;

}

QuietTimeQuery setQuietTimeQuery(QuietTimeQuery query)
{
    const QuietTimeQuery previous = g_quietTimeQuery;
    g_quietTimeQuery = query;
    return previous;
}

bool isQuietTime()
{
    return g_quietTimeQuery != nullptr ? g_quietTimeQuery() : systemQuietTime();
}

bool heldBackByQuietTime(uint32_t severity)
{
    // Severity-2 notices show even in quiet time, and nothing is held back unless respect_focus is
    // set.
    return g_settings.respect_focus != 0 && severity != 2 && isQuietTime();
}
