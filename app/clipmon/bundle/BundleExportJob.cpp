/*
 * Runs a clipboard export as timed steps on the monitor's thread while a BundleExportWriter writes
 * the archive on its own thread. startBundleExport creates the temporary file and the writer,
 * takes a history snapshot and begins the job. Each exportStep collects finished items, stops on
 * cancel or a write error and queues more entries. Once every entry is written or skipped, it
 * hands over the manifest. finishExport then waits for the writer and moves the temporary file
 * over the chosen path.
 */
#include "clipmon/bundle/BundleJob.h"

#include "base/ConsoleLog.h"
#include "base/FileOperations.h"
#include "base/ReplaceFileAtomically.h"
#include "base/ThreadRandom.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipmon/HistorySnapshotData.h"
#include "clipmon/bundle/BundleZipWriter.h"
#include "entries/classes/ClipboardEntry.h"

namespace {

const ContentRequest kExportSnapshotRequest = makeContentRequest(ContentPurpose::Serialize, ContentSurface::Bundle);

// The file an export writes before it replaces the chosen path in one move:
// a crash never leaves a short bundle under the chosen name, and a failed
// export leaves the file that was there.
String temporaryBundlePath(const char* path)
{
    static const char kHex[] = "0123456789abcdef";
    char digits[33];
    // 32 random hex digits, so "a.clip" becomes "a.clip.new-" followed by them.
    for (int i = 0; i < 32; ++i)
        digits[i] = kHex[threadRandom(16)];
    digits[32] = '\0';
    return StringPrintf("%s.new-%s", path, digits);
}

void logExportFailure(const String& text)
{
    consoleLog(StringPrintf("Clipboard export failed: %s", text.getValueSafe()).getValue(), CONSOLE_ERROR, "quibo");
}

const char* itemWord(int count)
{
    return count == 1 ? "item" : "items";
}

}

void ClipboardMonitor::startBundleExport(const char* path)
{
    // A second export while a job runs, or an empty path, is ignored without any message.
    if (m_jobBusy || path == nullptr || *path == '\0')
        return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    auto* job = new BundleJob(BundleJobKind::Export, path, now);
    job->temporaryPath = temporaryBundlePath(path);
    std::unique_ptr<BundleZipWriter> zip = BundleZipWriter::create(job->temporaryPath.getValue());
    if (zip)
        job->writer = std::make_unique<BundleExportWriter>(std::move(zip));
    if (!job->writer || !job->writer->started()) {
        logExportFailure(StringPrintf("cannot create bundle '%s'", path));
        job->writer.reset();
        fileDelete(job->temporaryPath.getValue());
        delete job;
        showFailedStart("Clipboard export", "Export failed: cannot create the file");
        return;
    }
    job->snapshot = openHistorySnapshot(kExportSnapshotRequest);
    job->total = HistorySnapshotData::count(job->snapshot.second);
    beginBundleJob(job, "Clipboard export", "Preparing\xE2\x80\xA6");
}

void ClipboardMonitor::exportStep()
{
    BundleJob* job = m_bundleJob;
    // stop joins the writer's thread before the temporary file is deleted, so nothing writes to it
    // afterwards.
    auto fail = [this, job](const char* text) {
        job->writer->stop();
        fileDelete(job->temporaryPath.getValue());
        finishBundleJob(text);
    };
    // A cancel is acted on before anything else in the step, even while finishing.
    if (job->progress.cancelled) {
        fail("Export cancelled");
        return;
    }
    // Entries written come back and are let go of here, on this thread.
    for (const BundleExportItem& item : job->writer->takeWritten()) {
        job->manifest.add(item.folder.getValue());
        ++job->written;
        // done counts written and skipped entries alike, so the progress reaches total either way.
        job->done = job->written + job->skipped;
        updateJobProgress(StringPrintf("Exporting item %d of %d\xE2\x80\xA6", job->done, job->total).getValue(), false);
    }
    String folder;
    String error;
    if (job->writer->failed(folder, error)) {
        logExportFailure(StringPrintf("writing item '%s': %s", folder.getValueSafe(), error.getValueSafe()));
        fail("Export failed: error writing the file");
        return;
    }
    // After the manifest is handed over, every later step only polls the writer in finishExport.
    if (job->finishing) {
        finishExport();
        return;
    }
    queueExportEntries();
    // Only when every entry was taken, none is held back and each was written or skipped does the
    // writer get the manifest, which lists just the written folders.
    if (job->next >= job->total && !job->waiting && job->written + job->skipped == job->total) {
        job->writer->finish(job->manifest.text());
        job->finishing = true;
    }
    armJobStep();
}

void ClipboardMonitor::queueExportEntries()
{
    BundleJob* job = m_bundleJob;
    // With the steps spaced apart for a slow look at the progress, one entry
    // goes per step.
    const bool oneAtATime = m_bundleStepDelayMs > 0;
    // Skipped entries count as taken too, so a spaced-out step also skips at most one.
    int taken = 0;
    for (;;) {
        // waiting holds an entry prepared but held back by the byte limit, and it is tried again
        // before a new one is taken.
        if (!job->waiting) {
            if (job->next >= job->total || (oneAtATime && taken > 0))
                return;
            const int index = job->next++;
            ++taken;
            const std::shared_ptr<ClipboardEntry> entry = HistorySnapshotData::entryRefAt(job->snapshot.second, index);
            auto item = std::make_unique<BundleExportItem>();
            if (entry)
                item->folder = job->folderNames.folderFor(entry->folderName().getValue(), index);
            if (!entry || !collectBundleMembers(*entry, item->members)) {
                ++job->skipped;
                job->done = job->written + job->skipped;
                updateJobProgress(
                    StringPrintf("Skipping unavailable item %d of %d\xE2\x80\xA6", index + 1, job->total).getValue(),
                    false);
                continue;
            }
            for (const BundleMember& member : item->members)
                item->bytes += member.size;
            job->waiting = std::move(item);
        }
        const int64_t inFlight = job->writer->bytesInFlight();
        // An entry waits only while bytes are in flight, so one larger than kExportBytesInFlight
        // still goes once the writer has caught up.
        if (inFlight > 0 && inFlight + job->waiting->bytes > kExportBytesInFlight)
            return;
        job->writer->queue(std::move(*job->waiting));
        job->waiting.reset();
    }
}

void ClipboardMonitor::finishExport()
{
    BundleJob* job = m_bundleJob;
    bool ok = false;
    String error;
    // Not finished yet: the step is armed again to poll.
    if (!job->writer->finished(ok, error)) {
        armJobStep();
        return;
    }
    job->writer->stop();
    if (!ok) {
        logExportFailure(error);
        fileDelete(job->temporaryPath.getValue());
        finishBundleJob("Export failed: error finalizing the file");
        return;
    }
    // The chosen path is replaced only here, after the archive was finalized without error.
    if (replaceFileDurably(job->temporaryPath.getValue(), job->path.getValue()) != 1) {
        logExportFailure(
            StringPrintf("replacing '%s' failed (OS error %lu)", job->path.getValue(), GetLastError()));
        finishBundleJob("Export failed: error finalizing the file");
        return;
    }
    const int written = job->written;
    const int skipped = job->skipped;
    if (skipped > 0)
        finishBundleJob(
            StringPrintf("Exported %d %s; skipped %d unavailable", written, itemWord(written), skipped).getValue());
    else
        finishBundleJob(StringPrintf("Exported %d %s", written, itemWord(written)).getValue());
}
