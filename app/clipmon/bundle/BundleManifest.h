#pragma once

#include "base/string/BigString.h"
#include "base/string/String.h"

#include <cstddef>

// "manifest.ini", the last member of a bundle: the folders of the entries in
// history order (newest first),
//
//   [quibo]\r\nbundleversion=1\r\nentries=%d\r\n  and  entry%d_dir=%s\r\n
//
// one line per index from 0, without a terminating zero. Two readers take it:
// the text reader below for an import into memory and the INI reader
// (BundleManifestIni.h) for an import into disk storage. Both accept every
// manifest the builder writes and see the same folders; only the text reader
// caps the count at 65535 and ignores the section header, only the INI reader
// needs the header.

inline constexpr int kBundleManifestVersion = 1;
inline constexpr int kMaxBundleManifestEntries = 65535;
inline constexpr const char* kBundleManifestName = "manifest.ini";
inline constexpr const char* kBundleManifestSection = "quibo";

// A folder a manifest may list: a valid entry folder name (one folder
// directly below the history root) beginning with "CLIP-", as every name the
// program writes does, and shorter than 256 bytes.
bool isBundleFolderName(const char* name);

// The text reader: calls callback(context, folder) once per index, in index
// order, and answers true; answers false (an invalid manifest) without
// calling it. Lines break at CR and LF; "bundleversion=" must be 1 and
// "entries=" between 0 and 65535 (later lines override earlier ones); for
// each index below the count the first "entry<index>_dir=" line with a value
// names its folder, which must be a bundle folder name.
using BundleManifestCallback = void (*)(void* context, const char* folderName);
bool parseBundleManifest(const char* text, size_t length, BundleManifestCallback callback, void* context);

// Collects the manifest of a bundle being written, one folder per written
// entry, so that the indexes run densely from 0 however many were skipped.
class BundleManifestBuilder
{
public:
    void add(const char* folder);
    int count() const { return m_count; }
    String text();

private:
    BigString m_lines;
    int m_count = 0;
};
