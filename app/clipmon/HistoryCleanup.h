#pragma once

#include "base/string/String.h"

// Clean-up of the history storage root that needs no history list. Each
// does nothing without a storage root; a folder or file that cannot be
// removed is left, and the next one is tried.

// Empties the session-only folder "Transient" of the root: its subfolders
// go with everything in them, then the folder itself when nothing else is
// left in it.
void sweepTransientFolder();
// Removes what interrupted history-file work left in the root: folders
// "qbhf*" with everything in them and plain files "qbh*.tmp".
void sweepTempFiles();
// The import journal of the root ("import.journal"); empty without a root.
String importJournalPath();
