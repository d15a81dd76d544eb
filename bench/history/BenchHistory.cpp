/*
 * Gives benchmarks histories of text entries in scratch folders, built and loaded with the
 * program's own monitor. BenchHistoryServices installs capture settings, capture services and the
 * storage providers for its lifetime and resets them and the folder globals when it ends. Each
 * BenchHistory's activate points the portable, base folder, multiuser and storage-root globals at
 * its own folder. That step runs before every monitor is created or destroyed, so several
 * histories can share the process one at a time. The constructor writes and saves the entries and
 * then stops, and startMilliseconds times a fresh load.
 */
#include "history/BenchHistory.h"

#include "base/Directories.h"
#include "base/IniFile.h"
#include "base/string/StringFunctions.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"
#include "clipui/SettingsRouting.h"
#include "clipui/ShellCaptureServices.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/storage/StorageProviders.h"
#include "support/Bench.h"

namespace {

// The largest history the settings allow.
constexpr int kLargestHistory = 1024;

// The value the activeRoot provider hands out; activate replaces it, which invalidates earlier
// pointers.
std::string g_activeRoot;
ShellCaptureServices g_benchCaptureServices;
CaptureServices* g_previousCaptureServices = nullptr;

const char* activeRoot()
{
    return g_activeRoot.c_str();
}

int permanentMode()
{
    return StorageMode::Permanent;
}

}

BenchHistoryServices::BenchHistoryServices()
{
    captureSettings() = CaptureSettings();
    captureSettings().historySize = kLargestHistory;
    // The previous services are kept for the destructor to put back.
    g_previousCaptureServices = setCaptureServices(&g_benchCaptureServices);
    setStorageRootProvider(activeRoot);
    setStorageModeProvider(permanentMode);
}

BenchHistoryServices::~BenchHistoryServices()
{
    setStorageRootProvider(nullptr);
    setStorageModeProvider(nullptr);
    setCaptureServices(g_previousCaptureServices);
    captureSettings() = CaptureSettings();
    g_multiuser = 1;
    g_portable = 0;
    g_baseFolder = nullptr;
}

// m_root may use m_folder here only because m_folder is declared before it in the class.
BenchHistory::BenchHistory(int entries) : m_root(m_folder.path() + "\\Current History\\")
{
    createDirectoryTree(m_root.c_str());
    activate();
    // The real program on this folder routes to the per-user file, and keeps
    // the whole history.
    IniFile(getSettingsFilePath(0)).setInt("quibo", "multiuser", 2);
    IniFile(getSettingsFilePath(1)).setInt("quibo", "historysize", kLargestHistory);

    m_monitor = std::make_unique<ClipboardMonitor>();
    g_clipboardMonitor = m_monitor.get();
    for (int i = 0; i < entries; ++i)
        addEntry();
    m_monitor->saveHistory(false);
    stop();
}

BenchHistory::~BenchHistory()
{
    stop();
}

void BenchHistory::activate()
{
    g_portable = 1;
    g_baseFolder = m_folder.path().c_str();
    g_multiuser = 2;
    g_activeRoot = m_root;
}

void BenchHistory::addEntry()
{
    ++m_serial;
    const String text = StringPrintf("Entry %d of a benchmark history: a line of text of the length people copy, "
                                     "with a few words more so that it is not only a word.",
                                     m_serial);
    m_monitor->insertEntryOwned(new ClipboardEntry(text.getValue()), 0, false);
}

double BenchHistory::startMilliseconds()
{
    // The previous monitor is destroyed first, then this history is activated, so the new monitor
    // loads from this folder.
    stop();
    activate();
    return millisecondsOf([this] {
        m_monitor = std::make_unique<ClipboardMonitor>();
        g_clipboardMonitor = m_monitor.get();
        m_monitor->loadHistory(false, nullptr, nullptr);
    });
}

double BenchHistory::saveAfterNewEntryMilliseconds()
{
    // The entry is added outside the timed lambda, so only the save is measured.
    addEntry();
    return millisecondsOf([this] { m_monitor->saveHistory(false); });
}

void BenchHistory::stop()
{
    // Without a monitor this returns at once, so the destructor's call after an explicit stop does
    // nothing.
    if (m_monitor == nullptr)
        return;
    // Activating before the reset makes the monitor's teardown use this history's folder, not the
    // last one activated.
    activate();
    m_monitor.reset();
    g_clipboardMonitor = nullptr;
}
