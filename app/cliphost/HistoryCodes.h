#pragma once

// The host codes that read and change the live history by index (UI
// thread). Each answers what its code gives without a history monitor
// (before start-up finished, after shutdown began). Pointers they return
// belong to the entry and hold only until it changes or leaves the history.

// Code 20.
int historyCountForPlugin();
// Code 30: the type code; -1 for an index out of range.
int entryTypeForPlugin(int index);
// Code 40: the text of the entry's view ("" without one); null for an index
// out of range.
const char* entryTextForPlugin(int index);
// Codes 50 and 60: the size of a bitmap entry's view thumbnail (0 without
// one); -1 for other types and an index out of range.
int thumbnailWidthForPlugin(int index);
int thumbnailHeightForPlugin(int index);
// Code 70: a bitmap entry's thumbnail pixels, copied once into the entry's
// own cache; null otherwise.
const void* thumbnailBitsForPlugin(int index);
// Code 100: the file names of a file-list entry's view; -1 for other types,
// 0 for an index out of range.
int fileCountForPlugin(int index);
// Code 110: file name j of a file-list entry's view; null otherwise.
const char* fileNameForPlugin(int index, int j);

// Codes 80 and 90: an index out of range is ignored; to -1 moves to the
// end, and to counts positions before the move.
void deleteEntryForPlugin(int index);
void moveEntryForPlugin(int from, int to);
