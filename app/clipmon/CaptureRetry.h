#pragma once

#include <cstdint>

// The delay in ms before capture retry step (0 to 11), -1 past the end.
// From step 6 on the delay d is spread evenly over d - d/4 to d + d/4 by
// random.
int captureRetryDelay(int step, uint32_t random);

// From this step on a retry no longer takes the foreground window as the
// source of the capture.
inline constexpr int kFirstLateCaptureRetryStep = 6;
