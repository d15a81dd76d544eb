/*
 * startPluginDownload runs a caller's manifest through validateManifest, copies the validated form
 * into a heap PluginDownloadJob and passes that job to the download dialog. The dialog calls
 * verifyPluginPayload to check the downloaded file and finishPluginDownload when it is done.
 * g_inFlight limits this to one job at a time. It is set once a job is allocated and cleared
 * either on an early exit or in finishPluginDownload, before the job is deleted and the caller's
 * completion runs. A payload that downloads and verifies is staged for the next start, and if
 * staging fails its temporary file is deleted.
 */
#include "clipui/pluginupdates/PluginDownload.h"

#include "base/LongPathName.h"
#include "base/PathText.h"
#include "base/SystemFolders.h"
#include "base/string/EncodedStr.h"
#include "clipui/PluginChanges.h"
#include "clipui/download/DownloadDialog.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "update/DownloadUrlPolicy.h"
#include "update/PluginStaging.h"
#include "update/ProductSite.h"
#include "update/SignedPayload.h"

#include <cstring>
#include <new>

namespace {

// The longest minimum program version a manifest may name, with its
// terminator: it is compared, never stored.
constexpr size_t kMinimumHostBytes = 64;

// The job belongs to the dialog's callbacks from showDownloadDialog until finishPluginDownload
// deletes it. localFile is the temporary path the dialog writes to.
struct PluginDownloadJob
{
    PluginManifest manifest;
    PluginDownloadCompletion completion = nullptr;
    void* context = nullptr;
    String localFile;
};

// Set while a job exists, from the start to the caller's completion.
bool g_inFlight = false;

// A null text in the view reads as empty, so every later check can call strlen on every field.
const char* textOf(const char* text)
{
    return text != nullptr ? text : "";
}

// A text fits a buffer of size bytes with its terminator.
bool fitsManifestBuffer(const char* text, size_t size)
{
    // The comparison is strict because the terminator needs a byte. A 64-character md5, for
    // example, does not fit md5[64].
    return std::strlen(text) < size;
}

// Copies the full length plus the terminator with no bound, so the text must already have passed
// fitsManifestBuffer for this buffer, as validateManifest ensures.
template <size_t N>
void copyManifestText(char (&buffer)[N], const char* text)
{
    std::memcpy(buffer, text, std::strlen(text) + 1);
}

// The dialog calls this with the downloaded file open. An empty md5 is passed as null, and the
// other fields are passed as they stand.
bool verifyPluginPayload(void* user, HANDLE file)
{
    const PluginManifest& manifest = static_cast<const PluginDownloadJob*>(user)->manifest;
    SignatureRefs refs;
    refs.md5 = manifest.md5[0] != '\0' ? manifest.md5 : nullptr;
    refs.sig = manifest.sig;
    refs.version = manifest.version;
    refs.sha256 = manifest.sha256;
    refs.sig2 = manifest.sig2;
    return verifyOpenFileSignatures(file, refs);
}

// Moves the temporary file into the plug-in staging folder under the manifest's file name. When
// that fails, the temporary file is deleted here, and the caller gets kPluginDownloadNotStaged.
int stageVerifiedPayload(const PluginDownloadJob& job)
{
    StagedSignature signature;
    signature.md5 = job.manifest.md5;
    signature.sha256 = job.manifest.sha256;
    signature.sig = job.manifest.sig;
    signature.sig2 = job.manifest.sig2;
    signature.version = job.manifest.version;
    if (stagePluginDownload(pluginStagingFolder().getValue(), kPluginFolder, job.localFile.getValue(),
                            job.manifest.fileName, signature))
        return kPluginDownloadStaged;
    const LongPathName local(job.localFile.getValue());
    if (local.isValid())
        DeleteFileW(local.wideForm());
    return kPluginDownloadNotStaged;
}

void finishPluginDownload(void* user, bool success)
{
    auto* job = static_cast<PluginDownloadJob*>(user);
    // On failure the dialog has deleted the file and said why.
    const int result = success ? stageVerifiedPayload(*job) : kPluginDownloadFailed;
    // The completion and its context are copied out so the job can be freed first. g_inFlight is
    // cleared before the call, so a completion may start another download.
    const PluginDownloadCompletion completion = job->completion;
    void* context = job->context;
    g_inFlight = false;
    delete job;
    if (completion != nullptr)
        completion(context, result);
}

}

