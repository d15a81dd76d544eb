#pragma once

// The machine-wide autostart entry: the value "Quibo" under the Run key of
// HKEY_LOCAL_MACHINE, the program path in double quotes, with its approval
// value under Explorer's StartupApproved key, in the same layout as the
// user's entry that the program writes itself. Both need administrator
// rights, which is why the helper does it.

// HelperDone, HelperBadRequest for a null or empty path, HelperFailed when
// the Run value cannot be written. The approval value is written after it,
// best effort.
int setSystemAutostart(const char* programPath);

// Deletes the machine-wide Run value (a missing one is fine) and leaves the
// approval value; HelperDone or HelperFailed.
int removeSystemAutostart();

// Writes the approval value that marks the entry enabled; errors ignored.
void markStartupApproved();
