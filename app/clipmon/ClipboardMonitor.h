#pragma once

// ClipboardMonitor is declared here and defined over app/clipmon, each part
// in the file of its name:
//
//   ClipboardMonitor.cpp        construction, the hidden listener window, its
//                               timers and deferred save, the own-write
//                               record, the forced text save and the text
//                               capture it hosts, history snapshots
//   CapturePipeline.cpp         captureClipboardChange and its steps
//   CaptureAdders.cpp           the adders of each entry type, the copy
//                               sound, the notice to monitor plug-ins
//   CaptureRetry.cpp            the capture retry
//   DeferredEntryWork.cpp       runDeferredEntryWork
//   HistoryListOperations.cpp   the history list: reading, changing, trimming,
//                               clearing, handleClipboardEmptied
//   HistoryStorage.cpp          saving the index, storage mode changes
//   HistoryLoad.cpp             loading the index, adopting unlisted folders
//   LegacyHistoryIndex.cpp      migrating an older index
//   HistoryCleanup.cpp          unused folders, the purge, the import journal
//   HistoryFiles.cpp            the Save and Load dialogs, history files
//   bundle/BundleJobRun.cpp     stepping, progress and end of a bundle job
//   bundle/BundleExportJob.cpp  the export of the history into a bundle
//   bundle/BundleImportJob.cpp  the imports of a bundle
//   ClipboardWriteBack.cpp      entries written back to the clipboard
//   PluginClipboardWrite.cpp    a plug-in's clipboard write
//   LiveClipboardState.cpp      what the clipboard holds now

#include "api/timer/TimerClient.h"
#include "base/PtrList.h"
#include "base/string/String.h"
#include "clipboard/ClipboardFormatList.h"
#include "clipboard/ClipboardProbes.h"
#include "clipboard/ClipboardSession.h"
#include "clipboard/SensitiveMark.h"
#include "clipmon/CaptureTracker.h"
#include "clipmon/ForcedTextSave.h"
#include "clipmon/MonitorPlugins.h"
#include "clipmon/TextCapture.h"
#include "entries/content/ContentRequest.h"
#include "liveclipboard/HistoryList.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class ClipboardEntry;
class ClipPayloadSet;
struct BundleJob;
class HistorySnapshotData;
struct ClipWriteResult;
struct LiveCaptureResult;
enum class HistoryLoadKind : int;
enum class LegacyFileReferences : int;
struct PixelCopy;

// The window class of the hidden listener window.
inline constexpr char QUIBO_MON_CLASS[] = "QUIBO_MON_CLASS";

// The program's own last clipboard write, recognised by the sequence number
// that followed it.
struct OwnWriteRecord
{
    uint32_t sequence = 0;
    bool valid = false;
    bool sensitive = false;
    // The history entry the clipboard holds because of this write; 0: none.
    uint64_t entryId = 0;
};

// How a history snapshot gives itself back to the monitor.
class HistorySnapshotReleaser
{
public:
    virtual ~HistorySnapshotReleaser() = default;
    virtual void releaseSnapshot(HistorySnapshotData* snapshot) = 0;
};

using HistorySnapshotHandle = std::pair<HistorySnapshotReleaser*, HistorySnapshotData*>;

