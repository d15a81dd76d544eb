#pragma once

#include "clipmon/bundle/BundleErrorText.h"

#include <cstdint>

// minizip walks a central record's extra field four bytes at a time and
// takes the end of the file for zero bytes, so a record whose declared
// name, extra field or comment runs past the end of the archive costs it a
// read for every byte the record claims, on every pass over the directory,
// and is then accepted. The layer therefore walks the central directory
// itself, from the end record minizip will find, before minizip reads any
// of it.

// The size of an archive that the layer could not measure; a file this
// small holds no archive minizip opens.
inline constexpr uint64_t kUnknownArchiveBytes = 0;

// Opens an already checked archive name and walks its central records.
// False with "central directory damaged: record %d of %d runs past the end
// of the archive" for the first record that does. True for an archive whose
// records all fit, and also for one it cannot make sense of (no end record,
// a record without its signature, a file that does not open): minizip judges
// those itself. archiveBytes is the file's size (kUnknownArchiveBytes when
// it does not open).
bool checkBundleCentralRecords(const char* archiveName, uint64_t& archiveBytes, BundleErrorText& error);
