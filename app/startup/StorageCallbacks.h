#pragma once

// The four callbacks start-up gives the entry model once the host API object
// exists: entries of types read back from disk are the persisted bitmap and
// generic forms; the storage root is the host API's history folder (none
// while there is no host API object); the storage mode is the current
// "storagemode" setting.
void installStorageCallbacks();
void removeStorageCallbacks();
