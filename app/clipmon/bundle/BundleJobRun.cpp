/*
 * Drives the single current bundle job on the monitor's client timers. beginBundleJob records the
 * job, shows a progress notice with Cancel and arms the step timer. Each tick kills the timer and
 * dispatches on the job's kind, and the step rearms it while work remains. finishBundleJob turns
 * the notice into a final message that closes after five seconds, then releases the job.
 * endBundleJob stops a job outright, deleting an export's temporary file. The memory limit,
 * free-space probe and import hook are kept as file globals that tests can set.
 */
#include "clipmon/bundle/BundleJob.h"

#include "base/FileOperations.h"
#include "base/LongPathName.h"
#include "base/TimeFunctions.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/ClipboardMonitor.h"

#include <algorithm>

namespace {

constexpr unsigned long kJobProgressThrottleMs = 50;
constexpr int kFinishedJobNoticeMs = 5000;

uint64_t g_memoryImportLimit = kDefaultMemoryImportLimit;
FreeDiskSpaceProbe g_freeDiskSpaceProbe = nullptr;
BundleImportHook g_bundleImportHook = nullptr;
void* g_bundleImportHookContext = nullptr;

// The notice's Cancel: the next step sees it.
void cancelBundleJob(void* context)
{
    // Only sets the flag; each step checks it when it starts.
    static_cast<BundleProgress*>(context)->cancelled = true;
}

int jobPercent(int done, int total)
{
    // A total below one means no percent can be shown. Example: done 3 of 8 gives 300/8 = 37, and
    // the result is clamped to 0..100.
    if (total < 1)
        return -1;
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(done) * 100 / total, 0, 100));
}

bool systemFreeDiskSpace(const char* folder, uint64_t* freeBytes)
{
    // Goes through a long-path wide form, so folders past the usual path limit can still be
    // queried.
    const LongPathName path(folder);
    ULARGE_INTEGER available{};
    if (!path.isValid() || !GetDiskFreeSpaceExW(path.wideForm(), &available, nullptr, nullptr))
        return false;
    *freeBytes = available.QuadPart;
    return true;
}

}

void setMemoryImportLimit(uint64_t bytes)
{
    g_memoryImportLimit = bytes;
}

uint64_t memoryImportLimit()
{
    return g_memoryImportLimit;
}

void setFreeDiskSpaceProbe(FreeDiskSpaceProbe probe)
{
    g_freeDiskSpaceProbe = probe;
}

bool freeDiskSpace(const char* folder, uint64_t* freeBytes)
{
    // An installed probe replaces the system query entirely.
    return g_freeDiskSpaceProbe != nullptr ? g_freeDiskSpaceProbe(folder, freeBytes)
                                           : systemFreeDiskSpace(folder, freeBytes);
}

void setBundleImportHook(BundleImportHook hook, void* context)
{
    g_bundleImportHook = hook;
    g_bundleImportHookContext = context;
}

void runBundleImportHook(BundleImportStage stage)
{
    if (g_bundleImportHook != nullptr)
        g_bundleImportHook(stage, g_bundleImportHookContext);
}

bool ClipboardMonitor::beginBundleJob(BundleJob* job, const char* title, const char* firstText)
{
    m_bundleJob = job;
    m_jobBusy = true;
    job->clipboardSequence = GetClipboardSequenceNumber();
    job->progress.total = job->total;
    // Backdated by the throttle interval, so the first update is shown at once.
    job->progress.lastUpdate = getTickCountMs() - kJobProgressThrottleMs;
    // A percent of -1 gives a notice with no percent when the total is unknown.
    job->progress.noticeId = captureServices().showProgressNotice(title, firstText, job->total < 1 ? -1 : 0,
                                                                  cancelBundleJob, &job->progress);
    armJobStep();
    return true;
}

void ClipboardMonitor::showFailedStart(const char* title, const char* text)
{
    const int id = captureServices().showProgressNotice(title, text, 100, nullptr, nullptr);
    // A notice still open from an earlier job is closed, so at most one job notice stays around.
    if (m_jobNoticeId != 0 && m_jobNoticeId != id)
        captureServices().closeNotice(m_jobNoticeId);
    m_jobNoticeId = id;
    killClientTimer(TIMER_CLOSE_JOB_NOTICE);
    if (id != 0)
        setClientTimer(TIMER_CLOSE_JOB_NOTICE, kFinishedJobNoticeMs);
}

