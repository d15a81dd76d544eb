#pragma once

#include "base/string/String.h"

class ClipboardEntry;

// Persisted bitmap and generic entries remember the file their payload lives
// in; these keep that path right when the file is rewritten or its folder
// moves. Entries that remember no path are left alone.
void rememberPayloadPath(ClipboardEntry& entry, const String& path);
// The remembered path as it stands ("" also for entries that remember none).
String rememberedPayloadPath(ClipboardEntry& entry);
// Sets the remembered path as it is given, "" included; entries that
// remember none are left alone.
void setRememberedPayloadPath(ClipboardEntry& entry, const String& path);
// The remembered path, when it lies in oldFolder, moves to newFolder with it.
void followFolderMove(ClipboardEntry& entry, const String& oldFolder, const String& newFolder);