// The one object that watches the Windows clipboard and owns the history.
// It captures each change from its hidden listener window and keeps the
// history list, the record of what the clipboard holds and the marks of
// sensitive content. UI thread only; flags, not locks, stop re-entry through
// the nested message loops of notices, message boxes and plug-ins.
class ClipboardMonitor : public TimerClientDI,
                         private ClipForcedTextSaveHost,
                         private ClipTextCaptureHost,
                         private HistorySnapshotReleaser
{
public:
    ClipboardMonitor();
    ~ClipboardMonitor() override;

    // Construction, listening, timers (ClipboardMonitor.cpp). Starts
    // listening once start-up is complete and captures what the clipboard
    // holds.
    void startListening();
    void onTimer(int id) override;

    HWND listenerWindow() const { return m_window; }

    // Sensitive content (ClipboardMonitor.cpp).
    bool forceSaveClipboardText(const SensitiveMark& expected);
    SensitiveMark sensitiveClipboardMark() const { return m_sensitiveMark; }
    void forgetClipboardMarks();

    // The program's own write: the sequence number that followed it (0 when
    // the owner does not own the clipboard, and nothing is recorded).
    uint32_t recordOwnWrite(HWND owner, bool sensitive, uint64_t entryId);

    // The last capture a clipboard-monitor plug-in declined: its sequence
    // number, the plug-in's name and its reason.
    uint32_t declineSequence() const { return m_declineSequence; }
    const String& declinePlugin() const { return m_declinePlugin; }
    const String& declineReason() const { return m_declineReason; }

    // Snapshots (ClipboardMonitor.cpp).
    HistorySnapshotHandle openHistorySnapshot(const ContentRequest& request);
    HistorySnapshotHandle openEntrySnapshot(ClipboardEntry* entry, const ContentRequest& request);
    int openSnapshotCount() const { return m_openSnapshots.getNumItems(); }
    std::shared_ptr<ClipboardEntry> sharedEntryFor(ClipboardEntry* entry) const;

    // The capture (CapturePipeline.cpp; the adders in CaptureAdders.cpp).
    // Never runs inside itself: asked while it runs, it runs again once the
    // running capture has ended.
    void captureClipboardChange();
    // WM_CLIPBOARDUPDATE of the listener window.
    void onClipboardUpdate();
    ClipboardEntry* captureText(const char* text, const ClipboardFormatList& formats, int length, uint64_t hash,
                                bool force);
    void addBitmapCapture(HBITMAP bitmap, const PixelCopy& pixels, const ClipboardFormatList& formats);
    void addDibCapture(const void* lockedDib, const PixelCopy& pixels, const ClipboardFormatList& formats);
    void addFileListCapture(HDROP drop, const ClipboardFormatList& formats);
    int addGenericCapture(uint32_t format, const ClipboardFormatList& formats, bool& dataMissing);
    bool refreshCurrentEntry(uint32_t kind, const ClipboardFormatList& formats, const char* text);
    bool hasIgnoreMarker();

    // The capture retry (CaptureRetry.cpp).
    void resetCaptureRetry();
    void scheduleCaptureRetry(bool pending);
    void retryCapture();
    void rearmDeferredWork();

    // Deferred entry work (DeferredEntryWork.cpp).
    // TIMER_DEFERRED_WORK: repairs the next entry whose cached view is stale,
    // one per firing, while nobody uses the clipboard, a menu or the manage
    // window.
    void runDeferredEntryWork();

    // The history list: reading (HistoryListOperations.cpp).
    int entryCount() const { return static_cast<int>(m_history.size()); }
    ClipboardEntry* entryAt(int index) const;
    int indexOfEntry(const ClipboardEntry* entry) const;
    bool containsEntry(const ClipboardEntry* entry) const { return indexOfEntry(entry) >= 0; }
    // A new reference to the listed entry; empty when the history does not
    // list it (an entry only a snapshot holds included).
    std::shared_ptr<ClipboardEntry> findEntryRef(const ClipboardEntry* entry) const;
    std::shared_ptr<ClipboardEntry> currentEntry() const;
    uint64_t currentEntryId() const { return m_currentEntryId; }
    int countEntriesOlderThan(int minutes) const;

    // The history list: changing (HistoryListOperations.cpp).
    ClipboardEntry* insertEntryShared(const std::shared_ptr<ClipboardEntry>& entry, int position, bool noTrim);
    ClipboardEntry* insertEntryOwned(ClipboardEntry* entry, int position, bool noTrim);
    // The reference the history holds a new entry by: whoever lets go of it
    // last after it left the history deletes its files with it.
    static std::shared_ptr<ClipboardEntry> wrapEntry(ClipboardEntry* entry);
    void moveEntryToTop(int index, bool quiet);
    void moveEntry(int from, int to);
    bool promoteDuplicate(int index, uint32_t kind, const ClipboardFormatList& formats, const char* text) override;
    void promoteWrittenEntry(ClipboardEntry* entry, uint32_t sequence, bool quiet);
    ClipboardEntry* mergeIntoDuplicate(ClipboardEntry* entry);
    void removeEntry(ClipboardEntry* entry);
    void removeEntryAt(int index);
    void removeEntryIfListed(ClipboardEntry* entry);
    void removeAllEntries();
    void clearHistory(bool ask);
    void clearBitmapEntries(bool ask);
    void clearEntriesOfTypes(uint32_t typeMask);
    void expireOldEntries();
    void trimHistory(bool reserve);
    void trimToMemoryBudget();
    void makeCurrent(ClipboardEntry* entry);
    void markDirty();
    bool isDirty() const { return m_dirty; }
    void onHistoryReplaced();

    // The history on disk: its index in the settings file, the storage
    // modes (HistoryStorage.cpp, HistoryLoad.cpp) and the clean-up of the
    // storage root (HistoryCleanup.cpp). The interactive forms of the save
    // and the load are the history files' dialogs.
    bool saveHistoryIndex(const char* section, const char* iniPath);
    void saveHistory(bool interactive);
    void loadHistory(bool interactive, const char* section, const char* iniPath);
    void changeStorageMode(int oldMode, int newMode);
    bool isFolderInUse(const char* name) const;
    void removeUnusedEntryFolders();
    void purgeDiskHistory();
    void recoverImportJournal();

    // The clear-last-on-reset check of an emptied clipboard
    // (HistoryListOperations.cpp).
    void handleClipboardEmptied(const ClipboardEmptyProbe& probe);

    // Whether an entry's main content can be had now
    // (HistoryListOperations.cpp).
    bool mainContentAvailable(ClipboardEntry* entry);

    // The delay between two steps of a bundle job (section "debug").
    int bundleStepDelayMs() const { return m_bundleStepDelayMs; }

    // A bundle job runs (set by the bundle jobs).
    bool jobBusy() const { return m_jobBusy; }
    void setJobBusy(bool busy) { m_jobBusy = busy; }

    // Bundle jobs (bundle/). Each starts only while no job runs; the
    // progress and the result show in the job's notice.
    void startBundleExport(const char* path);
    void startBundleImport(const char* path);
    // TIMER_JOB_STEP: one step of the running job.
    void stepBundleJob();
    // Stops a running job at once (shutdown): a partial bundle is deleted,
    // the history stays as it is, the notice closes without a final text.
    void endBundleJob();
    // Writes the index through a copy of the settings file that replaces it
    // in one move.
    bool commitImportedIndex();

    // What the start-up load counted; read and reset by the shell.
    int adoptedFolderCount = 0;
    int deletedCorruptFolderCount = 0;
    int unloadedFolderCount = 0;

    // Write-back to the clipboard (ClipboardWriteBack.cpp, a plug-in's write
    // in PluginClipboardWrite.cpp) and the live clipboard
    // (LiveClipboardState.cpp).
    // An entry of the history put back on the clipboard with all its
    // formats, after a backup of what the clipboard held; the entry moves to
    // the top. A failure is told by a notice.
    bool restoreEntry(int index, bool quiet);
    // An entry written with all its formats or not at all; with
    // expectedSequence not 0 only while the clipboard still has it.
    void writeEntryToClipboard(ClipWriteResult& result, ClipboardEntry* entry, uint32_t expectedSequence,
                               bool historyWrite);
    // Only the text of a text or file-list entry, always private.
    void restorePlainText(ClipWriteResult& result, ClipboardEntry* entry);
    bool emptyClipboard();
    // A plug-in's clipboard write, between which it sets its handles
    // (setClipboardHandle and its kin). It is not the program's own write:
    // the capture records it with the plug-in's name as its source.
    bool beginClipboardWrite(const char* pluginName);
    void endClipboardWrite();
    // The all-markers record on the clipboard the caller holds open.
    bool markClipboardPrivate();
    // What the clipboard holds, with the reason when it is not recorded.
    void inspectLiveClipboard(LiveCaptureResult& result);
    bool isLiveClipboardEmpty();
    void refreshLiveClipboardState();
    void recheckSensitiveClipboard();

private:
    // The write-back's steps (ClipboardWriteBack.cpp).
    struct BackupState;
    // 0 a full backup, 1 a partial one, 2 none.
    int backupLiveClipboard(BackupState& backup);
    void writePayloadSet(ClipWriteResult& result, ClipPayloadSet& set, bool privateWrite, uint32_t expectedSequence,
                         bool requireAll, bool checkOwner, bool sensitive);

    // Client timers.
    enum : int
    {
        TIMER_HOURLY_SAVE = 2,
        TIMER_TRIM_WORKING_SET = 3,
        TIMER_DEFERRED_SAVE = 4,
        TIMER_CAPTURE_RETRY = 5,
        TIMER_CLOSE_JOB_NOTICE = 6,
        TIMER_JOB_STEP = 7,
        TIMER_DEFERRED_WORK = 8,
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The picture adders once the plug-ins let the capture through.
    void addPixelCapture(const PixelCopy& pixels, const ClipboardFormatList& formats);

    // ClipForcedTextSaveHost: the clipboard is m_clipboard.
    bool open() override;
    uint32_t sequenceNumber() override;
    void close() override;
    bool readUnicodeText(ClipTextRecord& record) override;
    ClipboardEntry* captureText(const ClipTextRecord& record, bool force) override;
    void finishForcedEntry(ClipboardEntry* entry) override;
    void afterForcedSave() override;

    // ClipTextCaptureHost.
    HistoryList& historyEntries() override { return m_history; }
    void trimBeforeAdd() override { trimHistory(true); }
    ClipboardEntry* newTextEntry(const char* text) override;
    void addCapturedEntry(ClipboardEntry* entry, const ClipboardFormatList& formats) override;
    ClipboardEntry* topEntry() override { return entryAt(0); }
    void noteDeclined(const MonitorDecline& decline) override;

    // HistorySnapshotReleaser.
    void releaseSnapshot(HistorySnapshotData* snapshot) override;

    // The steps of the capture.
    void captureOnce();
    void noteCaptureSource(bool sourceUnknown);
    struct CaptureState;
    void takeText(CaptureState& state, HANDLE text);
    void takeBitmap(CaptureState& state, HANDLE bitmap, bool fromDib);
    void takeFileList(CaptureState& state, HDROP drop);
    void takeGeneric(CaptureState& state);

    // A new entry of an adder: trims, records the formats, pins it, inserts
    // it at the top, makes it current and tells the plug-ins.
    void addNewCapture(ClipboardEntry* entry, const ClipboardFormatList& formats, const char* text);
    // Records the clipboard's other formats on the entry, read from the
    // clipboard the capture holds open.
    void captureClipboardFacets(ClipboardEntry* entry, const ClipboardFormatList& formats, int mode);
    ClipboardEntry* insertEntryAt(const std::shared_ptr<ClipboardEntry>& entry, int position);
    void setPinnedCurrent(ClipboardEntry* entry);
    void postHistoryChanged();
    // Tells the plug-in host's facet sessions that the list changed.
    void historyListChanged();
    void playCopySound();
    void notifyEntryAdded(const char* text);
    void saveSilently();
    void onDeferredSaveTimer();

    // The history index read from section of iniPath (both resolved).
    void readHistoryIndex(const char* section, const char* iniPath, HistoryLoadKind kind);
    void adoptUnlistedFolders(const char* root, const std::vector<String>& loaded);
    void migrateLegacyIndex(const char* section, const char* iniPath, int count);
    // The entries every open snapshot holds.
    HistoryList openSnapshotEntries() const;
    // Empties the list without touching any folder: what replaces it may
    // list the same folders.
    void dropHistoryKeepingFolders();
    // The entries a history index lists, built without touching the list.
    HistoryList buildIndexEntries(const char* section, const char* iniPath, int count, std::vector<String>& loaded);
    HistoryList buildLegacyEntries(const char* section, const char* iniPath, int count, LegacyFileReferences references);
    // The Load dialog, and a history file the user opened in it (false
    // when it was refused).
    void loadHistoryInteractively();
    void saveHistoryInteractively();
    bool loadHistoryFile(const char* path);
    bool isFolderInUse(const char* name, const std::vector<String>& otherUsers) const;

    // The steps of the bundle jobs.
    bool beginBundleJob(BundleJob* job, const char* title, const char* firstText);
    void showFailedStart(const char* title, const char* text);
    void armJobStep();
    void updateJobProgress(const char* text, bool force);
    void finishBundleJob(const char* text);
    void releaseBundleJob(bool ended);
    void exportStep();
    void queueExportEntries();
    void finishExport();
    void memoryImportStep();
    void finishMemoryImport();
    void diskImportStep();
    void commitDiskImport();

    // Fields, in the order of their meaning for the capture.
    HistoryList m_history;
    uint64_t m_currentEntryId = 0;
    std::shared_ptr<ClipboardEntry> m_pinnedEntry;
    PtrList<HistorySnapshotData> m_openSnapshots;
    HWND m_window = nullptr;
    HINSTANCE m_instance = nullptr;
    bool m_capturing = false;
    // A change or retry arrived while a capture ran.
    bool m_captureRequested = false;
    bool m_jobBusy = false;
    int m_jobNoticeId = 0;
    BundleJob* m_bundleJob = nullptr;
    bool m_writing = false;
    int m_retryStep = 0;
    bool m_retryPending = false;
    uint32_t m_retrySequence = 0;
    bool m_retryLate = false;
    String m_sourceTitle;
    bool m_sourceUnknown = false;
    String m_pluginSourceName;
    uint32_t m_pluginSourceSequence = 0;
    OwnWriteRecord m_ownWrite;
    uint32_t m_pluginWriteSequence = 0;
    uint32_t m_declineSequence = 0;
    String m_declinePlugin;
    String m_declineReason;
    SensitiveMark m_sensitiveMark;
    uint32_t m_openSequence = 0;
    // The clipboard as the capture and the forced save hold it open.
    SystemClipboard m_clipboard{nullptr};
    // The clipboard as a plug-in's write holds it open.
    ScopedClipboard m_pluginWrite;
    CaptureTracker m_captureTracker;
    bool m_dirty = false;
    std::set<uint64_t> m_deferredWorkDone;
    // Tick count from which the copy sound and the clear-last-on-reset check
    // stay silent for 500 ms.
    unsigned long m_quietStart = 0;
    int m_bundleStepDelayMs = 0;
};
