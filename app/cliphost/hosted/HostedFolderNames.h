#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Names of the folders that hold a plug-in's hosted entries: under the
// plug-in data root, the module's folder, "HostedEntries", one folder per
// collection and one per generation.

inline constexpr const char kHostedEntriesFolder[] = "HostedEntries";
inline constexpr const char kPublishedFileName[] = "PUBLISHED";
inline constexpr const char kTransientSubfolder[] = "Transient";

// The collection's name made safe as a folder name (at most 48 bytes, cut
// between UTF-8 sequences, "collection" when nothing is left), "--" and the
// 16 hex digits of the FNV-1a hash of the name as given: "abc" gives
// "abc--e71fa2190541574b". Names that sanitise alike keep apart by the hash.
std::string hostedCollectionFolderName(const char* name);

// A module name may name a folder of the data root: a valid file name that
// is no device name (CON, NUL, COM1 ...) and does not end with a dot or a
// blank, which the system would drop so that the folder of another module
// could be reached.
bool isHostedModuleFolderName(const char* module);

// The collection folder "<root><module>\HostedEntries\<folder name>\" of a
// root ending with a backslash.
std::string hostedCollectionPath(const std::string& root, const char* module, const char* name);

// The generation folder name of a local time, "YYYYMMDD-hhmmss"; with n
// above 0 the numbered form "YYYYMMDD-hhmmss-n" used when that is taken.
std::string generationTimeName(const SYSTEMTIME& time, int n);

// The first generation folder name of the time that taken refuses: the
// time's own name, then its numbered forms from 1 to 9999; empty when all
// are taken.
std::string firstFreeGenerationName(const SYSTEMTIME& time, const std::function<bool(const std::string&)>& taken);

// Equal names of folders (ASCII case ignored, as generation folder names
// are compared).
bool sameFolderNameIgnoringCase(const std::string& a, const std::string& b);
