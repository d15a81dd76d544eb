#include "clipmon/bundle/BundleFolderNames.h"

#include "clipmon/bundle/BundleManifest.h"
#include "clipmon/bundle/BundleMemberNames.h"
#include "entries/folder/EntryFolderNames.h"

namespace {

// Names are ASCII here (own names of another kind are not kept), so folding
// ASCII letters is the file system's comparison.
std::string foldedFolderName(const char* name)
{
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return folded;
}

} // namespace

bool BundleFolderNames::take(const String& name)
{
    return m_taken.insert(foldedFolderName(name.getValueSafe())).second;
}

String BundleFolderNames::folderFor(const char* ownName, int index)
{
    if (ownName != nullptr && isBundleFolderName(ownName) && isAsciiName(ownName) && take(String(ownName)))
        return String(ownName);
    const String generated = StringPrintf("%s-m%d", entryFolderBaseName(m_time).getValue(), index);
    if (take(generated))
        return generated;
    for (int number = 1;; ++number) {
        const String numbered = numberedFolderName(generated.getValue(), number);
        if (take(numbered))
            return numbered;
    }
}
