#pragma once

// Moves source over target in one replace with write-through, after the
// system's cached INI copy of source and its file buffers have been flushed,
// so that target is either the old file or the whole new one. When it fails,
// source is deleted and target is untouched. 1 on success, 0 on failure.
int replaceFileAtomically(const char* source, const char* target);

// The same for a file that is no INI file: its buffers are flushed and it is
// moved over target in one replace with write-through, or deleted. (Asking
// the system to flush its INI cache of a file makes it read the file as an
// INI file, which for a large one costs seconds.)
int replaceFileDurably(const char* source, const char* target);
