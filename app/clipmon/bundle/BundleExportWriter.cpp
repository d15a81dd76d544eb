/*
 * A worker thread writes queued export items into a BundleZipWriter while the monitor's thread
 * queues them and polls for results. All state the two threads share sits behind m_lock, and
 * m_wake wakes the worker for a new item, a finish request or a stop. The worker writes the front
 * item, moves it to m_written and repeats. With the queue empty and finish asked, it writes the
 * manifest, finalizes the archive and records the outcome.
 */
#include "clipmon/bundle/BundleExportWriter.h"

#include "clipmon/bundle/BundleManifest.h"
#include "clipmon/bundle/BundleZipWriter.h"

#include <algorithm>
#include <system_error>

BundleExportWriter::BundleExportWriter(std::unique_ptr<BundleZipWriter> zip) : m_zip(std::move(zip))
{
    if (!m_zip)
        return;
    try {
        // If no thread starts, m_thread stays unjoinable and stop has nothing to join.
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread: started() tells the caller.
    }
}

BundleExportWriter::~BundleExportWriter()
{
    stop();
}

void BundleExportWriter::queue(BundleExportItem&& item)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // Shrinks only in takeWritten or stop, so written items keep counting until the caller
        // takes them.
        m_inFlight += item.bytes;
        m_queued.push_back(std::move(item));
    }
    m_wake.notify_one();
}

int64_t BundleExportWriter::bytesInFlight() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_inFlight;
}

std::vector<BundleExportItem> BundleExportWriter::takeWritten()
{
    std::vector<BundleExportItem> written;
    const std::lock_guard<std::mutex> guard(m_lock);
    // Swapped out under the lock so the items are let go of on the caller's thread.
    written.swap(m_written);
    for (const BundleExportItem& item : written)
        m_inFlight -= item.bytes;
    return written;
}

bool BundleExportWriter::failed(String& folder, String& error) const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (!m_failed)
        return false;
    folder = m_failedFolder;
    error = m_error;
    return true;
}

void BundleExportWriter::finish(const String& manifest)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_manifest = manifest;
        m_finishAsked = true;
    }
    m_wake.notify_one();
}

bool BundleExportWriter::finished(bool& ok, String& error) const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (!m_finished)
        return false;
    ok = m_finishedOk;
    error = m_error;
    return true;
}

void BundleExportWriter::stop()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    // The archive was closed by finish, or is closed here as it stands.
    m_zip.reset();
    // Leftover items are moved out under the lock and destroyed after it is released.
    std::deque<BundleExportItem> queued;
    std::vector<BundleExportItem> written;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        queued.swap(m_queued);
        written.swap(m_written);
        m_inFlight = 0;
    }
}

bool BundleExportWriter::stopping()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_stop;
}

bool BundleExportWriter::writeItem(const BundleExportItem& item)
{
    for (const BundleMember& member : item.members) {
        const String name = StringPrintf("%s/%s", item.folder.getValue(), member.name.getValue());
        if (!m_zip->openMember(name.getValue(), member.size))
            return false;
        const char* bytes = static_cast<const char*>(member.data());
        int64_t done = 0;
        // A member with no data is opened and closed empty; pieces of at most kPieceBytes let a
        // stop be noticed between them.
        while (bytes != nullptr && done < member.size) {
            if (stopping()) {
                m_zip->closeMember();
                // True on a stop, so run sees m_stop and returns without recording a failure.
                return true;
            }
            const unsigned piece = static_cast<unsigned>(std::min<int64_t>(member.size - done, kPieceBytes));
            if (!m_zip->writeToMember(bytes + done, piece)) {
                m_zip->closeMember();
                return false;
            }
            done += piece;
        }
        if (!m_zip->closeMember())
            return false;
    }
    return true;
}

void BundleExportWriter::run()
{
    for (;;) {
        BundleExportItem* item = nullptr;
        bool finishNow = false;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            // A stop wins over queued items and a finish request; the manifest is written only
            // once the queue is empty.
            m_wake.wait(guard, [this] { return m_stop || !m_queued.empty() || m_finishAsked; });
            if (m_stop)
                return;
            if (!m_queued.empty())
                item = &m_queued.front();
            else
                finishNow = true;
        }
        if (finishNow) {
            String error;
            bool ok = m_zip->writeMember(kBundleManifestName, m_manifest.getValue(), m_manifest.len());
            if (!ok)
                error = StringPrintf("writing manifest: %s", m_zip->errorText());
            String finalizeError;
            // finalize runs even after a manifest failure, but the first error is the one kept.
            if (!BundleZipWriter::finalize(std::move(m_zip), finalizeError) && ok) {
                ok = false;
                error = StringPrintf("finalizing: %s", finalizeError.getValue());
            }
            const std::lock_guard<std::mutex> guard(m_lock);
            m_finished = true;
            m_finishedOk = ok;
            m_error = error;
            return;
        }
        // The front item stays in the queue, where only this thread removes
        // it, while it is written.
        const bool ok = writeItem(*item);
        const std::lock_guard<std::mutex> guard(m_lock);
        // A stop during the write discards its result, failure included.
        if (m_stop)
            return;
        if (!ok) {
            m_failed = true;
            m_failedFolder = item->folder;
            m_error = m_zip->errorText();
            // The failed item stays at the front of the queue, the thread ends, and failed()
            // reports it.
            return;
        }
        m_written.push_back(std::move(m_queued.front()));
        m_queued.pop_front();
    }
}
