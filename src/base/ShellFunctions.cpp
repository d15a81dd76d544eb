/*
 * Converts UTF-8 paths and texts to UTF-16 and hands them to the wide Win32 calls for process
 * creation, shell execution, the open-file dialog, dropped files and sound playback. Each path
 * goes through LongPathName, and its wideForm or utf8 is used only after isValid() holds. Optional
 * texts go through convertOptional and optionalWide, so a null argument stays null and an empty
 * one becomes L"". Both shellExecute overloads funnel into shellExecuteWide, which picks
 * ShellExecuteW or ShellExecuteExW depending on whether a process handle is wanted.
 * shellExecuteWithProcess builds on that path.
 */
#include "base/ShellFunctions.h"

#include "base/LongPathName.h"
#include "base/MemBlock.h"
#include "base/string/EncodedStr.h"
#include "base/string/TextConverter.h"

#include <commdlg.h>
#include <mmsystem.h>

namespace {

// These match the codes ShellExecuteW returns for file not found, path not found and access
// denied, so callers can test every result the same way (32 or below means failure).
constexpr INT_PTR kFileNotFound = 2;
constexpr INT_PTR kPathNotFound = 3;
constexpr INT_PTR kAccessDenied = 5;
// The name buffer's size in characters, passed as nMaxFile; the block holds twice as many bytes.
constexpr DWORD kOpenFileNameChars = 32768;

// A text that may be absent: absent stays null, present must convert.
bool convertOptional(const char* text, EncodedStr& out)
{
    if (text == nullptr)
        return true;
    // A conversion result that is not positive is a failure, unless the text was empty and nothing
    // had to be converted.
    return out.convertFromUTF8(kEncodingUtf16, String(text)) > 0 || *text == '\0';
}

// Null for an absent text, L"" for an empty one.
const wchar_t* optionalWide(const char* text, const EncodedStr& converted)
{
    // converted is read only when text was given, since an absent text leaves it unconverted.
    return text != nullptr ? converted.wideOrDefault(L"") : nullptr;
}

}

BOOL createProcess(const char* application, wchar_t* commandLine, SECURITY_ATTRIBUTES* processSecurity,
                   SECURITY_ATTRIBUTES* threadSecurity, BOOL inheritHandles, DWORD flags, void* environment,
                   const char* currentFolder, STARTUPINFOW* startup, PROCESS_INFORMATION* process)
{
    LongPathName program(application);
    if (!program.isValid())
        return FALSE;
    // A null or empty folder becomes ".", so CreateProcessW is always given a directory string.
    LongPathName folder(currentFolder != nullptr && *currentFolder != '\0' ? currentFolder : ".");
    if (!folder.isValid())
        return FALSE;
    return CreateProcessW(program.wideForm(), commandLine, processSecurity, threadSecurity, inheritHandles, flags,
                          environment, folder.wideForm(), startup, process);
}

INT_PTR shellExecute(HWND window, const char* verb, const char* file, const char* parameters, const char* folder, int show,
                     HANDLE* process)
{
    // Cleared first, so every early return leaves the caller with no handle to close.
    if (process != nullptr)
        *process = nullptr;
    LongPathName path(file);
    if (!path.isValid())
        return kFileNotFound;
    // Only the file is converted here; the verb, parameters and folder are converted by
    // shellExecuteWide.
    return shellExecuteWide(window, verb, path.wideForm(), parameters, folder, show, process);
}

INT_PTR shellExecute(const char* file, const char* verb, const char* parameters, const char* folder, int show)
{
    // The argument order differs from the other overload: file first, verb second, with no window
    // and no process handle.
    return shellExecute(nullptr, verb, file, parameters, folder, show);
}

