#pragma once

#include <cstddef>

// Why a small fetch failed.
enum SmallFetchError : int
{
    kSmallFetchOk = 0,
    kSmallFetchFailed = 1,
    // The server answered 404 or 410: the thing asked for is not there.
    kSmallFetchGone = 2,
};

// The body of a short reply (a version check, a manifest) into out: at most
// its first 2047 bytes, cut again to size - 1, NUL-terminated. The body goes
// through a temporary file ("qbh" in the temporary folder) that is always
// deleted; a body over 65536 bytes, an empty one, a status outside 200..299
// or 30 s without an end fail. error (optional) gets one of SmallFetchError.
// Blocks: for worker threads.
bool fetchSmallUrl(const char* url, char* out, size_t size, int* error);
