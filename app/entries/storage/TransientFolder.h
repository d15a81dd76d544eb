#pragma once

class ClipboardEntry;

// Moves between a permanent folder (StorageClass::Permanent) and a
// session-only folder under "Transient\" of the storage root
// (StorageClass::SessionOnly). Each completes or rolls back to the old class,
// folder and backings; the result says which.

// Permanent to session-only: the folder moves into "Transient\"; when it
// cannot be moved, the entry becomes session-only in place.
bool moveToTransient(ClipboardEntry& entry);
// Session-only to permanent: the held files are made permanent first, then
// the folder moves to the storage root. A folder that cannot move stays
// session-only with its files no longer held (the next start's sweep removes
// it). When the system refuses to keep a file, the folder stays session-only
// where it is (false): that file and those not kept yet stay held.
bool moveOutOfTransient(ClipboardEntry& entry);
// The entry becomes session-only where its folder is.
bool markTransientInPlace(ClipboardEntry& entry);
// Makes the disk backings of the current state again for the entry's
// folder, held open when session-only; the state keeps its id.
bool reopenFacetBackings(ClipboardEntry& entry);
