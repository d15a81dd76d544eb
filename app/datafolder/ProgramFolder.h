#pragma once

#include "base/string/String.h"

// Two facts fixed at start-up from which every other place of the program
// follows: the base folder (where the program file lives) and whether the
// program runs portable ("-p": its data stays in the base folder). Set on
// the UI thread during start-up, read-only afterwards.
extern int g_portable;
extern String g_baseFolder;
// 1 when the program file sits in a build-output folder and the base folder
// is that folder's parent.
extern int g_baseIsBuildOutput;

// The base folder of a program file: its folder, or that folder's parent when
// the folder is a build-output folder named "Debug64" or "Release64" (in any
// case), so that a developer build finds the data of the checkout. False for
// an empty path or an empty result; the outputs are emptied first.
bool findBaseFolder(const char* programFile, String& baseFolder, int& isBuildOutput);
