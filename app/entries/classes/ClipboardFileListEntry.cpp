/*
 * Holds a list of file paths read from a dropped-files handle. Each path is stored once as an
 * owned String in capture order, and the same pointer goes into a lazily sorted list used for
 * lookups. The drop constructor reads paths through dropFileCount and dropFilePath, then builds
 * the caption and the view from them. Fingerprint matching walks the sorted list in order, while
 * drop matching looks each path up by name.
 */
#include "entries/classes/ClipboardFileListEntry.h"

#include "base/DropFiles.h"
#include "entries/classes/CaptureFingerprint.h"

#include <string>

ClipboardFileListEntry::ClipboardFileListEntry() : ClipboardEntry(BaseInitialisation{})
{
    // The empty entry still gets a view state, built with no name list.
    rebuildViewState(nullptr);
}

ClipboardFileListEntry::ClipboardFileListEntry(HDROP drop) : ClipboardEntry(BaseInitialisation{})
{
    // Paths that dropFilePath fails to read are skipped, so the list can hold fewer names than the
    // drop reports.
    const int count = dropFileCount(drop);
    for (int i = 0; i < count; ++i) {
        String path;
        if (dropFilePath(drop, i, path))
            addName(path.getValue());
    }
    makeFileListCaption();
}

ClipboardFileListEntry::~ClipboardFileListEntry()
{
    removeAllNames();
}

uint32_t ClipboardFileListEntry::typeCode() const
{
    return FileListEntryType;
}

const char* ClipboardFileListEntry::defaultFormatName() const
{
    return "CF_HDROP";
}

void ClipboardFileListEntry::addName(const char* path)
{
    String* name = new String(path);
    names.addItem(name);
    // Both lists hold the same pointer, but only names deletes it, which is why removeAllNames
    // empties sortedNames before deleting.
    sortedNames.addItem(name);
}

void ClipboardFileListEntry::removeAllNames()
{
    sortedNames.removeAll();
    for (String* name : names)
        delete name;
    names.removeAll();
}

bool ClipboardFileListEntry::hasName(const char* path)
{
    return sortedNames.findItem(path ? path : "") != nullptr;
}

void ClipboardFileListEntry::makeFileListCaption()
{
    const int count = names.getNumItems();
    // Example: three paths give "3 Files", one gives "1 File", and none gives "0 File".
    std::string caption = StringPrintf("%d File%s", count, count >= 2 ? "s" : "").getValue();
    std::vector<String> list;
    for (int i = 0; i < count; ++i) {
        const char* path = names.enumItem(i)->getValueSafe();
        const char* component = path;
        // The component starts after the last backslash or slash, so "C:\dir\b.txt" yields
        // "b.txt", and a path ending in a separator yields an empty component.
        for (const char* p = path; *p; ++p) {
            if (*p == '\\' || *p == '/')
                component = p + 1;
        }
        caption += i == 0 ? " - " : ", ";
        caption += component;
        list.emplace_back(path);
    }
    text = std::make_shared<String>(caption.c_str());
    // The names are the payload: a MAIN file written before holds others.
    mainFileStale = true;
    rebuildViewState(&list);
}

bool ClipboardFileListEntry::finalizeCapture(FinalizeReason reason, int flags)
{
    if (reason != FinalizeReason::Reload)
        hashUnverified = false;
    return finishFinalize(reason, flags, false);
}

bool ClipboardFileListEntry::hasDisplayableText()
{
    return true;
}

int ClipboardFileListEntry::matchesFingerprintData(const CaptureFingerprint& fingerprint, const unsigned char*)
{
    // Counts are compared first so the index walk below cannot run past the fingerprint's names.
    if (sortedNames.getNumItems() != static_cast<int>(fingerprint.fileNames.size()))
        return 0;
    // A search sorts the list first when it needs it.
    sortedNames.findItem("");
    for (int i = 0; i < sortedNames.getNumItems(); ++i) {
        if (!sortedNames.enumItem(i)->equals(fingerprint.fileNames[static_cast<size_t>(i)].getValueSafe()))
            return 0;
    }
    return 1;
}

int ClipboardFileListEntry::matchesDrop(HDROP drop)
{
    const int count = dropFileCount(drop);
    if (count != names.getNumItems())
        return 0;
    // Every readable path in the drop must be found by name, and a path that cannot be read makes
    // the drop not match.
    for (int i = 0; i < count; ++i) {
        String path;
        if (!dropFilePath(drop, i, path) || !hasName(path.getValue()))
            return 0;
    }
    return 1;
}
