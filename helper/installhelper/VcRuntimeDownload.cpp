/*
 * Checks a request for the run-time redistributable, builds its download address and fetches it
 * into the helper's own folder. downloadVcRuntime finds the module path and passes it on to
 * downloadVcRuntimeTo with the fixed vendor host. That function validates the request and refuses
 * a target that already exists. It then downloads over TLS 1.2 and keeps the file only when the
 * status is 200 and the body is not empty.
 */
#include "installhelper/VcRuntimeDownload.h"

#include "base/FileOperations.h"
#include "base/PathText.h"
#include "base/ScopedHandles.h"
#include "base/SystemFolders.h"
#include "installhelper/HttpsDownload.h"

#include <winhttp.h>

#include <cstring>

namespace {

// Longer version texts are refused before the scan, so parsing only ever runs over a short text.
constexpr size_t kMaxVersionLength = 31;
constexpr int kVersionGroups = 3;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The size of the file open as handle is above zero.
bool hasContent(const char* path)
{
    ScopedHandle file(fileCreate(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size = {};
    return file && GetFileSizeEx(file.get(), &size) && size.QuadPart > 0;
}

}

bool isValidVcRuntimeRequest(const char* version, const char* arch)
{
    if (version == nullptr || arch == nullptr || std::strlen(version) > kMaxVersionLength)
        return false;
    if (std::strcmp(arch, "x86") != 0 && std::strcmp(arch, "x64") != 0)
        return false;
    int groups = 0;
    const char* at = version;
    while (true) {
        const char* start = at;
        while (isDigit(*at))
            ++at;
        if (at == start)
            return false;
        ++groups;
        if (*at == '\0')
            return groups == kVersionGroups;
        if (*at != '.')
            return false;
        ++at;
    }
}

String vcRuntimeUrl(const char* site, const char* version, const char* arch)
{
    return StringFromPieces(site, "/vs/17/release/", version, "/VC_redist.", arch, ".exe");
}

bool downloadVcRuntime(const char* version, const char* arch)
{
    String modulePath;
    if (!getModulePath(nullptr, modulePath))
        return false;
    return downloadVcRuntimeTo(version, arch, modulePath.getValue(), "https://" QUIBO_VCRUNTIME_HOST);
}

bool downloadVcRuntimeTo(const char* version, const char* arch, const char* modulePath, const char* site)
{
    if (!isValidVcRuntimeRequest(version, arch) || modulePath == nullptr || site == nullptr)
        return false;
    const String folder = parentPath(modulePath, true);
    if (folder.isEmpty())
        return false;
    const String target = StringFromPieces(folder.getValue(), kVcRuntimeFileName);
    // Any existing entry of that name, file or folder, makes the call fail before anything is
    // fetched, so a download never replaces it.
    if (fileGetAttributes(target.getValue()) != INVALID_FILE_ATTRIBUTES)
        return false;

    DWORD status = 0;
    bool created = false;
    const bool fetched = httpsDownloadToFile(vcRuntimeUrl(site, version, arch).getValue(), target.getValue(),
                                             WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2, status, created);
    // hasContent reopens the saved file, so a 200 answer with an empty body still fails.
    if (fetched && status == kHttpStatusOk && hasContent(target.getValue()))
        return true;
    // An existing file was refused above, so what is deleted here can only be a partial or empty
    // download of this call.
    if (created)
        fileDelete(target.getValue());
    return false;
}
