/*
 * Converts CF_UNICODETEXT blocks to UTF-8, looking for the terminating NUL only within the block's
 * own size.
 */
#include "clipboard/ClipboardText.h"

#include "base/Memory.h"
#include "base/ScopedHandles.h"

bool readUnicodeTextHandle(HANDLE handle, String& out)
{
    if (handle == nullptr)
        return false;
    const SIZE_T size = GlobalSize(handle);
    ScopedGlobalLock lock(handle);
    if (!lock)
        return false;
    return readUnicodeTextBytes(lock.get(), size, out);
}

bool readUnicodeTextBytes(const void* block, size_t size, String& out)
{
    if (block == nullptr || size < 2)
        return false;
    // A source may hand over a block without a terminator; reading past it
    // would read whatever lies behind the block.
    size_t limit = size / 2;
    // Keeps count + 1 within an int for WideCharToMultiByte: 0x7FFFFFFE units plus the NUL make
    // 0x7FFFFFFF.
    if (limit > 0x7FFFFFFE)
        limit = 0x7FFFFFFE;
    const wchar_t* units = static_cast<const wchar_t*>(block);
    size_t count = 0;
    while (count < limit && units[count] != L'\0')
        ++count;
    // Text with no NUL inside the block is rejected rather than cut. Example: 6 bytes holding
    // "abc" give limit 3 and count 3, so the call fails.
    if (count == limit)
        return false;
    const int withNul = static_cast<int>(count + 1);
    // This first call only sizes the buffer. Because withNul counts the NUL, the converted buffer
    // ends in one and can be assigned to out as a C string.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, units, withNul, nullptr, 0, nullptr, nullptr);
    if (bytes < 1)
        return false;
    char* buffer = static_cast<char*>(memAlloc(static_cast<size_t>(bytes), false));
    if (buffer == nullptr)
        return false;
    const bool converted = WideCharToMultiByte(CP_UTF8, 0, units, withNul, buffer, bytes, nullptr, nullptr) == bytes;
    if (converted)
        out = buffer;
    memFree(buffer);
    return converted;
}
