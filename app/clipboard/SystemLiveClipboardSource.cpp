#include "clipboard/LiveClipboardSource.h"

#include "base/ScopedHandles.h"
#include "clipboard/ClipboardBytes.h"

#include <cstring>

uint32_t SystemLiveClipboardSource::sequenceNumber()
{
    return m_clipboard.sequenceNumber();
}

bool SystemLiveClipboardSource::open()
{
    return m_clipboard.open();
}

void SystemLiveClipboardSource::close()
{
    m_clipboard.close();
}

bool SystemLiveClipboardSource::firstFormat(uint32_t& format)
{
    // EnumClipboardFormats answers 0 both at the end and on an error; only
    // the last error tells them apart.
    SetLastError(0);
    format = EnumClipboardFormats(0);
    return format != 0 || GetLastError() == 0;
}

uint32_t SystemLiveClipboardSource::nextFormat(uint32_t format)
{
    return EnumClipboardFormats(format);
}

bool SystemLiveClipboardSource::listFormats(std::vector<uint32_t>& out)
{
    out.clear();
    SetLastError(0);
    for (uint32_t format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
        out.push_back(format);
    return GetLastError() == 0;
}

bool SystemLiveClipboardSource::isFormatAvailable(uint32_t format)
{
    return IsClipboardFormatAvailable(format) != FALSE;
}

HANDLE SystemLiveClipboardSource::dataHandle(uint32_t format)
{
    return GetClipboardData(format);
}

bool SystemLiveClipboardSource::readBytes(uint32_t format, MemBlock& out)
{
    return readClipboardBytes(format, out, nullptr);
}

bool SystemLiveClipboardSource::readBytesCapped(uint32_t format, uint64_t cap, MemBlock& out)
{
    out.resize(0);
    HANDLE data = GetClipboardData(format);
    if (data == nullptr)
        return false;
    const SIZE_T size = GlobalSize(data);
    if (size == 0 || size > cap || size > 0x7FFFFFFF)
        return false;
    ScopedGlobalLock lock(data);
    if (!lock || out.resize(static_cast<int>(size), true) == nullptr)
        return false;
    std::memcpy(out.getMemory(), lock.get(), size);
    return true;
}

bool SystemLiveClipboardSource::readDword(uint32_t format, uint32_t& out)
{
    HANDLE data = GetClipboardData(format);
    if (data == nullptr || GlobalSize(data) < 4)
        return false;
    ScopedGlobalLock lock(data);
    if (!lock)
        return false;
    std::memcpy(&out, lock.get(), 4);
    return true;
}

bool SystemLiveClipboardSource::hasData(uint32_t format)
{
    HANDLE data = GetClipboardData(format);
    if (data == nullptr || GlobalSize(data) == 0)
        return false;
    ScopedGlobalLock lock(data);
    return lock.isValid();
}
