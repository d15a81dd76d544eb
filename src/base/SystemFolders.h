#pragma once

#include "base/WideText.h"
#include "base/string/EncodedStr.h"
#include "base/string/String.h"

#include <windows.h>

// The standard folders and names of the system, in UTF-8. Functions that
// fill a caller buffer take its size in bytes and always terminate it.

// Turns a path returned by the system into UTF-8 (LongPathName from the
// system) in buffer. Returns the length; 0 for a path that does not convert,
// a null buffer or a size below 1, and 0 with last error 122 when the path
// does not fit.
int widePathToUtf8(const wchar_t* wide, char* buffer, int size);

int getCurrentDirectoryUtf8(char* str, int size);
// The current directory at any length.
bool getCurrentDirectoryString(String& out);
// The same as the system gives it, without any conversion: for code that
// runs before the string-converter service exists.
bool getCurrentDirectoryWide(WideText& out);
bool setCurrentDirectoryUtf8(const char* str);

// The temporary folder, with its trailing separator; empty on failure.
int getTempDirUtf8(int size, char* dst);
int getTempDirUtf8(char* dst, int size);
bool getTempDirString(String& out);

bool getLocalAppDataDir(char* str, int size);
bool getRoamingAppDataDir(String& out);
bool getWindowsDirUtf8(String& out);

// A module's file name (null: the program), without a long-path prefix.
bool getModulePathWide(HMODULE module, EncodedStr& out);
bool getModulePath(HMODULE module, String& out);
int getModulePathBuffer(HMODULE module, char* str, int size);
bool getProcessImagePath(HANDLE process, String& out);

bool getUserNameUtf8(char* buffer, int size);

// Four-character codes of the encodings the wide file functions are asked
// about: 'natv' (the ANSI code page) and 'u-16'.
inline constexpr unsigned kFileApiEncodingNative = 0x6E617476;
inline constexpr unsigned kFileApiEncodingUtf16 = 0x752D3136;
// Whether the system implements the wide file functions (probed once).
int isUnicodeFileApiAvailable(unsigned encoding);
