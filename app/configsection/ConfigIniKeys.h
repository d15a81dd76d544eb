#pragma once

#include "base/PtrList.h"
#include "base/string/String.h"

// Questions and key moves on INI files, beside the configuration store.

// A key is absent only when reads with two different one-character defaults
// each give back their own default; a key written empty is present.
bool iniKeyExists(const char* file, const char* section, const char* key);
bool iniSectionHasKeys(const char* file, const char* section);
// Append new String objects (the caller deletes them); return the count.
int listIniSectionKeys(const char* file, const char* section, PtrList<String>& outList);
int listIniSections(const char* file, PtrList<String>& outList);

// Copies the keys of a section that start with prefix (ignoring case; every
// key for an empty prefix), without the prefix when stripPrefix is set,
// leaving present target keys alone when skipExisting is set.
void copyIniKeys(const char* sourceFile, const char* sourceSection, const char* targetFile, const char* targetSection,
                 const char* prefix, bool stripPrefix, bool skipExisting);
// Copies a section and its dotted sections ("section.suffix") into
// targetSection and its dotted sections, leaving present keys alone.
void copyIniSectionTree(const char* sourceFile, const char* section, const char* targetFile, const char* targetSection);
void deleteIniKeysWithPrefix(const char* file, const char* section, const char* prefix);
// Deletes a section and its dotted sections.
void deleteIniSectionTree(const char* file, const char* section);
