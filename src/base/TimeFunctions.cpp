/*
 * Reads the system clocks and converts between Unix seconds and FILETIME counts. The performance
 * frequency is queried once and kept in a function-local static. getPerfTimeSeconds falls back to
 * the tick count when the frequency is missing or the counter read fails.
 */
#include "base/TimeFunctions.h"

#include <windows.h>

namespace {

constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ull;
constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ull;

// Read once: the frequency is fixed at boot.
LONGLONG performanceFrequency()
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER value;
        return QueryPerformanceFrequency(&value) ? value.QuadPart : 0;
    }();
    return frequency;
}

}

unsigned long getTickCountMs()
{
    return GetTickCount();
}

time_t getTimeNow()
{
    return std::time(nullptr);
}

double getPerfTimeSeconds()
{
    const LONGLONG frequency = performanceFrequency();
    LARGE_INTEGER counter;
    if (frequency <= 0 || !QueryPerformanceCounter(&counter))
        return static_cast<double>(GetTickCount()) / 1000.0;
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency);
}

uint64_t unixTimeToFileTime(uint32_t t)
{
    // Example: t = 0 gives 11644473600 × 10^7 = 116444736000000000, the Unix epoch as a FILETIME.
    // The 64-bit product cannot overflow for any 32-bit t.
    return (static_cast<uint64_t>(t) + kSecondsFrom1601To1970) * kFileTimeUnitsPerSecond;
}

uint32_t fileTimeToUnixTime(uint64_t ft)
{
    if (ft < kUnixEpochAsFileTime)
        return 0;
    const uint64_t seconds = (ft - kUnixEpochAsFileTime) / kFileTimeUnitsPerSecond;
    // A time beyond the 32-bit range of seconds is clamped to 0xFFFFFFFF instead of wrapping.
    return seconds > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(seconds);
}

uint64_t fileTimeNow()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}
