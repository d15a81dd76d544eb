/*
 * Keeps one process-wide watch in an atomic pointer; installing swaps it in, and each reported
 * path goes to whichever watch is installed.
 */
#include "base/FilePathWatch.h"

#include <atomic>

namespace {

std::atomic<FilePathWatch*> g_filePathWatch{nullptr};

}

FilePathWatch* setFilePathWatch(FilePathWatch* watch)
{
    return g_filePathWatch.exchange(watch);
}

void reportFilePathUse(const char* utf8Path)
{
    if (FilePathWatch* watch = g_filePathWatch.load(std::memory_order_acquire))
        watch->pathUsed(utf8Path);
}
