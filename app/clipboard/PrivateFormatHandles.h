#pragma once

#include <windows.h>

#include <cstdint>

// Clipboard formats 0x200 to 0x2FF are private to the program that sets
// them: Windows never frees their data handles when the clipboard is
// emptied, and asks the clipboard owner to free them on WM_DESTROYCLIPBOARD.
// The program owns the clipboard through the monitor's window when it writes
// an entry back (a facet recorded from such a format, "CF_0x02xx", goes back
// under its number) or when a plug-in writes through it.
inline constexpr uint32_t kFirstPrivateClipboardFormat = 0x200;
inline constexpr uint32_t kLastPrivateClipboardFormat = 0x2FF;

bool isPrivateClipboardFormat(uint32_t format);

// Notes a handle the clipboard accepted from the program; only those of the
// private range are kept.
void notePrivateFormatHandle(uint32_t format, HANDLE handle);
// The clipboard the program owned was emptied (WM_DESTROYCLIPBOARD): the
// noted handles are freed and forgotten.
void releasePrivateFormatHandles();

// What becomes of those handles when the clipboard is emptied.
class PrivateFormatRelease
{
public:
    virtual ~PrivateFormatRelease() = default;
    // True where emptying the clipboard frees them anyway: Wine frees every
    // memory handle of the clipboard, those of private formats included
    // (right after WM_DESTROYCLIPBOARD), so a free of ours would be a second.
    virtual bool freedBySystem() = 0;
    virtual void freeHandle(HANDLE handle) = 0;
};

// Installs a release (null: the system's); returns the one installed before
// (null for the system's).
PrivateFormatRelease* setPrivateFormatRelease(PrivateFormatRelease* release);
