#pragma once

#include "base/string/String.h"

#include <minizip/ioapi.h>

// How the archive layer hands files to minizip. minizip's own callbacks open
// names with fopen64, in the ANSI code page and without long paths, so every
// archive is opened through these instead: minizip receives the path's
// long-path form in UTF-8 and the callbacks open it with CreateFileW.

// The longest path, in UTF-16 units, that an archive may have.
inline constexpr int kMaxBundlePathUnits = 2047;

// The name minizip is given for a path: its long-path form in UTF-8. False,
// with the thread's last error, for a null or empty path, one of more than
// kMaxBundlePathUnits UTF-16 units (206) and one that LongPathName refuses.
bool bundleArchiveName(const char* path, String& name);
// The same test for a folder the layer writes into, in its plain form.
bool bundleFolderName(const char* path, String& name);

zlib_filefunc64_def bundleArchiveFileFunctions();
