#pragma once

#include <windows.h>

class LongPathName;

// Directory creation counts its path limit as 248 code units: the system
// keeps room for an 8.3 file name inside a new folder.

int createDirectory(const char* path, SECURITY_ATTRIBUTES* security);
int createDirectory(const wchar_t* path, SECURITY_ATTRIBUTES* security);
// Creates every level of the path, the last included; true when all exist.
bool createDirectoryTree(const char* path);
// Creates every missing level before the last element.
bool createParentDirectoriesLong(const LongPathName& path);
// True when the wide path (as the system takes it) is or becomes a directory;
// a file in the way fails with last error 183.
bool ensureDirectoryW(const wchar_t* path);
// A missing path counts as removed. With recursive set, read-only files lose
// the attribute and subfolders go first; a reparse point is only unlinked,
// never followed. The first failure stops the walk.
bool removeDirectory(const char* path, bool recursive);
// A directory that is not a reparse point.
bool isDirectory(const char* path);
