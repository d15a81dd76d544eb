/*
 * Holds the installed history in a plain pointer, which is null until it is set; the setter never
 * deletes it.
 */
#include "clipui/SettingsHistory.h"

namespace {

SettingsHistory* g_history = nullptr;

}

void setSettingsHistory(SettingsHistory* history)
{
    g_history = history;
}

SettingsHistory* settingsHistory()
{
    return g_history;
}
