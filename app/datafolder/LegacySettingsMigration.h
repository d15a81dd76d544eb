#pragma once

#include "base/string/String.h"

// Older versions kept their settings in the Windows folder, in the program
// folder or in a "Quibo" folder under the roaming application data. On the
// first non-portable run (no shared settings file yet) they are copied into
// the data folder.

struct LegacySettingsMigration
{
    int copied = 0;          // settings of the program folder were copied
    int cleanupPending = 0;  // the roaming copies wait for the first load
    String oldFolder;        // the roaming "Quibo" folder
    String oldSettingsFile;
    String oldPerUserFile;
};

// The one record of this run.
extern LegacySettingsMigration g_legacySettingsMigration;
// The copied flag of the record, read by persisted bitmap entries that may
// still refer to a file of the old storage.
extern int g_legacySettingsCopied;

struct LegacySettingsLocations
{
    String windowsFile;         // "quibo.ini" of the Windows folder
    String baseSharedFile;      // "quibo.ini" of the base folder
    String basePerUserFile;     // the per-user file of the base folder
    String roamingFolder;       // the roaming "Quibo" folder; empty when unknown
    String roamingSharedFile;
    String roamingPerUserFile;
    String newSharedFile;
    String newPerUserFile;
};

// The places of this machine and user.
void getLegacySettingsLocations(LegacySettingsLocations& out);

// The first-run copy from the places of this machine (nothing when portable).
void migrateLegacySettings();
// The same from the given places.
void migrateLegacySettingsFrom(const LegacySettingsLocations& places);

bool isLegacyCleanupPending();
// Once the copied roaming settings were loaded: with confirmed, deletes the
// old files, the bitmap files of the old "Storage" folder that the old
// history lists, and the emptied folders; without, keeps them. Runs once.
void cleanupLegacySettingsCopies(bool confirmed);
