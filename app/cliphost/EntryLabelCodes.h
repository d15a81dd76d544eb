#pragma once

// Codes 1440 to 1470: the one-line label the program shows for a text, a
// bitmap of a size, a file list and generic data, copied into the plug-in's
// buffer of outLength bytes (at most outLength - 1 of them, never ending
// inside a UTF-8 sequence, and a NUL). The result is the number of bytes
// copied; nothing is written for a null buffer or a length below 1.
int describeTextForPlugin(const char* text, char* out, int outLength);
int describeBitmapForPlugin(int width, int height, char* out, int outLength);
// The label of a temporary file-list entry over the bar-joined names
// (UI thread).
int describeFilesForPlugin(const char* files, char* out, int outLength);
// The label of a temporary generic entry over the data (UI thread).
int describeGenericForPlugin(const char* formatName, const void* data, int length, char* out, int outLength);
