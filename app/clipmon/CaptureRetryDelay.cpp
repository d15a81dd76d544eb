#include "clipmon/CaptureRetry.h"

namespace {

// Delays of the capture retries, growing so that a slow source is waited for
// without hammering the clipboard.
const int kRetryDelaysMs[] = {30, 60, 100, 150, 200, 500, 1000, 2000, 4000, 8000, 8000, 8000};
constexpr int kRetrySteps = sizeof(kRetryDelaysMs) / sizeof(kRetryDelaysMs[0]);

}

int captureRetryDelay(int step, uint32_t random)
{
    if (step < 0 || step >= kRetrySteps)
        return -1;
    const int d = kRetryDelaysMs[step];
    // Late delays are spread so that retries of many programs do not line up.
    if (step < kFirstLateCaptureRetryStep)
        return d;
    return d + static_cast<int>(random % static_cast<uint32_t>(d / 2 + 1)) - d / 4;
}
