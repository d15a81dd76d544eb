#pragma once

#include <cstddef>

// The longest plug-in file name (with its terminator) that the pending lists,
// the staging folder and the install helper take: one limit for every name
// either program stages, queues, recovers or cancels, so the helper never
// drops a name the program queued.
inline constexpr size_t kPluginFileNameLimit = 256;

// The plug-in folder's name, beside the program and the install helper: the
// one the program loads from and the helper writes to.
inline constexpr char kPluginFolder[] = "plugins64";

// isValidPluginFileName (update/DownloadUrlPolicy.h) with that limit.
bool isStageablePluginName(const char* name);
