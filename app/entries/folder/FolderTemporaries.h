#pragma once

#include "base/string/String.h"

// Files of an entry folder are replaced whole: the new bytes go to a
// temporary file beside the old one, "<name>.tmp.<pid>.<n>", which then takes
// its place in one move. A save cut off by a crash leaves at most such a
// temporary file behind.

// A new temporary path in the folder for the file of that name (PAYLOAD for
// the MAIN payload); n counts up across the process.
String folderTemporaryPath(const char* folder, const char* name);
// A temporary file a save of this program leaves when it is cut off: one of
// MAIN's payload, FACETS.ACTIVE, META, PREFIX, SNIPPET or THUMB. Nothing
// else in the folder has such a name; the loader deletes them.
bool isInterruptedSaveLeftover(const char* name);
