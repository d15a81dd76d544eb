/*
 * Gives minizip file callbacks over a Win32 handle, with a read-ahead buffer and a write-behind
 * buffer held in one ArchiveStream per open file. openArchiveStream creates the stream. The read,
 * write, tell and seek callbacks move its own position and touch the file only to fill or empty a
 * buffer. closeArchiveStream flushes and frees the stream. Pending writes reach the file before
 * any read or end-relative seek does, so both see the bytes written so far.
 */
#include "clipmon/bundle/BundleArchiveFile.h"

#include "base/LongPathName.h"
#include "base/string/EncodedStr.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// One open archive file. minizip reads and writes headers a byte or a field
// at a time, so both go through a buffer: thousands of members would
// otherwise cost a system call per field. The stream keeps its own position;
// the file pointer is moved only when the file is touched. A write error
// shows when the buffer reaches the file, at the latest when it is closed.
struct ArchiveStream
{
    // Reads shorter than this fill the read-ahead buffer and writes shorter than this collect in
    // pending; anything this size or larger goes straight to the file.
    static constexpr DWORD kBufferSize = 65536;

    HANDLE file = INVALID_HANDLE_VALUE;
    // Sticky: set by any failed read, write or end seek and never cleared, so archiveStreamError
    // keeps reporting it.
    bool failed = false;
    uint64_t position = 0;
    // Bytes read ahead, from bufferStart.
    std::vector<char> buffer;
    uint64_t bufferStart = 0;
    // Zero means no read-ahead is valid; each write sets it so stale bytes are not served.
    DWORD bufferLength = 0;
    // Bytes written but not yet in the file, from pendingStart.
    std::vector<char> pending;
    uint64_t pendingStart = 0;

    bool moveTo(uint64_t offset)
    {
        LARGE_INTEGER distance{};
        distance.QuadPart = static_cast<LONGLONG>(offset);
        return SetFilePointerEx(file, distance, nullptr, FILE_BEGIN) != FALSE;
    }

    // Pending writes go out first so a read of bytes just written finds them in the file; got may
    // be less than size at the end of the file.
    bool readAt(uint64_t offset, void* into, DWORD size, DWORD& got)
    {
        got = 0;
        return flush() && moveTo(offset) && ReadFile(file, into, size, &got, nullptr);
    }

    bool writeAt(uint64_t offset, const void* from, DWORD size)
    {
        DWORD done = 0;
        if (moveTo(offset) && WriteFile(file, from, size, &done, nullptr) && done == size)
            return true;
        failed = true;
        return false;
    }

    // False when the stream had already failed, even with nothing pending; pending is emptied
    // whether or not the write succeeded.
    bool flush()
    {
        if (pending.empty())
            return !failed;
        const bool written = writeAt(pendingStart, pending.data(), static_cast<DWORD>(pending.size()));
        pending.clear();
        return written;
    }
};

