#pragma once

#include "base/string/String.h"

// The folder of the program's data (settings files, history, plug-in
// staging), always ending with a backslash: the base folder when portable;
// otherwise "Quibo\" inside the local application-data folder (created when
// missing), or the base folder when that folder cannot be found.
void getDataFolder(String& out);

// "Quibo\" inside the local application-data folder into buffer (cut to
// size), created level by level when missing. When the system does not know
// that folder, only "Quibo\" is left in the buffer and nothing is created.
void getLocalAppDataFolder(char* buffer, int size);
