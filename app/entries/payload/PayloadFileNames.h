#pragma once

#include "base/string/String.h"

#include <cstdint>

// Payload files of persisted entries live in the history folder (the storage
// root) and are named by the temporary-file rule with this prefix:
// "qbh-XXXXXXXX-XXXX.tmp".
inline constexpr const char* kPayloadFilePrefix = "qbh";

// A new empty temporary file in folder; out is its path, or empty when none
// could be made.
bool createTempFileName(String& out, const char* prefix, const char* folder);

// True for a payload file this program made: directly inside the history
// folder, named with the payload prefix. Paths read back from a history file
// or a persist string are only ever deleted when this holds, so a crafted or
// stale path can never make the program delete a file of the user's.
bool isOwnPayloadFile(const char* path);
// Deletes the file when isOwnPayloadFile holds; false otherwise.
bool deleteOwnPayloadFile(const char* path);

// Where a new payload file gets its bytes: writeWholeFile unless a test
// installs a writer that fails the way a full disk does.
using PayloadFileWriter = bool (*)(const char* path, const void* bytes, int64_t size);
// Null puts the real writer back; returns the writer installed before.
PayloadFileWriter setPayloadFileWriter(PayloadFileWriter writer);

// Writes the bytes to a new payload file in the history folder; path is the
// file's path, or empty when it could not be created or written in full.
bool writeNewPayloadFile(const void* bytes, int64_t size, String& path);