// The thread's last error is set on refusal, which bundleArchiveName and bundleFolderName hand
// back to their callers.
bool fitsBundlePathLimit(const char* path)
{
    if (path == nullptr || *path == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (EncodedStr(path).wideLength() > kMaxBundlePathUnits) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return true;
}

// Read mode lets others read; write modes share nothing. Only the create mode replaces a file, and
// the plain write mode needs an existing one. Null when CreateFileW fails.
voidpf ZCALLBACK openArchiveStream(voidpf, const void* filename, int mode)
{
    const EncodedStr wide(static_cast<const char*>(filename));
    DWORD access = GENERIC_READ;
    DWORD share = FILE_SHARE_READ;
    DWORD disposition = OPEN_EXISTING;
    if ((mode & ZLIB_FILEFUNC_MODE_CREATE) != 0) {
        // A bundle is always written new; nobody may read it half-written.
        access = GENERIC_READ | GENERIC_WRITE;
        share = 0;
        disposition = CREATE_ALWAYS;
    } else if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0) {
        access = GENERIC_READ | GENERIC_WRITE;
        share = 0;
    }
    const HANDLE file =
        CreateFileW(wide.wideOrDefault(L""), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    auto* stream = new ArchiveStream;
    stream->file = file;
    return stream;
}

// Copies from the read-ahead while position lies in it, else refills it at position, and stops
// when a refill brings nothing; the count returned is short only at the end of the file or on
// failure.
uLong ZCALLBACK readArchiveStream(voidpf, voidpf opaque, void* into, uLong size)
{
    auto* stream = static_cast<ArchiveStream*>(opaque);
    auto* out = static_cast<char*>(into);
    uLong done = 0;
    while (done < size) {
        // Meaningful only once position >= bufferStart is checked: bufferStart 1000, bufferLength
        // 65536 and position 1010 give 10, so up to 65526 bytes come from the buffer.
        const uint64_t inBuffer = stream->position - stream->bufferStart;
        if (stream->position >= stream->bufferStart && inBuffer < stream->bufferLength) {
            const DWORD part =
                static_cast<DWORD>(std::min<uint64_t>(size - done, stream->bufferLength - inBuffer));
            std::memcpy(out + done, stream->buffer.data() + inBuffer, part);
            done += part;
            stream->position += part;
            continue;
        }
        DWORD got = 0;
        // Whatever this one direct read returns ends the call.
        if (size - done >= ArchiveStream::kBufferSize) {
            // Member data in large blocks goes straight to the caller.
            if (!stream->readAt(stream->position, out + done, size - done, got))
                stream->failed = true;
            done += got;
            stream->position += got;
            break;
        }
        stream->buffer.resize(ArchiveStream::kBufferSize);
        stream->bufferStart = stream->position;
        stream->bufferLength = 0;
        if (!stream->readAt(stream->position, stream->buffer.data(), ArchiveStream::kBufferSize, got))
            stream->failed = true;
        stream->bufferLength = got;
        if (got == 0)
            break;
    }
    return done;
}

// Small contiguous writes collect in pending: 100 bytes at 0, then 50 at 100, leave 150 pending
// from 0. A write elsewhere, or one pushing pending past kBufferSize, flushes first.
uLong ZCALLBACK writeArchiveStream(voidpf, voidpf opaque, const void* from, uLong size)
{
    auto* stream = static_cast<ArchiveStream*>(opaque);
    stream->bufferLength = 0;
    if (!stream->pending.empty() &&
        (stream->position != stream->pendingStart + stream->pending.size() ||
         stream->pending.size() + size > ArchiveStream::kBufferSize))
        stream->flush();
    // A write this large always overflowed pending and flushed it above, so it lands after the
    // buffered bytes.
    if (size >= ArchiveStream::kBufferSize) {
        if (!stream->writeAt(stream->position, from, static_cast<DWORD>(size)))
            return 0;
    } else {
        if (stream->pending.empty())
            stream->pendingStart = stream->position;
        stream->pending.insert(stream->pending.end(), static_cast<const char*>(from),
                               static_cast<const char*>(from) + size);
    }
    stream->position += size;
    // Once the stream has failed, 0 is returned even for bytes it just buffered.
    return stream->failed ? 0 : size;
}

ZPOS64_T ZCALLBACK tellArchiveStream(voidpf, voidpf opaque)
{
    return static_cast<ArchiveStream*>(opaque)->position;
}

// Moves only position, never the file pointer. A cast turns 2^64 - 4 into -4, so a
// current-relative move from 10 lands at 6.
long ZCALLBACK seekArchiveStream(voidpf, voidpf opaque, ZPOS64_T offset, int origin)
{
    auto* stream = static_cast<ArchiveStream*>(opaque);
    // minizip passes backward moves as the unsigned form of a negative offset.
    const auto distance = static_cast<int64_t>(offset);
    int64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = static_cast<int64_t>(stream->position);
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        LARGE_INTEGER size{};
        if (!stream->flush() || !GetFileSizeEx(stream->file, &size)) {
            stream->failed = true;
            return -1;
        }
        base = size.QuadPart;
    } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
        return -1;
    }
    // A target before the start is refused and position stays; one past the end is accepted.
    if (base + distance < 0)
        return -1;
    stream->position = static_cast<uint64_t>(base + distance);
    return 0;
}

// The stream is freed whatever the outcome; 0 only when both the flush and the close succeeded.
int ZCALLBACK closeArchiveStream(voidpf, voidpf opaque)
{
    auto* stream = static_cast<ArchiveStream*>(opaque);
    const bool flushed = stream->flush();
    const bool closed = CloseHandle(stream->file) != FALSE;
    delete stream;
    return flushed && closed ? 0 : -1;
}

int ZCALLBACK archiveStreamError(voidpf, voidpf opaque)
{
    return static_cast<ArchiveStream*>(opaque)->failed ? 1 : 0;
}

} // namespace

bool bundleArchiveName(const char* path, String& name)
{
    // Emptied first, so it stays empty on every refusal.
    name = String();
    if (!fitsBundlePathLimit(path))
        return false;
    const LongPathName longName(path);
    if (!longName.isValid())
        return false;
    name = longName.prefixedUtf8();
    return !name.isEmpty();
}

bool bundleFolderName(const char* path, String& name)
{
    name = String();
    if (!fitsBundlePathLimit(path))
        return false;
    const LongPathName longName(path, LongPathName::kDirectoryLimit);
    if (!longName.isValid())
        return false;
    name = longName.utf8();
    return !name.isEmpty();
}

// The callbacks ignore minizip's opaque argument, so it stays null and all state lives in the
// stream openArchiveStream returns.
zlib_filefunc64_def bundleArchiveFileFunctions()
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openArchiveStream;
    functions.zread_file = readArchiveStream;
    functions.zwrite_file = writeArchiveStream;
    functions.ztell64_file = tellArchiveStream;
    functions.zseek64_file = seekArchiveStream;
    functions.zclose_file = closeArchiveStream;
    functions.zerror_file = archiveStreamError;
    functions.opaque = nullptr;
    return functions;
}
