#pragma once

// The entry folder's helpers beside ClipboardEntry's own folder members.
// Where they live (app/entries/):
//
//   folder/EntryFolderSave.cpp     ensureEntryFolder, writeViewCacheFiles,
//                                  the MAIN file's name (mainFormatNameOf,
//                                  findMainFileInfo, wantedMainFileName)
//   folder/MainAndIndexSave.cpp    saveMainAndFacetsActive (and the member
//                                  publishPendingFacets)
//   folder/EntryFolderLoad.cpp     pruneFacetvFiles, the MAIN type of a folder
//                                  (findMainFileType*, findMainTypeInList),
//                                  classifyFolderLoad
//   folder/EntryFolderTimes.cpp    parseEntryFolderTime
//   storage/HeldFolderFiles.cpp    the held files of a session-only folder

#include "base/string/String.h"
#include "entries/folder/FacetsActive.h"

#include <windows.h>

#include <cstdint>
#include <vector>

class ClipboardEntry;

// Makes sure a permanent or session-only entry has its folder (deciding an
// undecided class first); true also for a memory-only one, which has none.
bool ensureEntryFolder(ClipboardEntry& entry);
// Brings MAIN (its payload and name) and FACETS.ACTIVE in line with the
// entry's payload and current FacetState. Every new file is written whole
// before the first one moves into place, so a failure keeps the old pair,
// and a cut-off save leaves a folder that loads (see MainAndIndexSave.cpp).
bool saveMainAndFacetsActive(ClipboardEntry& entry);
// Writes or deletes PREFIX, SNIPPET and THUMB when the view cache is dirty.
bool writeViewCacheFiles(ClipboardEntry& entry);
// Deletes every FACETV file of the folder that no record of the state names.
void pruneFacetvFiles(ClipboardEntry& entry);
// The folder name's time as UTC text (see parseEntryFolderTimeText).
bool parseEntryFolderTime(const ClipboardEntry& entry, String& out, const TIME_ZONE_INFORMATION* zone = nullptr);

// The recorded main format name, or the type's default name.
String mainFormatNameOf(const ClipboardEntry& entry);
// The first "MAIN.*" file of the folder that parses with the entry's type,
// for an entry whose MAIN file was written.
bool findMainFileInfo(ClipboardEntry& entry, MainFileInfo& info);
// The payload file name the entry wants now: the current winner's slot (0
// without one), its type and main format name.
String wantedMainFileName(const ClipboardEntry& entry, int winner);

// Holds one file of the entry's folder when it is session-only.
void holdFolderFile(ClipboardEntry& entry, const char* name);
bool holdsFolderFile(const ClipboardEntry& entry, const char* name);
// Closes the entry's handle on one file, so that a held file goes.
void releaseHeldFolderFile(ClipboardEntry& entry, const char* name);
// Renames a file of the entry's folder. A held file is made permanent
// first and held again under its new name: a handle does not follow its
// file through a rename everywhere (Wine deletes by the old name).
bool renameFolderFile(ClipboardEntry& entry, const char* from, const char* to);
// Moves a whole temporary file of the folder over the file of that name in
// one step (replace, write through). A held file cannot be replaced while
// its handle is open: the handle goes first (and the old file with it, which
// a session-only folder does not keep anyway); the new file is held in its
// place. The temporary file stays where it is when the move fails.
bool replaceFolderFile(ClipboardEntry& entry, const char* temporaryPath, const char* name);

// The type code of the first MAIN name of the folder (skipping folders), or
// -1; scanError tells a listing that failed for another reason than a
// missing folder or match, or that broke off before a MAIN name was found.
int findMainFileType(const char* folder, int* scanError);
int findMainFileTypeQuiet(const char* folder);
int findMainTypeInList(const std::vector<String>& names);
// 0 loaded, 1 invalid (the history loader removes it), 2 unreadable (kept).
int classifyFolderLoad(int mainType, int scanError, bool loaded, int invalidFlag);
