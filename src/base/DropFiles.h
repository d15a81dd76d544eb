#pragma once

#include "base/string/String.h"

#include <windows.h>
#include <shellapi.h>

// The number of file paths of a drop handle; 0 for a null handle.
int dropFileCount(HDROP drop);
// Path i of a drop handle as UTF-8; false when it cannot be read.
bool dropFilePath(HDROP drop, int index, String& path);
