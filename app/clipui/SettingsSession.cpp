/*
 * Saves the main section, the history index and the plug-in pages' settings through one edit token
 * of the configuration store, moving settings of former built-in plug-ins on the way. The same
 * session records the history optimisation flag. The update keys go straight into the routed file,
 * outside any session.
 */
#include "clipui/SettingsSession.h"

#include "base/DebugOutput.h"
#include "clipui/ConfigPageCalls.h"
#include "clipui/MainSettings.h"
#include "clipui/SettingsHistory.h"
#include "clipui/SettingsLoadSave.h"
#include "clipui/SettingsNeighbours.h"
#include "clipui/updates/UpdateSettings.h"
#include "configsection/ConfigStore.h"
#include "configsection/LegacyPluginSettings.h"

bool saveSettingsSession(bool withHistoryIndex)
{
    const String routed = routedSettingsFile();
    // While settings must move, the copy and move read and write other
    // files than the working copy, which a write batch would not see.
    const bool moveDue = legacyPluginKeysPresent();
    const uint32_t token = beginConfigEdit(!moveDue);
    if (token == 0) {
        DebugString("Quibo: config section busy, skipped save for %s\n", routed.getValueSafe());
        return false;
    }
    if (moveDue)
        copyLegacyPluginSettings(token);

    const String workingCopy = configWorkingCopyPath();
    bool result = true;
    // A failed index save only makes the result false; the keys and page settings are still
    // written and committed.
    if (withHistoryIndex && settingsHistory() != nullptr)
        result = settingsHistory()->saveHistoryIndex("quibo", workingCopy.getValue());
    saveSettings("quibo", workingCopy.getValue());
    tellConfigPagesSave(token);
    // Pages save first, so the move runs after every writer has filled the working copy under this
    // token.
    if (moveDue)
        moveLegacyPluginKeys(token);

    if (commitConfigEdit(token) != 1) {
        DebugString("Quibo: config commit failed for %s\n", routed.getValueSafe());
        return false;
    }
    // Runs only after a successful commit; a failed commit returns before it.
    if (moveDue)
        resetMainSectionRouting();
    return result;
}

bool markOptimisationDone()
{
    const int previous = g_settings.winnerviewmigration;
    g_settings.winnerviewmigration = 1;
    // Saved without the index; on failure the flag is restored so memory matches the file.
    if (saveSettingsSession(false))
        return true;
    g_settings.winnerviewmigration = previous;
    return false;
}

void saveAppUpdateSettings()
{
    writeAppUpdateSettings(routedSettingsFile(), "quibo");
}

void savePluginUpdateSettings()
{
    writePluginUpdateSettings(routedSettingsFile(), "quibo");
}
