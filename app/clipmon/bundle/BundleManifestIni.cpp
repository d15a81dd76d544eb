/*
 * Reads the extracted manifest through IniFile into a list of folder names in index order. The
 * whole manifest is refused at the first bad key, and the list is then left empty.
 */
#include "clipmon/bundle/BundleManifestIni.h"

#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "clipmon/bundle/BundleManifest.h"

namespace {

// As the import has always read folder names: 298 bytes and the terminator.
constexpr int kManifestFolderBuffer = 299;

} // namespace

bool readBundleManifestIni(const char* manifestPath, std::vector<String>& folders, String& error)
{
    folders.clear();
    error = String();
    const IniFile ini(manifestPath);
    // The existence test and a wrong version share one error. An absent "bundleversion" reads as
    // the default 0, which never equals 1, so it fails here too.
    if (!fileExists(manifestPath) || ini.getInt(kBundleManifestSection, "bundleversion", 0) != kBundleManifestVersion) {
        error = "manifest missing or unsupported bundle version";
        return false;
    }
    // Asking hasValue first turns an absent key into -1, so it fails below just as a negative
    // count written in the file does.
    const int count = ini.hasValue(kBundleManifestSection, "entries")
                          ? ini.getInt(kBundleManifestSection, "entries", -1)
                          : -1;
    if (count < 0) {
        error = "manifest has no entry count";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // A value longer than 298 bytes comes back cut to at most 298 bytes. Even cut, it is at
        // least 256 bytes, so isBundleFolderName still refuses it.
        char folder[kManifestFolderBuffer] = "";
        const String key = StringPrintf("entry%d_dir", i);
        ini.getStringBuf(kBundleManifestSection, key.getValue(), folder, sizeof folder, "");
        if (folder[0] == '\0') {
            error = StringPrintf("manifest entry %d has no directory", i);
            // Clearing here keeps a partial list from reaching the caller when a later entry
            // fails.
            folders.clear();
            return false;
        }
        if (!isBundleFolderName(folder)) {
            error = StringPrintf("manifest entry %d names an invalid folder '%s'", i, folder);
            folders.clear();
            return false;
        }
        folders.emplace_back(folder);
    }
    return true;
}