void ClipboardMonitor::armJobStep()
{
    // At least 1 ms, so a zero delay still goes through the timer.
    setClientTimer(TIMER_JOB_STEP, std::max(m_bundleStepDelayMs, 1));
}

void ClipboardMonitor::stepBundleJob()
{
    // Killed first, so each arming runs one step; the step rearms it if it continues.
    killClientTimer(TIMER_JOB_STEP);
    if (m_bundleJob == nullptr)
        return;
    switch (m_bundleJob->kind) {
    case BundleJobKind::Export:
        exportStep();
        break;
    case BundleJobKind::DiskImport:
        diskImportStep();
        break;
    case BundleJobKind::MemoryImport:
        memoryImportStep();
        break;
    }
}

void ClipboardMonitor::updateJobProgress(const char* text, bool force)
{
    BundleJob* job = m_bundleJob;
    if (job == nullptr)
        return;
    const unsigned long now = getTickCountMs();
    // Unsigned subtraction still gives the right interval when the tick count wraps.
    if (!force && now - job->progress.lastUpdate < kJobProgressThrottleMs)
        return;
    job->progress.lastUpdate = now;
    if (job->progress.noticeId != 0)
        captureServices().updateProgressNotice(job->progress.noticeId, text, jobPercent(job->done, job->total));
}

void ClipboardMonitor::finishBundleJob(const char* text)
{
    BundleJob* job = m_bundleJob;
    if (job == nullptr)
        return;
    const int id = job->progress.noticeId;
    killClientTimer(TIMER_CLOSE_JOB_NOTICE);
    if (m_jobNoticeId != 0 && m_jobNoticeId != id)
        captureServices().closeNotice(m_jobNoticeId);
    m_jobNoticeId = id;
    if (id != 0) {
        captureServices().clearProgressNoticeActions(id);
        // The Cancel action is removed and the bar is set to full, or to no percent when the total
        // is unknown.
        captureServices().updateProgressNotice(id, text, job->total < 1 ? -1 : 100);
        setClientTimer(TIMER_CLOSE_JOB_NOTICE, kFinishedJobNoticeMs);
    }
    // Marks the notice as kept, so releaseBundleJob does not close it.
    job->progress.finished = true;
    releaseBundleJob(false);
}

void ClipboardMonitor::releaseBundleJob(bool ended)
{
    BundleJob* job = m_bundleJob;
    if (job == nullptr)
        return;
    m_bundleJob = nullptr;
    // A job released without finishing closes its notice right away.
    if (!job->progress.finished && job->progress.noticeId != 0)
        captureServices().closeNotice(job->progress.noticeId);
    // The writer thread ends before the entries it holds are let go of.
    if (job->writer)
        job->writer->stop();
    // The waiting entry and the reader are released only after the writer thread has stopped.
    job->waiting.reset();
    job->reader.reset();
    if (job->snapshot.first != nullptr)
        job->snapshot.first->releaseSnapshot(job->snapshot.second);
    const uint32_t sequence = job->clipboardSequence;
    delete job;
    m_jobBusy = false;
    // Changes of the clipboard while the job ran were not captured; what
    // it holds now is, once.
    if (!ended && GetClipboardSequenceNumber() != sequence)
        captureClipboardChange();
}

void ClipboardMonitor::endBundleJob()
{
    killClientTimer(TIMER_JOB_STEP);
    BundleJob* job = m_bundleJob;
    if (job == nullptr)
        return;
    if (job->kind == BundleJobKind::Export) {
        if (job->writer)
            job->writer->stop();
        // The partial archive is deleted, and the target path is never replaced.
        fileDelete(job->temporaryPath.getValue());
    } else if (job->kind == BundleJobKind::DiskImport && job->extractor) {
        // The staging folder stays for the next disk import to remove.
        job->extractor->close();
    }
    releaseBundleJob(true);
}
