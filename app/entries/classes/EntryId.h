#pragma once

#include <cstdint>

// Entry ids: the per-run seed in the high half, a process-wide counter that
// starts at 1 in the low half. Unique within a run; never written to disk.
uint64_t newEntryId();
uint32_t makeEntryIdSeed();
