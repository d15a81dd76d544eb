#pragma once

#include "base/string/String.h"

#include <vector>

// The INI reader of a bundle's manifest, for an import into disk storage: the
// extracted "manifest.ini" read through the profile functions, section
// "quibo". "bundleversion" must be 1, "entries" present and not negative,
// and every "entry%d_dir" below it present, not empty and a bundle folder
// name (isBundleFolderName; values are read up to 298 bytes, so a longer one
// is refused as well). The folders come in index order; false with a text:
// "manifest missing or unsupported bundle version", "manifest has no entry
// count", "manifest entry %d has no directory" or "manifest entry %d names
// an invalid folder '%s'".
bool readBundleManifestIni(const char* manifestPath, std::vector<String>& folders, String& error);
