#pragma once

#include <windows.h>

#include <string>

// root + "segment\" repeated until the path is at least length bytes long,
// then tail.
std::string longPathUnder(const std::string& root, size_t length, const std::string& tail);

// A path in the form the system takes beyond MAX_PATH.
std::wstring prefixedWide(const std::string& absolutePath);

// Waits up to timeoutMs for a file to appear.
bool waitForFile(const std::string& path, DWORD timeoutMs);
