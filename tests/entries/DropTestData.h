/*
 * Builds, in movable global memory, a CF_HDROP block made of a DROPFILES header followed by the
 * given paths in UTF-16, each ending in a null, with one extra null ending the list. The object
 * owns that memory and frees it when destroyed, so the HDROP from get() is valid only while the
 * object lives.
 */
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

// A drop handle (CF_HDROP data) holding the given UTF-8 paths, as the
// clipboard hands one over after files were copied in Explorer.
class DropHandle
{
public:
    explicit DropHandle(const std::vector<std::string>& paths)
    {
        std::wstring list;
        for (const std::string& path : paths) {
            // A null buffer makes the call return the needed length; the explicit size leaves the
            // terminator out.
            const int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
            std::wstring wide(static_cast<size_t>(length), L'\0');
            MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
            list += wide;
            list += L'\0';
        }
        // This second null ends the list; an empty input gives just the two nulls.
        list += L'\0';
        const size_t listBytes = list.size() * sizeof(wchar_t);
        // Zero-fill leaves the DROPFILES fields that are not set below at zero.
        m_memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + listBytes);
        unsigned char* data = static_cast<unsigned char*>(GlobalLock(m_memory));
        DROPFILES header{};
        // pFiles is the byte offset of the list, which begins right after the header.
        header.pFiles = sizeof(DROPFILES);
        header.fWide = TRUE;
        std::memcpy(data, &header, sizeof(header));
        std::memcpy(data + sizeof(header), list.data(), listBytes);
        GlobalUnlock(m_memory);
    }
    // Copying is deleted, so only one object ever frees this memory.
    ~DropHandle() { GlobalFree(m_memory); }
    DropHandle(const DropHandle&) = delete;
    DropHandle& operator=(const DropHandle&) = delete;

    HDROP get() const { return static_cast<HDROP>(m_memory); }

private:
    HGLOBAL m_memory = nullptr;
};
