#pragma once

#include "base/string/String.h"

#include <windows.h>
#include <shellapi.h>

// UTF-8 front ends to process creation, the shell's open and run functions,
// the open-file dialog, dropped files and sound playback. Paths go through
// LongPathName (limit 260).

// CreateProcessW with the application's wide form and the caller's wide
// command line; the current folder defaults to ".". 0 for an invalid
// application path or a given folder that is not a valid path.
BOOL createProcess(const char* application, wchar_t* commandLine, SECURITY_ATTRIBUTES* processSecurity,
                   SECURITY_ATTRIBUTES* threadSecurity, BOOL inheritHandles, DWORD flags, void* environment,
                   const char* currentFolder, STARTUPINFOW* startup, PROCESS_INFORMATION* process);

// ShellExecuteW's result (above 32 means success); 2 (file not found) for a
// file that is not a valid path, 3 (path not found) for such a folder, 5
// (access denied) for a verb or parameter text that does not convert. Given
// process, the start goes through ShellExecuteExW and keeps the new
// process's handle there for the caller to wait on and close: null when the
// start failed or the shell started no process of its own (a running program
// took the file over).
INT_PTR shellExecute(HWND window, const char* verb, const char* file, const char* parameters, const char* folder, int show,
                     HANDLE* process = nullptr);
INT_PTR shellExecute(const char* file, const char* verb, const char* parameters, const char* folder, int show);
INT_PTR shellExecuteWide(HWND window, const char* verb, const wchar_t* file, const char* parameters, const char* folder,
                         int show, HANDLE* process = nullptr);
// ShellExecuteExW keeping the new process's handle (for the caller to wait
// on and close); false when the start fails or gives no handle. The folder
// defaults to ".".
bool shellExecuteWithProcess(HWND window, const char* verb, const char* file, const char* parameters,
                             const char* folder, int show, HANDLE* process);

// The system's open-file dialog; filter is its UTF-16 list of description and
// pattern pairs, each terminated, with a final terminator. True with the
// chosen path in out.
bool browseForOpenFile(HWND owner, const wchar_t* filter, String& out);

UINT dragQueryFileCount(HDROP drop);
bool dragQueryFilePath(HDROP drop, UINT index, String& out);

int filePlaySound(const char* path, DWORD flags);
void stopAllSounds(DWORD flags);
