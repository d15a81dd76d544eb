/*
 * Small pure helpers that turn stored storage and purge settings into usable values. They also
 * test purge type bits, compare FILETIME ages and count entries to drop for a size budget.
 */
#include "entries/storage/StorageSettings.h"

#include "entries/storage/StorageClass.h"

#include <algorithm>

namespace {

constexpr int kMaxAgeClearMinutes = 527040;
constexpr int kDefaultAgeClearMinutes = 1440;
constexpr uint64_t kFileTimeUnitsPerMinute = 600000000ULL;

} // namespace

int storageModeFromSettings(int storageMode, int saveHistory)
{
    if (storageMode >= StorageMode::Permanent && storageMode <= StorageMode::Memory)
        return storageMode;
    return saveHistory != 0 ? StorageMode::Permanent : StorageMode::SessionOnly;
}

int clampAgeClearMinutes(int minutes)
{
    return minutes >= 1 && minutes <= kMaxAgeClearMinutes ? minutes : kDefaultAgeClearMinutes;
}

bool legacyFlagOrDefault(int value, int fallback)
{
    return value >= 0 ? value != 0 : fallback != 0;
}

int clampPurgeTypesMask(int mask)
{
    return mask < 0 ? 2 : (mask & 23);
}

bool purgeTypeEnabled(int mask, int typeCode)
{
    // Type codes outside 0, 1, 2 and 4 are never enabled, whatever bits an unclamped mask holds.
    // For example, mask 2 with type code 1 tests bit 2 and is enabled.
    if (typeCode != 0 && typeCode != 1 && typeCode != 2 && typeCode != 4)
        return false;
    return (mask & (1 << typeCode)) != 0;
}

bool isOlderThanMinutes(uint64_t a, uint64_t b, int minutes)
{
    if (minutes < 1 || a >= b)
        return false;
    // FILETIME counts 100-nanosecond units, so one minute is 600,000,000 of them; a equal to or
    // after b is never older.
    return b - a > static_cast<uint64_t>(minutes) * kFileTimeUnitsPerMinute;
}

int countOverBudget(const std::vector<uint64_t>& sizes, int count, uint64_t budget)
{
    const int n = std::min(count, static_cast<int>(sizes.size()));
    if (n < 2)
        return 0;
    uint64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += sizes[static_cast<size_t>(i)];
    int removed = 0;
    // Items drop from the end while the sum exceeds the budget, never index 0. Example: sizes {5,
    // 4, 3} with budget 6 go from 12 to 9 to 5, returning 2.
    for (int i = n - 1; i >= 1 && sum > budget; --i) {
        sum -= sizes[static_cast<size_t>(i)];
        ++removed;
    }
    return removed;
}

bool rendererCanRender(bool answered, int flags)
{
    return answered && (flags & 2) != 0;
}
