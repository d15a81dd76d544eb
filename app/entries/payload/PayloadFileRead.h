#pragma once

#include "base/MemBlock.h"

#include <cstdint>

// A payload file read whole (readWholeFile) with a load status; with
// allowEmpty an existing empty file succeeds with size 0.
bool readPayloadFile(const char* path, MemBlock& out, bool allowEmpty, int64_t* size, uint32_t* loadStatus);
