#pragma once

// A number below n from the calling thread's own MT19937 generator; 0 when
// n < 2. Each thread seeds its generator on its first call, so threads never
// share state and no lock is taken.
unsigned threadRandom(unsigned n);
