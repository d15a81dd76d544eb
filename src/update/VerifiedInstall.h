#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Installs one staged plug-in: the payload is read, verified against its
// signature sidecar and written over the plug-in file in one atomic step,
// so the plug-in folder never holds a partly written or unverified
// plug-in. The program uses it when it applies pending installs at start,
// the install helper when it applies them with administrator rights; both
// report its result codes. Paths are UTF-8; one thread.

// How the files an install reads are opened. An elevated caller working in a
// folder the user can write refuses links and other reparse points there
// (error 681, ERROR_STOPPED_ON_SYMLINK), so that nobody can point it at a
// file of their choice; the program follows them as any file open does.
inline constexpr DWORD kErrorStoppedOnSymlink = 681;  // ERROR_STOPPED_ON_SYMLINK, which MinGW lacks

enum class LinkPolicy : int
{
    Follow = 0,
    Refuse = 1,
};

enum class InstallResult : int
{
    Installed = 0,
    TargetNotWritten = 1,  // error: the write's Windows error; path: the target
    NotVerified = 2,       // payload or sidecar unreadable, empty, unparsable or not verified
    TargetInUse = 3,       // error 32, 33 or 5; path: the target
};

// The staged files are left for the caller to delete after success. error
// and errorPath, when given, receive the Windows error (13 for a payload
// that is empty or not verified, or a sidecar that does not parse) and the
// path it concerns.
InstallResult installVerifiedFile(const char* payloadPath, const char* sidecarPath, const char* targetPath,
                                  DWORD* error, String* errorPath, LinkPolicy links = LinkPolicy::Follow);

// The file open as handle is itself a reparse point (a link, a junction);
// a handle whose information cannot be read counts as one.
bool isReparsePointHandle(HANDLE file);

// The whole file (opened with read sharing only) into out, emptied first;
// an empty file is an empty block. On failure the error (also the thread's
// last error) is the reason: 223 for a file of 2 GiB or more, 38 for a
// short read, 681 for a reparse point refused by links.
bool readWholeFile(const char* path, MemBlock& out, DWORD& error, LinkPolicy links = LinkPolicy::Follow);
// The same as a text, ending at the file's first NUL byte.
bool readWholeFileAsText(const char* path, String& out, DWORD& error, LinkPolicy links = LinkPolicy::Follow);

// Writes bytes to a new temporary file beside target (target + ".new-" and
// 32 random lower-case hex digits), flushes it and renames that open handle
// onto target, so target is the old file or the whole new one. error, when
// given, receives the Windows error of a failure (31 when no random name
// could be drawn, 80 when 8 names in a row existed).
bool writeFileAtomically(const char* targetPath, const void* bytes, uint32_t count, DWORD* error);

// Where writeFileAtomically draws its random names from: count bytes into
// bytes, false when none could be drawn. A test installs its own to make a
// name collide; null puts the system's generator back. Returns the source
// installed before (null for the system's).
using RandomBytesSource = bool (*)(unsigned char* bytes, size_t count);
RandomBytesSource setRandomBytesSource(RandomBytesSource source);
