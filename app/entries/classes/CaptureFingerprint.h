#pragma once

#include "base/string/String.h"
#include "entries/payload/PixelCopy.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <vector>

// A captured payload that is not an entry yet, described so that history
// entries can tell whether they hold the same content.
struct CaptureFingerprint
{
    uint32_t type = 0;      // entry type code: 0 text, 1 bitmap, 2 file list, 4 generic
    int size = 0;           // byte size (0 for file lists)
    uint64_t hash = 0;      // fnv1a64 of the bytes (0 for file lists)
    uint32_t width = 0;     // bitmaps
    uint32_t height = 0;
    String formatName;      // generic payloads
    std::vector<unsigned char> prefix;   // the first min(size, 4096) bytes
    std::vector<String> fileNames;       // file lists, sorted byte-wise
};

inline constexpr int kPrefixBytes = 4096;

// Each fills out only on success.
bool makeFingerprint(uint32_t type, const void* data, int64_t size, CaptureFingerprint& out);
bool fingerprintText(const char* text, CaptureFingerprint& out);
bool fingerprintBitmap(const PixelCopy& pixels, CaptureFingerprint& out);
bool fingerprintFileList(HDROP drop, CaptureFingerprint& out);
bool fingerprintGenericBytes(const char* formatName, const void* data, int64_t size, CaptureFingerprint& out);
