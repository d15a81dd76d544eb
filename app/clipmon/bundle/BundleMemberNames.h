#pragma once

#include <cstddef>

// The names of bundle members, as the archive layer judges them before it
// reads or writes a byte. A bundle holds "manifest.ini", "<folder>/" and
// "<folder>/<file>"; names an archive from elsewhere may carry (absolute
// paths, drives, streams, "..", devices) are refused for the whole archive,
// because on extraction they would reach outside the destination folder or
// into a device.

// The longest member name read: longer names are refused, never cut, since a
// cut name would name another file.
inline constexpr int kMaxBundleMemberName = 1023;

enum class BundleMemberKind
{
    // Refused: the archive is not read any further.
    Unsafe,
    Manifest,
    Folder,
    FolderFile,
    // Safe, but of a shape no importer uses: skipped.
    Other,
};

// Classifies the first length bytes of name (which may hold a zero byte: a
// name read from an archive is counted, not terminated). Unsafe: empty; a
// leading "/" or "\"; a ":" anywhere; a byte below 32 or one of < > " | ? *;
// a component (split at "/" and "\") made only of dots and blanks, which the
// system would read as "." or ".." once it trims them; a component that
// names a device. Folder and FolderFile use "/" only: a backslash elsewhere
// makes the name Other, so that reading and extracting see the same members.
BundleMemberKind classifyBundleMember(const char* name, size_t length);

// No byte above 127: the name reads the same in UTF-8 and in any ANSI code
// page.
bool isAsciiName(const char* name);
