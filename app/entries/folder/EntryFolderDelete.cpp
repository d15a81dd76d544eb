#include "entries/classes/ClipboardEntry.h"

#include "base/Directories.h"
#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "entries/folder/FolderSync.h"

#include <vector>

// Deletes every file of the entry's folder and then the folder itself. It then resets the entry's
// folder fields and sync record, even when there was no folder.
void ClipboardEntry::deleteFolderFiles()
{
    // Its backings let go of their files first, so that the folder can go.
    indexedFacetState.reset();
    if (!folderPath.isEmpty()) {
        std::vector<String> files;
        {
            DirectoryScan scan(folderPath.getValue(), "*", true);
            for (int more = scan.advance(); more; more = scan.advance()) {
                const char* name = scan.currentName();
                if (name && !scan.currentIsDirectory())
                    files.emplace_back(name);
            }
        }
        for (const String& name : files)
            fileDelete(StringFromPieces(folderPath.getValue(), "\\", name.getValue()).getValue());
        removeDirectory(folderPath.getValue(), false);
    }
    folderPath = "";
    mainFileWritten = false;
    forgetFolderSync(*this);
}
