/*
 * Routes the file steps of a publish through one replaceable HostedFileSystem object.
 * hostedFileSystem gives the installed object when there is one, else a static real one.
 * flushGenerationFiles walks a generation's entry subfolders and flushes each file through that
 * same seam, so a test sees every flush in order.
 */
#include "cliphost/hosted/HostedFileSystem.h"

#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "base/ReplaceFileAtomically.h"
#include "base/ScopedHandles.h"
#include "base/WholeFile.h"
#include "base/string/StringFunctions.h"
#include "cliphost/hosted/HostedFolderNames.h"

namespace {

HostedFileSystem g_realFileSystem;
HostedFileSystem* g_hostedFileSystem = nullptr;

}

bool HostedFileSystem::writeWholeFile(const char* path, const std::string& bytes)
{
    return ::writeWholeFile(path, bytes.data(), static_cast<int64_t>(bytes.size()), true);
}

bool HostedFileSystem::flushFile(const char* path)
{
    // Opened for writing with every share mode, so a file still open through another handle can be
    // flushed; OPEN_EXISTING makes a missing file fail the flush instead of creating an empty one.
    ScopedHandle file(fileCreate(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.isValid() && FlushFileBuffers(file.get()) != FALSE;
}

bool HostedFileSystem::replaceFile(const char* source, const char* target)
{
    return replaceFileAtomically(source, target) != 0;
}

bool HostedFileSystem::deleteFile(const char* path)
{
    return fileDelete(path) != 0;
}

HostedFileSystem& hostedFileSystem()
{
    // A null installed pointer falls back to the real object, which is how
    // setHostedFileSystem(nullptr) restores it.
    return g_hostedFileSystem != nullptr ? *g_hostedFileSystem : g_realFileSystem;
}

HostedFileSystem* setHostedFileSystem(HostedFileSystem* files)
{
    HostedFileSystem* before = g_hostedFileSystem;
    g_hostedFileSystem = files;
    return before;
}

void flushGenerationFiles(const std::string& generationFolder)
{
    DirectoryScan folders(generationFolder.c_str(), "", true);
    while (folders.advance()) {
        const char* name = folders.currentName();
        // Loose files directly in the generation folder and the Transient subfolder, matched
        // without case, are skipped.
        if (name == nullptr || !folders.currentIsDirectory() || strEqualNoCase(name, kTransientSubfolder))
            continue;
        const std::string entryFolder = generationFolder + name + "\\";
        DirectoryScan files(entryFolder.c_str(), "", true);
        while (files.advance()) {
            const char* file = files.currentName();
            // Only the files one level down are flushed; directories inside an entry folder are
            // not entered.
            if (file != nullptr && !files.currentIsDirectory())
                hostedFileSystem().flushFile((entryFolder + file).c_str());
        }
    }
}
