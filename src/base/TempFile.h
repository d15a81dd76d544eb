#pragma once

// Room of the caller's buffer for a temporary file's UTF-8 path.
inline constexpr int kTempPathBytes = 8192;

// Creates a new empty file named prefix + "-XXXXXXXX-XXXX.tmp" (tick count and
// a process-wide counter) in folder, and writes its UTF-8 path to outPath
// (kTempPathBytes bytes) when given. prefix defaults to "WT" and is cut to
// three characters; folder defaults to the system's temporary folder.
// 1 on success; 0 with the last error set otherwise.
int fileCreateTemp(char* outPath, const char* prefix, const char* folder);
