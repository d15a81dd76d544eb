#pragma once

#include "clipmon/ClipboardMonitor.h"
#include "clipui/ShellCaptureServices.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/StorageSetting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A history in a portable data folder of its own: the storage root
// "Current History\" of a scratch folder, the per-user settings file beside
// it, the storage mode the test sets, the program's capture services and a
// ClipboardMonitor that is not listening (the tests here add entries
// themselves).
class HistoryTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Deletes the monitor (which saves silently, as at shutdown) and starts
    // a new one with the start-up load, as the next run of the program does.
    void restart();
    // The halves of a restart, for tests that change the files between
    // them: deleting the monitor saves silently, as at shutdown.
    void stopMonitor();
    void startAndLoad();
    void startMonitor();
    void setMode(int mode);

    // A text entry captured into the history at index 0.
    ClipboardEntry* addText(const std::string& text);
    std::vector<std::string> texts() const;

    std::string root() const { return m_root; }
    std::string settingsFile() const;
    std::string ini(const std::string& key, const std::string& def = "<absent>") const;
    void setIni(const std::string& key, const std::string& value) const;
    // The "CLIP-*" folders of the root, sorted.
    std::vector<std::string> rootFolders() const;

    ShellCaptureServices m_services;
    CaptureServices* m_previousServices = nullptr;
    ScratchFolder m_scratch;
    std::string m_root;
    std::unique_ptr<StorageSetting> m_storage;
    std::unique_ptr<ClipboardMonitor> m_monitor;
};

// The names of the directories of folder matching mask, sorted.
std::vector<std::string> folderNames(const std::string& folder, const std::string& mask);
bool makeFolder(const std::string& path);
bool folderExists(const std::string& path);
// Sets a folder's last-write time, minutes before now.
bool setFolderWriteTimeMinutesAgo(const std::string& folder, int minutes);
