#include "entries/storage/HeldFile.h"

#include "base/FileOperations.h"
#include "base/PathText.h"
#include "base/WholeFile.h"
#include "entries/storage/KeepRefusal.h"

#include <windows.h>

#include <atomic>
#include <climits>

namespace {

// FileDispositionInfoEx and its flags are hidden by the MinGW headers.
constexpr FILE_INFO_BY_HANDLE_CLASS kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr ULONG kDispositionFlagOnClose = 0x00000008;

struct FileDispositionInfoExRecord
{
    ULONG flags;
};

std::atomic<uint64_t> nextKeepNumber{1};

bool readThroughHandle(HANDLE file, MemBlock& out)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > INT_MAX)
        return false;
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return false;
    MemBlock bytes;
    if (size.QuadPart > 0 && !bytes.resize(static_cast<int>(size.QuadPart), true))
        return false;
    DWORD done = 0;
    while (done < static_cast<DWORD>(size.QuadPart)) {
        DWORD read = 0;
        if (!ReadFile(file, static_cast<char*>(bytes.getMemory()) + done, static_cast<DWORD>(size.QuadPart) - done,
                      &read, nullptr) ||
            read == 0)
            return false;
        done += read;
    }
    out = std::move(bytes);
    return true;
}

} // namespace

HeldFile HeldFile::open(const char* path)
{
    HeldFile held;
    if (!path || !*path)
        return held;
    held.m_handle.reset(fileCreate(path, GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (held.m_handle.isValid())
        held.m_path = path;
    return held;
}

bool HeldFile::keep()
{
    if (!m_handle.isValid())
        return true;
    if (KeepRefusal* refusal = keepRefusal(); refusal && refusal->refuses(m_path.getValue()))
        return false;
    // The on-close flag without the delete flag clears delete-on-close.
    FileDispositionInfoExRecord disposition{kDispositionFlagOnClose};
    if (SetFileInformationByHandle(m_handle.get(), kFileDispositionInfoEx, &disposition, sizeof(disposition))) {
        m_handle.reset();
        return true;
    }
    return keepByRewriting();
}

// The bytes go to a new file before the handle closes, so that they are on
// disk at every moment: written after the close, a failed write would lose
// them with the file.
bool HeldFile::keepByRewriting()
{
    String path;
    if (!getFinalPathOfHandle(m_handle.get(), path) || path.isEmpty())
        path = m_path;
    MemBlock bytes;
    if (path.isEmpty() || !readThroughHandle(m_handle.get(), bytes))
        return false;
    const String copy = StringPrintf("%s\\KEEP.tmp.%lu.%llu", parentPath(path.getValue()).getValue(),
                                     GetCurrentProcessId(), static_cast<unsigned long long>(nextKeepNumber++));
    if (!writeWholeFile(copy.getValue(), bytes.getMemory(), bytes.getSize(), true))
        return false;
    m_handle.reset();
    if (fileMoveEx(copy.getValue(), path.getValue(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // The name may still be taken by the deleted file while somebody else
    // has it open; the copy then keeps the bytes under its own name.
    if (writeWholeFile(path.getValue(), bytes.getMemory(), bytes.getSize(), true)) {
        fileDelete(copy.getValue());
        return true;
    }
    return false;
}
