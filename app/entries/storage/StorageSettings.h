#pragma once

#include <cstdint>
#include <vector>

// Storage and purge settings kept with the entry model.

// storagemode when it is a StorageMode value; otherwise permanent when the
// legacy savehistory is not 0, else session-only (storagemode defaults to -1
// when absent).
int storageModeFromSettings(int storageMode, int saveHistory);
// ageclearminutes when 1 to 527040 (366 days), else 1440.
int clampAgeClearMinutes(int minutes);
// value != 0 when value >= 0, else fallback != 0.
bool legacyFlagOrDefault(int value, int fallback);
// 2 (bitmaps only) when negative, else the value masked with 23 (bits of
// the type codes 0, 1, 2 and 4).
int clampPurgeTypesMask(int mask);
bool purgeTypeEnabled(int mask, int typeCode);
// a lies more than minutes before b (FILETIME counts); false below 1 minute.
bool isOlderThanMinutes(uint64_t a, uint64_t b, int minutes);
// How many items from the end must go for the sum to fit the budget; the
// first item always stays.
int countOverBudget(const std::vector<uint64_t>& sizes, int count, uint64_t budget);
// A renderer that answered its capability query with flag 2 (can render).
bool rendererCanRender(bool answered, int flags);
