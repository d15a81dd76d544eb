/*
 * Wraps C stdio for UTF-8 paths. fileOpen turns the path into its long wide form through
 * LongPathName, and the mode into UTF-16, for _wfopen. The other calls go straight to the C
 * run-time, with 64-bit offsets for seeking.
 */
#include "base/FileOperations.h"

#include "base/LongPathName.h"
#include "base/Utf8Sequence.h"
#include "base/string/EncodedStr.h"

#include <cstring>

FILE* fileOpen(const char* path, const char* mode)
{
    LongPathName name(path);
    if (!name.isValid())
        return nullptr;
    // A null mode, or one that is not valid UTF-8, fails before any conversion.
    if (mode == nullptr || !isValidUtf8(mode))
        return nullptr;
    EncodedStr wideMode(mode);
    if (wideMode.buffer() == nullptr)
        return nullptr;
    return _wfopen(name.wideForm(), wideMode.wideOrDefault(L""));
}

int fileClose(FILE* stream)
{
    return std::fclose(stream);
}

size_t fileRead(void* buffer, size_t size, size_t count, FILE* stream)
{
    return std::fread(buffer, size, count, stream);
}

size_t fileWrite(const void* buffer, size_t size, size_t count, FILE* stream)
{
    return std::fwrite(buffer, size, count, stream);
}

int fileSeek(FILE* stream, long long offset, int origin)
{
    return _fseeki64(stream, offset, origin);
}

long long fileTell(FILE* stream)
{
    return _ftelli64(stream);
}

long long fileLength(FILE* stream)
{
    // The current position is saved, the stream is moved to the end to read the length, then moved
    // back. The result is -1 when the position cannot be read or the seek to the end fails.
    const long long position = _ftelli64(stream);
    if (position < 0 || _fseeki64(stream, 0, SEEK_END) != 0)
        return -1;
    const long long length = _ftelli64(stream);
    _fseeki64(stream, position, SEEK_SET);
    return length;
}

// A file that exists but cannot be opened for reading counts as absent here.
bool fileExistsByOpen(const char* path)
{
    FILE* stream = fileOpen(path, "r");
    if (stream == nullptr)
        return false;
    std::fclose(stream);
    return true;
}

int fileWriteText(const char* path, const char* text)
{
    FILE* stream = fileOpen(path, "w+t");
    if (stream == nullptr)
        return 0;
    // A full disk refuses the bytes only when the buffer is written out, and
    // the C run-time of Wine does not report that failure from fclose: the
    // explicit flush must succeed as well as the close.
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // A null or empty text skips fwrite, so the file is created or truncated to empty. The result
    // is 1 only when the write, the flush and the close all succeed.
    const bool written = (length == 0 || std::fwrite(text, 1, length, stream) == length) && std::fflush(stream) == 0;
    const bool closed = std::fclose(stream) == 0;
    return written && closed ? 1 : 0;
}