// Size, file-name and URL-prefix checks come before the version check. A manifest that fails any
// of them is reported invalid even if its versions would also fail. minimumHost is only bounded
// and compared. With a null out, this only validates.
int validateManifest(const PluginManifestView& view, PluginManifest* out, const char* urlPrefix, int lowestSdk,
                     int highestSdk, const char* hostVersion)
{
    if (out != nullptr)
        std::memset(out, 0, sizeof *out);
    const char* url = textOf(view.url);
    const char* fileName = textOf(view.fileName);
    const char* md5 = textOf(view.md5);
    const char* sig = textOf(view.sig);
    const char* version = textOf(view.version);
    const char* sha256 = textOf(view.sha256);
    const char* sig2 = textOf(view.sig2);
    const char* minimumHost = textOf(view.minimumHostVersion);
    // Nothing is cut to fit: a cut URL or signature would name another
    // payload.
    if (*url == '\0' || *sig == '\0' || !isValidPluginFileName(fileName, sizeof(PluginManifest::fileName)) ||
        !fitsManifestBuffer(url, sizeof(PluginManifest::url)) ||
        !fitsManifestBuffer(md5, sizeof(PluginManifest::md5)) ||
        !fitsManifestBuffer(sig, sizeof(PluginManifest::sig)) ||
        !fitsManifestBuffer(version, sizeof(PluginManifest::version)) ||
        !fitsManifestBuffer(minimumHost, kMinimumHostBytes) ||
        !fitsManifestBuffer(sha256, sizeof(PluginManifest::sha256)) ||
        !fitsManifestBuffer(sig2, sizeof(PluginManifest::sig2)) || !isAllowedManifestUrl(url, textOf(urlPrefix)))
        return kManifestInvalid;
    // Verdicts other than the two handled here fall through and count as compatible.
    switch (checkPluginCompatibility(lowestSdk, highestSdk, view.sdkVersion, textOf(hostVersion), minimumHost)) {
    case PluginNeedsUpdate:
        return kManifestOlderSdk;
    case PluginNeedsNewerHost:
        return kManifestNeedsNewerHost;
    default:
        break;
    }
    if (out != nullptr) {
        copyManifestText(out->url, url);
        copyManifestText(out->fileName, fileName);
        copyManifestText(out->md5, md5);
        copyManifestText(out->sig, sig);
        copyManifestText(out->version, version);
        copyManifestText(out->sha256, sha256);
        copyManifestText(out->sig2, sig2);
    }
    return kManifestValid;
}

int startPluginDownload(HWND owner, const PluginManifestView& manifest, PluginDownloadCompletion completion,
                        void* context)
{
    PluginManifest validated;
    // The URL must start with the product site followed by "/dist/".
    const String prefix = StringPrintf("%s/dist/", productSiteAddress());
    // Manifest verdicts are reported before the busy check. A bad manifest therefore gets Invalid,
    // OlderSdk or NeedsNewerHost even while another download runs.
    switch (validateManifest(manifest, &validated, prefix.getValue(), kLowestPluginSdk, kHighestPluginSdk,
                             kHostVersionText)) {
    case kManifestValid:
        break;
    case kManifestOlderSdk:
        return kPluginDownloadOlderSdk;
    case kManifestNeedsNewerHost:
        return kPluginDownloadNeedsNewerHost;
    default:
        return kPluginDownloadInvalid;
    }
    if (g_inFlight)
        return kPluginDownloadBusy;
    auto* job = new (std::nothrow) PluginDownloadJob();
    if (job == nullptr)
        return kPluginDownloadNotStarted;
    // From here on, each early return clears the flag and deletes the job, so no job leaks and no
    // busy state is left behind.
    g_inFlight = true;
    job->manifest = validated;
    job->completion = completion;
    job->context = context;
    String folder;
    if (!getTempDirString(folder) || folder.isEmpty()) {
        g_inFlight = false;
        delete job;
        return kPluginDownloadNotStarted;
    }
    // The file name already passed isValidPluginFileName, so it is joined directly to the
    // temporary folder.
    job->localFile = joinPath(folder.getValue(), validated.fileName);
    const EncodedStr wideUrl(validated.url);
    const LongPathName local(job->localFile.getValue());
    if (wideUrl.isEmpty() || !local.isValid()) {
        g_inFlight = false;
        delete job;
        return kPluginDownloadNotStarted;
    }
    // Ownership of the job passes to the dialog's callbacks. The caller's completion is reached
    // only through finishPluginDownload.
    showDownloadDialog(owner, validated.url, job->localFile.getValue(), verifyPluginPayload, finishPluginDownload, job,
                       false, nullptr);
    return kPluginDownloadStarted;
}

bool isPluginDownloadInFlight()
{
    return g_inFlight;
}
