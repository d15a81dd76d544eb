#pragma once

#include "base/string/String.h"

// Entry folders are made and moved under a name of their own; when that is
// taken, under the names with "-1" to "-65535" appended. Only a clash moves
// on to the next number: a missing or refused parent fails at once, since
// no other name can fix it.

// Creates parent\name or a numbered variant; created is its path.
bool createFolderWithVariants(const char* parent, const char* name, String& created);
// Moves the folder into parent under its own name or a numbered variant
// ("%s%s-%d" of the parent, the name and the number); moved is the new path.
bool moveFolderWithVariants(const char* folder, const char* parent, String& moved);
// parent with exactly one trailing backslash.
String folderWithSeparator(const char* parent);
