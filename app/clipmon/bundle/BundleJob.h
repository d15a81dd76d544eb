#pragma once

#include "base/string/String.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipmon/bundle/BundleExportWriter.h"
#include "clipmon/bundle/BundleFolderNames.h"
#include "clipmon/bundle/BundleManifest.h"
#include "clipmon/bundle/BundleZipExtractor.h"
#include "clipmon/bundle/BundleZipReader.h"
#include "entries/folder/BundleMembers.h"

#include <cstdint>
#include <memory>
#include <vector>

// A bundle job: an export of the history into a bundle, or an import of one
// that replaces the history, run in steps on the monitor's timer with a
// progress notice that offers Cancel. One at a time, owned by the monitor.

enum class BundleJobKind : int
{
    Export = 0,
    // Into the entry folders of the storage root (storage mode 0).
    DiskImport = 1,
    // Into memory (storage modes 1 and 2).
    MemoryImport = 2,
};

// The job's progress notice and its Cancel.
struct BundleProgress
{
    int noticeId = 0;
    int total = 0;
    bool cancelled = false;
    // The notice shows the job's final text and is left to close later.
    bool finished = false;
    // When the last update was shown; the start counts as 50 ms earlier.
    unsigned long lastUpdate = 0;
};

// The files of one entry folder of a bundle read into memory.
struct BundleMemberGroup
{
    String name;
    std::vector<BundleMember> members;
};

struct BundleJob
{
    BundleJob(BundleJobKind jobKind, const char* bundlePath, const SYSTEMTIME& localTime)
        : kind(jobKind), path(bundlePath), folderNames(localTime)
    {
    }

    BundleJobKind kind;
    String path;
    BundleProgress progress;
    int next = 0;
    int total = 0;
    // Items done, for the percent of the progress.
    int done = 0;
    // The clipboard's sequence number when the job began: captures wait
    // while it runs.
    uint32_t clipboardSequence = 0;

    // Export: the snapshot, the file written before it replaces the path,
    // the writer thread, the manifest of the entries written, and an entry
    // whose members wait for room in the writer's queue.
    HistorySnapshotHandle snapshot{nullptr, nullptr};
    String temporaryPath;
    std::unique_ptr<BundleExportWriter> writer;
    BundleFolderNames folderNames;
    BundleManifestBuilder manifest;
    std::unique_ptr<BundleExportItem> waiting;
    int written = 0;
    int skipped = 0;
    bool finishing = false;

    // Disk import: the extractor and the staging folder.
    std::unique_ptr<BundleZipExtractor> extractor;
    String staging;

    // Memory import: the reader, the groups of members by folder and the
    // manifest's text.
    std::unique_ptr<BundleZipReader> reader;
    std::vector<BundleMemberGroup> groups;
    String manifestText;
};

// The largest members an import into memory keeps (their declared sizes
// together) and the room an import into disk storage needs on the storage
// root's volume beyond the bundle's declared size. Tests set them.
inline constexpr uint64_t kDefaultMemoryImportLimit = 1024ULL * 1024 * 1024;
inline constexpr uint64_t kDiskImportReserve = 64ULL * 1024 * 1024;
void setMemoryImportLimit(uint64_t bytes);
uint64_t memoryImportLimit();

// The free bytes of the volume of a folder, for the disk import's check;
// tests install a stand-in (null puts the system's back). False when it
// cannot be told, which lets the import go on.
using FreeDiskSpaceProbe = bool (*)(const char* folder, uint64_t* freeBytes);
void setFreeDiskSpaceProbe(FreeDiskSpaceProbe probe);
bool freeDiskSpace(const char* folder, uint64_t* freeBytes);

// Points of a disk import's commit at which a test may act (break a move,
// end the process): after the target names are chosen and the journal is
// written, after the folders are moved, after the index is committed.
enum class BundleImportStage : int
{
    BeforeMoves,
    AfterMoves,
    AfterCommit,
};
using BundleImportHook = void (*)(BundleImportStage stage, void* context);
void setBundleImportHook(BundleImportHook hook, void* context);
void runBundleImportHook(BundleImportStage stage);

// The in-flight limit of an export: entries queued for the writer thread
// and not yet taken back (an entry larger than it goes alone).
inline constexpr int64_t kExportBytesInFlight = 64LL * 1024 * 1024;
