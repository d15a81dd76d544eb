#pragma once

#include "fixtures/ScratchFolder.h"

#include <memory>
#include <string>

class ClipboardMonitor;

// A history of text entries built with the program's own entry and folder
// code in a data folder of its own, laid out as a portable Quibo keeps it:
// the entry folders in "Current History\", the index in the per-user
// settings file, and the shared file routing to it. The real program can run
// on the folder as well.
//
// One history is active at a time: it gets the storage root, the storage
// mode, the settings routing and the monitor, as the program installs them.
class BenchHistory
{
public:
    explicit BenchHistory(int entries);
    ~BenchHistory();
    BenchHistory(const BenchHistory&) = delete;
    BenchHistory& operator=(const BenchHistory&) = delete;

    const std::string& folder() const { return m_folder.path(); }

    // Milliseconds of the start-up load into a new monitor, as the program
    // loads the history when it starts. The monitor stays for the calls
    // below until stop().
    double startMilliseconds();
    // Milliseconds of the silent save after one new entry, as the deferred
    // save runs it after a copy.
    double saveAfterNewEntryMilliseconds();
    // Deletes the monitor, which saves silently, as at shutdown.
    void stop();

private:
    void activate();
    void addEntry();

    ScratchFolder m_folder;
    std::string m_root;
    std::unique_ptr<ClipboardMonitor> m_monitor;
    int m_serial = 0;
};

// Installs what every history needs (the capture services and settings),
// for the life of the object; the program does it at start-up.
class BenchHistoryServices
{
public:
    BenchHistoryServices();
    ~BenchHistoryServices();
    BenchHistoryServices(const BenchHistoryServices&) = delete;
    BenchHistoryServices& operator=(const BenchHistoryServices&) = delete;
};
