#pragma once

#include <cstdint>

// What the former built-in plug-in settings need of the store's state.

// The canonical path, after the check that it is set.
const char* checkedCanonicalPath();
bool isOpenSessionToken(uint32_t token);
// The file holding the main section: the routed file, or the canonical one.
const char* mainSectionFile();
bool mainSectionInOtherFile();
const char* mainSectionName();
// Whether this session wrote to a section of module (or a dotted one of it).
bool wasModuleTouched(const char* module);
