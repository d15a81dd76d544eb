#pragma once

#include "base/string/String.h"

// Paths as UTF-8 text; nothing here touches the file system. Results that
// are plain pointers point into the argument.

char getDirSeparatorChar();
const char* getDirSeparatorString();
const char* getCurrentDirString();
const char* getParentDirString();
const char* getAllFilesMask();

bool isDirSeparator(int c, bool allowSlash);

// The text after the last backslash or slash; the whole path without one.
const char* getFilenamePart(const char* path);
// The extension of the last element (with its dot when withDot is set); the
// empty text when the last element has none; null for a null path.
const char* getExtension(const char* path, bool withDot = false);
// A copy without one trailing backslash or slash; null counts as empty.
String pathWithoutTrailingSeparator(const char* path);

// The bytes 0 to 31 and " * / : < > ? \ |.
bool isInvalidFileNameChar(int c);
// Non-empty, not "." or "..", no ".." anywhere, no invalid character.
bool isValidFileName(const char* name);
// A name the system maps to a device in every folder: "con", "nul.txt",
// "com1", "lpt9" and the like (matched on the part before the first dot,
// without the blanks the system trims), so a file of that name reaches the
// device instead.
bool isReservedDeviceName(const char* name);
// Starts with a separator, or holds ":\" or ":/".
bool isAbsolutePath(const char* path);

// dir, a backslash when both are non-empty and dir does not end in a
// separator, then name.
String joinPath(const char* dir, const char* name);
// Up to the last separator (with it when keepSeparator is set); empty when
// the path has none.
String parentPath(const char* path, bool keepSeparator = false);
// "." and ".." resolved as text; separators are kept as they were written.
String normalizePath(const char* path);
