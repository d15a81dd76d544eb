#pragma once

#include "base/ScopedHandles.h"
#include "base/string/String.h"

// A file of a session-only entry folder, opened a second time for reading
// and deletion with delete-on-close (all sharing allowed): when the handle
// closes, by the program or by the system at process end, also an abnormal
// one, the file is deleted.
class HeldFile
{
public:
    HeldFile() = default;
    HeldFile(HeldFile&&) noexcept = default;
    HeldFile& operator=(HeldFile&&) noexcept = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Not held when the file cannot be opened.
    static HeldFile open(const char* path);

    bool isHeld() const { return m_handle.isValid(); }
    const String& path() const { return m_path; }
    // Makes the file permanent and gives up the handle; true when the file
    // stays (also when nothing was held). When the system refuses to clear
    // delete-on-close, the bytes are read through the handle and written to
    // a new file that replaces the original once the handle is closed. When
    // the bytes cannot be copied the file stays held and the result is
    // false; when the copy cannot take the file's name afterwards (another
    // program still has the deleted file open), the bytes stay in the
    // "KEEP.tmp" copy beside it and the result is false.
    bool keep();
    // Closes the handle, so the file goes.
    void release() { m_handle.reset(); }

private:
    bool keepByRewriting();

    ScopedHandle m_handle;
    String m_path;
};