INT_PTR shellExecuteWide(HWND window, const char* verb, const wchar_t* file, const char* parameters, const char* folder,
                         int show, HANDLE* process)
{
    if (process != nullptr)
        *process = nullptr;
    // A null folder reaches the shell as null; only a folder that was given must be a valid path.
    LongPathName folderPath(folder != nullptr ? folder : "");
    if (folder != nullptr && !folderPath.isValid())
        return kPathNotFound;
    // Both start as null, so an absent verb or parameter text can be passed on as null.
    EncodedStr wideVerb(static_cast<const wchar_t*>(nullptr));
    EncodedStr wideParameters(static_cast<const wchar_t*>(nullptr));
    if (!convertOptional(verb, wideVerb) || !convertOptional(parameters, wideParameters))
        return kAccessDenied;
    const wchar_t* wideFolder = folder != nullptr ? folderPath.wideForm() : nullptr;
    // Without a wanted handle the plain ShellExecuteW is enough, and its HINSTANCE already carries
    // the error code or a value above 32.
    if (process == nullptr) {
        HINSTANCE result = ShellExecuteW(window, optionalWide(verb, wideVerb), file,
                                         optionalWide(parameters, wideParameters), wideFolder, show);
        return reinterpret_cast<INT_PTR>(result);
    }

    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // This flag makes the shell leave the started process's handle in hProcess.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = window;
    info.lpVerb = optionalWide(verb, wideVerb);
    info.lpFile = file;
    info.lpParameters = optionalWide(parameters, wideParameters);
    info.lpDirectory = wideFolder;
    info.nShow = show;
    const BOOL started = ShellExecuteExW(&info);
    // The result lands in hInstApp as ShellExecuteW would return it; a
    // failure that left it above 32 still reads as a failure.
    const INT_PTR result = reinterpret_cast<INT_PTR>(info.hInstApp);
    // On failure any handle is closed. A result above 32 becomes 0 so it still reads as failure:
    // hInstApp 42 with started FALSE returns 0.
    if (!started) {
        if (info.hProcess != nullptr)
            CloseHandle(info.hProcess);
        return result > 32 ? 0 : result;
    }
    *process = info.hProcess;
    // On success a result of 32 or below is lifted to 33, so success always tests above 32.
    return result > 32 ? result : 33;
}

bool shellExecuteWithProcess(HWND window, const char* verb, const char* file, const char* parameters,
                             const char* folder, int show, HANDLE* process)
{
    if (process != nullptr)
        *process = nullptr;
    HANDLE started = nullptr;
    // Here a null folder defaults to "." instead of going to the shell as null. Success needs both
    // a result above 32 and a handle, so a start that gave no process counts as a failure.
    if (shellExecute(window, verb, file, parameters, folder != nullptr ? folder : ".", show, &started) <= 32 ||
        started == nullptr)
        return false;
    if (process != nullptr)
        *process = started;
    else
        CloseHandle(started);
    return true;
}

bool browseForOpenFile(HWND owner, const wchar_t* filter, String& out)
{
    // An absent or empty filter is refused before the dialog opens.
    if (filter == nullptr || *filter == L'\0')
        return false;
    MemBlock nameBlock(static_cast<int>(kOpenFileNameChars * sizeof(wchar_t)));
    wchar_t* name = static_cast<wchar_t*>(nameBlock.getMemory());
    if (name == nullptr)
        return false;

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = name;
    dialog.nMaxFile = kOpenFileNameChars;
    // OFN_NOCHANGEDIR keeps the dialog from changing the process's current directory.
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog))
        return false;
    LongPathName chosen(name);
    if (!chosen.isValid())
        return false;
    out = chosen.utf8();
    // An empty converted path counts as no choice.
    return !out.isEmpty();
}

UINT dragQueryFileCount(HDROP drop)
{
    // With index 0xFFFFFFFF, DragQueryFileW returns the number of dropped files instead of copying
    // a name.
    return DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
}

bool dragQueryFilePath(HDROP drop, UINT index, String& out)
{
    // The first call gives the name's length in characters without the terminator. The buffer adds
    // one for it, and the second call must report the same length: a length of 10 gets 22 bytes.
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    if (length == 0)
        return false;
    MemBlock buffer(static_cast<int>((length + 1) * sizeof(wchar_t)));
    wchar_t* name = static_cast<wchar_t*>(buffer.getMemory());
    if (name == nullptr || DragQueryFileW(drop, index, name, length + 1) != length)
        return false;
    LongPathName path(name);
    if (!path.isValid())
        return false;
    out = path.utf8();
    return true;
}

int filePlaySound(const char* path, DWORD flags)
{
    LongPathName sound(path);
    if (!sound.isValid())
        return 0;
    // PlaySoundW's BOOL is mapped to 1 or 0.
    return PlaySoundW(sound.wideForm(), nullptr, flags) ? 1 : 0;
}

void stopAllSounds(DWORD flags)
{
    // A null sound name stops the sound that is playing; flags is passed through unchanged.
    PlaySoundW(nullptr, nullptr, flags);
}
