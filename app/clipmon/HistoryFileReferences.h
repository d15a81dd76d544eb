#pragma once

#include <windows.h>

// The older history index named files: the payload of a bitmap or generic
// entry, and the folder of an entry's facets. A history file the user loads
// may come from anywhere, and reading such a name makes Windows reach what it
// names: a UNC path or a drive mapped to a share opens a connection to
// another computer that offers the user's credentials, and a device name
// reaches the device. From such a file only names of files on a local drive
// are read.

// An absolute path on a drive letter ("C:\..." or "C:/...") whose drive is
// local (fixed, removable, optical or a RAM disk) and that names no device in
// any of its elements. UNC paths, "\\?\" and "\\.\" paths, relative paths and
// paths on a drive of another or no kind are not.
bool isLocalDriveFileReference(const char* path);

// What the system says of a drive root such as L"C:\\" (GetDriveTypeW). A
// drive mapped to a share cannot be made under Wine, so tests answer for the
// system here. Null puts the system's answer back.
using DriveTypeQuery = UINT (*)(const wchar_t* root);
void setDriveTypeQuery(DriveTypeQuery query);
