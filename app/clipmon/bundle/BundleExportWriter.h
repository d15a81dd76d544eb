#pragma once

#include "base/string/String.h"
#include "entries/folder/BundleMembers.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class BundleZipWriter;

// One entry of an export on its way into the archive: its folder in the
// bundle and its members.
struct BundleExportItem
{
    String folder;
    std::vector<BundleMember> members;
    int64_t bytes = 0;
};

// The thread of an export that deflates and writes: the UI thread hands it
// whole entries (their members made on the UI thread, which alone touches
// entries) and takes them back once written, so that their bytes and
// content references are let go of on the UI thread. It writes members in
// pieces of 1 MiB and stops between two pieces when told to. It owns the
// archive for the life of the job.
class BundleExportWriter
{
public:
    static constexpr unsigned kPieceBytes = 1024 * 1024;

    explicit BundleExportWriter(std::unique_ptr<BundleZipWriter> zip);
    // Stops the thread, joins it and closes the archive without a manifest.
    ~BundleExportWriter();
    BundleExportWriter(const BundleExportWriter&) = delete;
    BundleExportWriter& operator=(const BundleExportWriter&) = delete;

    // False when the thread could not be started.
    bool started() const { return m_thread.joinable(); }

    // UI thread: queues an entry; the bytes of the entries queued and not
    // yet taken back.
    void queue(BundleExportItem&& item);
    int64_t bytesInFlight() const;
    // The entries written since the last call, in the order queued.
    std::vector<BundleExportItem> takeWritten();
    // Writing failed: the writer's text (the folder of the entry in folder).
    bool failed(String& folder, String& error) const;
    // Once every queued entry is written: the manifest as the last member,
    // then the central directory.
    void finish(const String& manifest);
    // finish has run: true when the manifest and the archive were written,
    // else false with "writing manifest: %s" or "finalizing: %s".
    bool finished(bool& ok, String& error) const;
    // Stops the thread between two pieces and joins it; the archive is closed
    // without a manifest. Queued entries are let go of here, on the caller's
    // thread.
    void stop();

private:
    void run();
    bool writeItem(const BundleExportItem& item);
    bool stopping();

    std::unique_ptr<BundleZipWriter> m_zip;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<BundleExportItem> m_queued;
    std::vector<BundleExportItem> m_written;
    int64_t m_inFlight = 0;
    bool m_stop = false;
    bool m_finishAsked = false;
    String m_manifest;
    bool m_finished = false;
    bool m_finishedOk = false;
    bool m_failed = false;
    String m_failedFolder;
    String m_error;
    std::thread m_thread;
};
