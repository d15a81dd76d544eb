#include "base/ThreadRandom.h"

#include <windows.h>

#include <cstdint>
#include <ctime>
#include <random>

namespace {

struct ThreadGenerator
{
    std::mt19937 engine;
    uint64_t calls = 0;
};

thread_local ThreadGenerator t_generator;

// The thread and process ids keep two threads that start in the same second
// (and two processes started together) from drawing the same sequence.
uint32_t threadSeed()
{
    uint32_t seconds = static_cast<uint32_t>(std::time(nullptr));
    return seconds + GetCurrentThreadId() * 456u + GetCurrentProcessId() * 123u;
}

}

unsigned threadRandom(unsigned n)
{
    ThreadGenerator& generator = t_generator;
    if (generator.calls++ == 0)
        generator.engine.seed(threadSeed());
    if (n < 2)
        return 0;
    return static_cast<uint32_t>(generator.engine()) % n;
}
