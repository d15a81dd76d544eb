/*
 * Implements the Win32 clock on the performance counter, with its frequency read once during
 * static start-up, and supplies the shared default instance.
 */
#include "entries/diagnostics/PayloadDiagnosticsClock.h"

#include <windows.h>

namespace {

int64_t readCounterFrequency()
{
    LARGE_INTEGER frequency{};
    if (!QueryPerformanceFrequency(&frequency))
        return 0;
    return frequency.QuadPart;
}

// A failed frequency query leaves 0 here, and nowMicros then always returns 0.
const int64_t counterFrequency = readCounterFrequency();
Win32PayloadDiagnosticsClock defaultClock;

} // namespace

uint64_t Win32PayloadDiagnosticsClock::nowMicros()
{
    if (counterFrequency < 1)
        return 0;
    LARGE_INTEGER count{};
    if (!QueryPerformanceCounter(&count))
        return 0;
    const uint64_t ticks = static_cast<uint64_t>(count.QuadPart);
    // Example: at frequency 10,000,000 and 25,000,005 ticks, the parts are 2 × 1,000,000 and
    // 5,000,005 × 1,000,000 / 10,000,000 = 500,000, so the result is 2,500,000 µs.
    const uint64_t frequency = static_cast<uint64_t>(counterFrequency);
    // Split so that the multiplication cannot overflow for long uptimes.
    return (ticks / frequency) * 1000000ULL + ((ticks % frequency) * 1000000ULL) / frequency;
}

PayloadDiagnosticsClock& defaultPayloadDiagnosticsClock()
{
    return defaultClock;
}
