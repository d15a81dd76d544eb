#pragma once

#include <cstdint>
#include <ctime>

// The program's time units: seconds since 1970, FILETIME counts (100 ns
// since 1601), tick-count milliseconds and performance-counter seconds.

unsigned long getTickCountMs();
time_t getTimeNow();
// The performance counter in seconds; tick count / 1000 without one.
double getPerfTimeSeconds();
uint64_t unixTimeToFileTime(uint32_t t);
// The system time as a FILETIME count.
uint64_t fileTimeNow();
// 0 before 1970; clamped to 32 bits.
uint32_t fileTimeToUnixTime(uint64_t ft);
