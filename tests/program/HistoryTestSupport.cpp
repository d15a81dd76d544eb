/*
 * Sets up a private history for each HistoryTest. SetUp points the program's portable-mode globals
 * at a scratch folder, makes its "Current History" storage root, installs a permanent
 * StorageSetting and the fixture's capture services, then creates a ClipboardMonitor that
 * g_clipboardMonitor also points to. TearDown undoes all of this, deleting the monitor first.
 * startMonitor and stopMonitor keep g_clipboardMonitor matching the owned monitor, and
 * startAndLoad and restart are built from them. The free helpers list, create and back-date
 * folders.
 */
#include "program/HistoryTestSupport.h"

#include "base/Directories.h"
#include "base/IniFile.h"
#include "clipmon/CaptureSettings.h"
#include "clipui/ProgramObjects.h"
#include "clipui/SettingsRouting.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/storage/StorageProviders.h"
#include "fixtures/WideStrings.h"

#include <windows.h>

#include <algorithm>
#include <new>

namespace {

}

void HistoryTest::SetUp()
{
    // The globals are set before startMonitor at the end, so the monitor is created against the
    // scratch folder.
    g_portable = 1;
    g_baseFolder = m_scratch.path().c_str();
    g_multiuser = 2;
    // Capture settings go back to their defaults here and again in TearDown, so a test that
    // changes them does not affect the next one.
    captureSettings() = CaptureSettings();
    m_root = m_scratch.path() + "\\Current History\\";
    ASSERT_TRUE(makeFolder(m_root));
    m_storage = std::make_unique<StorageSetting>(StorageMode::Permanent, m_root);
    // The previous services are kept so TearDown can restore them.
    m_previousServices = setCaptureServices(&m_services);
    startMonitor();
}

void HistoryTest::TearDown()
{
    // The monitor goes first because deleting it saves the history, and that save runs while the
    // storage setting and services are still in place.
    stopMonitor();
    setCaptureServices(m_previousServices);
    m_storage.reset();
    captureSettings() = CaptureSettings();
    g_multiuser = 1;
    g_portable = 0;
    g_baseFolder = nullptr;
}

void HistoryTest::startMonitor()
{
    m_monitor = std::make_unique<ClipboardMonitor>();
    g_clipboardMonitor = m_monitor.get();
}

void HistoryTest::stopMonitor()
{
    // The global is cleared only after the reset, so it still points at the monitor while the
    // monitor is being deleted.
    m_monitor.reset();
    g_clipboardMonitor = nullptr;
}

void HistoryTest::startAndLoad()
{
    startMonitor();
    m_monitor->loadHistory(false, nullptr, nullptr);
}

void HistoryTest::restart()
{
    stopMonitor();
    startAndLoad();
}

void HistoryTest::setMode(int mode)
{
    m_storage->setMode(mode);
}

ClipboardEntry* HistoryTest::addText(const std::string& text)
{
    // The monitor takes ownership of the new entry and places it at index 0, so the returned
    // pointer stays valid only while that monitor lives.
    return m_monitor->insertEntryOwned(new ClipboardEntry(text.c_str()), 0, false);
}

std::vector<std::string> HistoryTest::texts() const
{
    std::vector<std::string> out;
    for (int i = 0; i < m_monitor->entryCount(); ++i)
        out.push_back(m_monitor->entryAt(i)->textValue().getValueSafe());
    return out;
}

std::string HistoryTest::settingsFile() const
{
    return getSettingsFilePath(-1);
}

std::string HistoryTest::ini(const std::string& key, const std::string& def) const
{
    // With the header's default, a missing key reads as "<absent>".
    return IniFile(settingsFile().c_str()).getString("quibo", key.c_str(), def.c_str()).getValueSafe();
}

void HistoryTest::setIni(const std::string& key, const std::string& value) const
{
    IniFile(settingsFile().c_str()).setString("quibo", key.c_str(), value.c_str());
}

std::vector<std::string> HistoryTest::rootFolders() const
{
    return folderNames(m_root, "CLIP-*");
}

// A backslash is added unless the path already ends with one; an empty folder leaves the mask as
// it is. A missing folder, or one with no matches, gives an empty list. Only directories are kept,
// without "." and "..", and sorting makes the order independent of the file system.
std::vector<std::string> folderNames(const std::string& folder, const std::string& mask)
{
    std::vector<std::string> names;
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '\\')
        pattern += "\\";
    pattern += mask;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(toWide(pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." && name != L"..")
            names.push_back(toUtf8(name));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

bool makeFolder(const std::string& path)
{
    return createDirectoryTree(path.c_str());
}

bool folderExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(toWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool setFolderWriteTimeMinutesAgo(const std::string& folder, int minutes)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory, and
    // FILE_WRITE_ATTRIBUTES is enough for SetFileTime.
    HANDLE handle = CreateFileW(toWide(folder).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER value;
    value.LowPart = now.dwLowDateTime;
    value.HighPart = now.dwHighDateTime;
    // A FILETIME counts 100-nanosecond units, so one minute is 600,000,000 of them; for minutes =
    // 5, 3,000,000,000 is subtracted from now.
    value.QuadPart -= static_cast<ULONGLONG>(minutes) * 600000000ULL;
    FILETIME time = {value.LowPart, value.HighPart};
    // The two null arguments leave the creation and access times as they are, so only the
    // last-write time changes.
    const bool ok = SetFileTime(handle, nullptr, nullptr, &time) != FALSE;
    CloseHandle(handle);
    return ok;
}
