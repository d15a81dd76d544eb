/*
 * Exercises loading and saving whole history files through the bundle job fixture. Files that must
 * be refused leave the shown history, the folders under the root and the stored count exactly as
 * they were. Older INI history files and copies of the program's own settings load. The real Save
 * dialog is answered from a helper thread while saveHistory(true) blocks the test thread in it.
 * Paths named by an older file are read only from local drives. ShareDriveQuery and
 * driveTypeWithShareDrive share the global g_shareDrive, so only one ShareDriveQuery may live at a
 * time, and it must be gone before the next case starts.
 */
#include "program/BundleJobTestSupport.h"

#include "bundle/RawZip.h"
#include "clipmon/HistoryFileDialogs.h"
#include "clipmon/HistoryFileReferences.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/folder/EntryFolderNames.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/FilePathRecorder.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <thread>

namespace {

using FileNames = std::vector<std::string>;

// One input that the import must refuse; what labels the case in SCOPED_TRACE output.
struct RefusedFile
{
    const char* what;
    std::string bytes;
};

std::vector<RefusedFile> refusedFiles()
{
    // 4096 bytes from a fixed-seed linear congruential step, each byte taken from bits 16 to 23 of
    // the state, so every run feeds the import the same noise.
    std::string random(4096, '\0');
    unsigned value = 12345;
    for (char& c : random) {
        value = value * 1103515245u + 12345u;
        c = static_cast<char>(value >> 16);
    }
    // Each case is refused for a different reason: no bytes at all, noise, a section under another
    // name, a quibo section with no entries count, an archive with nothing in it, a current index
    // naming folders that are not under the root, and an older index whose only entry does not
    // load.
    return {
        {"empty", ""},
        {"random bytes", random},
        {"another program's settings", "[settings]\r\nentries=3\r\nschemaversion=3\r\n"},
        {"a quibo section without the index", "[quibo]\r\nhistorysize=20\r\n"},
        {"the empty archive", emptyRawZip()},
        {"an index of folders the root lacks",
         "[quibo]\r\nentries=2\r\nschemaversion=3\r\nentry0_dir=CLIP-20200101-000000\r\n"
         "entry1_dir=CLIP-20200101-000001\r\n"},
        {"an older index of nothing that loads",
         "[quibo]\r\nentries=1\r\nentry0=x\r\nentry0_type=3\r\nentry0_typeguid={00000000-0000-0000-0000-000000000001}\r\n"},
    };
}

// The drive letter that answers as a drive mapped to a share (0: none); the
// others answer as the system says.
wchar_t g_shareDrive = 0;

// Upper-cases the first character of the root so that "c:\" and "C:\" both match the chosen
// letter; every other root is passed through to GetDriveTypeW.
UINT driveTypeWithShareDrive(const wchar_t* root)
{
    return static_cast<wchar_t>(std::towupper(root[0])) == g_shareDrive ? DRIVE_REMOTE : GetDriveTypeW(root);
}

// Installs the drive-type hook on construction and removes it, clearing the letter, on
// destruction, so scoping one around a call limits the remote answer to that call.
class ShareDriveQuery
{
public:
    explicit ShareDriveQuery(char letter)
    {
        g_shareDrive = static_cast<wchar_t>(std::towupper(static_cast<wchar_t>(letter)));
        setDriveTypeQuery(driveTypeWithShareDrive);
    }
    ~ShareDriveQuery()
    {
        setDriveTypeQuery(nullptr);
        g_shareDrive = 0;
    }
};

// Plain substring search over every captured line; with nothing captured the answer is false.
bool anyLineContains(const CapturedDebugOutput& debug, const std::string& text)
{
    for (const std::string& line : debug.lines()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Answers the real Save dialog from another thread, by its messages: reads
// its title and first filter, types a name without extension and presses
// Save. Closes any dialog of the thread when the Save dialog never shows,
// so that the test cannot hang.
struct SaveDialogDriver
{
    // The thread that shows the dialog, used only by the fallback to find and cancel its dialog
    // windows.
    DWORD uiThread = 0;
    std::wstring name;
    std::wstring title;
    std::wstring firstFilter;
    // Set only once the dialog was found; the test reads it, and the other fields, only after
    // join.
    bool found = false;

    void run()
    {
        HWND dialog = nullptr;
        // Polls up to 400 times at 25 ms, about ten seconds, for a top-level window of the
        // standard dialog class with this exact title.
        for (int attempt = 0; attempt < 400 && dialog == nullptr; ++attempt) {
            dialog = FindWindowW(L"#32770", L"Save Clipboard History");
            if (dialog == nullptr)
                Sleep(25);
        }
        if (dialog == nullptr) {
            // Without the cancel, the modal loop inside saveHistory(true) would never return, join
            // would wait forever, and the test would hang instead of failing on found.
            EnumThreadWindows(
                uiThread,
                [](HWND window, LPARAM) -> BOOL {
                    wchar_t className[32] = L"";
                    GetClassNameW(window, className, 32);
                    if (std::wstring(className) == L"#32770")
                        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
                    return TRUE;
                },
                0);
            return;
        }
        found = true;
        wchar_t text[256] = L"";
        GetWindowTextW(dialog, text, 256);
        title = text;
        // Control 0x470 is read as the filter list; the length check below 255 keeps the first
        // item plus its terminator inside the 256-character buffer.
        HWND filter = GetDlgItem(dialog, 0x470);
        if (filter != nullptr && SendMessageW(filter, CB_GETLBTEXTLEN, 0, 0) < 255) {
            SendMessageW(filter, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            firstFilter = text;
        }
        // The file name box: a combo box in the explorer dialog, an edit in
        // older ones.
        if (GetDlgItem(dialog, 0x47C) != nullptr)
            SetDlgItemTextW(dialog, 0x47C, name.c_str());
        else
            SetDlgItemTextW(dialog, 0x480, name.c_str());
        // Posted rather than sent, so this thread does not wait on the UI thread's dialog
        // procedure.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
};

}

TEST_F(BundleJobTest, EmptyForeignAndKeylessFilesAreRefusedAndTheHistoryStays)
{
    addText("stays one");
    addText("stays two");
    // Saved first, so that the index and folders on disk match the history before the snapshots
    // below are taken.
    m_monitor->saveHistory(false);
    const FileNames before = describeHistory();
    const FileNames folders = rootFolders();
    const std::string count = ini("entries");
    for (const RefusedFile& refused : refusedFiles()) {
        SCOPED_TRACE(refused.what);
        // Cleared on every pass, so that the size check counts only the notice of this import.
        m_jobs.notices.clear();
        const std::string path = bundlePath("refused.qbh");
        ASSERT_TRUE(writeTestFile(path, refused.bytes));
        importFrom(path);
        ASSERT_EQ(m_jobs.notices.size(), 1u);
        EXPECT_EQ(m_jobs.last().title, "Load Clipboard History");
        EXPECT_EQ(m_jobs.last().texts, FileNames{"Load failed: not a Quibo history file"});
        // The refusal is a plain message with nothing to cancel.
        EXPECT_FALSE(m_jobs.last().hasCancel);
        EXPECT_EQ(describeHistory(), before);
        EXPECT_EQ(rootFolders(), folders);
        EXPECT_EQ(ini("entries"), count);
    }
}

TEST_F(BundleJobTest, AnOlderIniHistoryFileLoadsWithoutABackupCopy)
{
    addText("replaced");
    const std::string path = bundlePath("older.ini");
    // The older format: no schema version and the entry text held in the index keys themselves.
    ASSERT_TRUE(writeTestFile(path, "[quibo]\r\nentries=2\r\nentry0=older text one\r\nentry0_type=0\r\n"
                                    "entry1=older text two\r\nentry1_type=0\r\n"));
    importFrom(path);
    EXPECT_TRUE(m_jobs.notices.empty());
    EXPECT_EQ(texts(), (FileNames{"older text one", "older text two"}));
    // No backup copy is made beside a file the user imports.
    EXPECT_FALSE(testFileExists(path + ".pre-v3.bak"));
    EXPECT_EQ(ini("entries"), "2");
    // The replaced entry's folder went with the load.
    ASSERT_EQ(rootFolders().size(), 2u);
    // The restart proves the loaded entries were written to the index and their folders, not only
    // held in memory.
    restart();
    EXPECT_EQ(texts(), (FileNames{"older text one", "older text two"}));
}

TEST_F(BundleJobTest, ACurrentHistoryFileOfThisRootLoads)
{
    addText("listed one");
    addText("listed two");
    m_monitor->saveHistory(false);
    const std::string path = bundlePath("current.ini");
    // The copy lists just the two entries saved so far, newest first.
    ASSERT_TRUE(CopyFileW(toWide(settingsFile()).c_str(), toWide(path).c_str(), FALSE));
    // This entry is not in the copied file, so the import must drop it and leave exactly the two
    // listed ones, along with their two folders.
    addText("added after the copy");
    importFrom(path);
    EXPECT_EQ(texts(), (FileNames{"listed two", "listed one"}));
    EXPECT_EQ(rootFolders().size(), 2u);
}

TEST_F(BundleJobTest, TheRealSaveDialogChoosesTheBundle)
{
    // With no dialog function set, the program shows the system dialog that the driver looks for.
    setHistoryFileDialog(nullptr);
    addText("through the dialog");
    SaveDialogDriver driver;
    driver.uiThread = GetCurrentThreadId();
    const std::string typed = m_scratch.file("chosen");
    driver.name = toWide(typed);
    // The helper thread starts before saveHistory(true), which keeps this thread inside the modal
    // dialog until the driver presses Save or cancels.
    std::thread helper([&driver] { driver.run(); });
    m_monitor->saveHistory(true);
    helper.join();
    ASSERT_TRUE(driver.found);
    EXPECT_EQ(driver.title, L"Save Clipboard History");
    EXPECT_EQ(driver.firstFilter, L"Quibo History Files (*.qbh)");
    // The export runs as a background job; its closing text is read only after it finishes.
    ASSERT_TRUE(waitForJob());
    EXPECT_EQ(finalText(), "Exported 1 item");
    // The default extension was added to the name typed.
    EXPECT_TRUE(testFileExists(typed + ".qbh"));
}

// An older history file names the files its entries were read from: the
// payload of entry 0 and the facet folder of entry 1, both in one folder
// written in each form. Only a folder on a local drive is read; from any
// other, entry 0 is skipped, entry 1 loads without its facets, and nothing
// there is touched.
TEST_F(BundleJobTest, AnOlderHistoryFileReadsItsFilesOnlyFromLocalDrives)
{
    const std::string local = m_scratch.file("older");
    ASSERT_TRUE(CreateDirectoryW(toWide(local).c_str(), nullptr));
    ASSERT_TRUE(writeTestFile(local + "\\payload.bin", "payload bytes"));
    ASSERT_TRUE(writeTestFile(local + "\\" + facetFileName(1, "HTML Format").getValue(), "<b>facet</b>"));
    // The same folder with every backslash replaced by a slash, which must still count as local.
    const std::string forward = [&] {
        std::string path = local;
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }();
    // onShareDrive makes the drive of the existing local folder answer as remote, so that case is
    // refused by drive type alone, with the path itself unchanged.
    const struct
    {
        const char* what;
        std::string folder;
        bool onShareDrive;
        bool read;
    } cases[] = {
        {"a folder on a local drive", local, false, true},
        {"the same with forward slashes", forward, false, true},
        {"a UNC path", "\\\\quibo-test-server\\share", false, false},
        {"a UNC path with forward slashes", "//quibo-test-server/share", false, false},
        {"the long-path form", "\\\\?\\" + local, false, false},
        {"the device namespace", "\\\\.\\" + local, false, false},
        {"a relative path", "older", false, false},
        {"a path from the root of the current drive", "\\older", false, false},
        {"a path relative to a drive's current folder", std::string(1, local[0]) + ":older", false, false},
        {"a device", local + "\\COM1", false, false},
        {"a device with an extension", local + "\\nul.txt", false, false},
        {"a drive mapped to a share", local, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = bundlePath("older-history.ini");
        // entry0 is a payload of type 4 read from folder\payload.bin; entry1 lists its facets
        // percent-encoded, so "HTML%20Format" names the facet file written beside the payload.
        ASSERT_TRUE(writeTestFile(path, "[quibo]\r\nentries=2\r\n"
                                        "entry0=" + c.folder + "\\payload.bin\r\nentry0_type=4\r\n"
                                        "entry0_render=Quibo Test Format\r\n"
                                        "entry1=with facets\r\nentry1_type=0\r\n"
                                        "entry1_facets=CF_UNICODETEXT|HTML%20Format\r\nentry1_base=" + c.folder + "\r\n"));
        CapturedDebugOutput debug;
        // Records the file accesses made during the import, so that a refused case can prove
        // nothing under the named path was opened.
        FilePathRecorder files;
        {
            // Scoped to the import alone, so the hook is removed before the checks and before the
            // next case.
            std::unique_ptr<ShareDriveQuery> shareDrive(c.onShareDrive ? new ShareDriveQuery(local[0]) : nullptr);
            importFrom(path);
        }
        EXPECT_TRUE(m_jobs.notices.empty());
        if (c.read) {
            EXPECT_EQ(describeHistory(), (FileNames{"4:payload bytes", "0:with facets"}));
            // A positive count proves the facet file was actually opened from the local folder,
            // not only listed.
            EXPECT_GT(files.countIn(local + "\\" + facetFileName(1, "HTML Format").getValue()), 0);
            continue;
        }
        EXPECT_EQ(describeHistory(), FileNames{"0:with facets"});
        EXPECT_TRUE(anyLineContains(debug, "history file entry 0 skipped"));
        EXPECT_TRUE(anyLineContains(debug, "history file entry 1 loaded without its facets"));
        // Zero accesses under the named place shows that the refusal happens before any file there
        // is opened.
        EXPECT_EQ(files.countIn(c.onShareDrive ? local : c.folder), 0);
    }
}

// The program's own settings file names its own data folder, wherever that
// is: its start-up migration reads the files an older version named, also
// on a drive mapped to a share.
TEST_F(BundleJobTest, TheStartUpMigrationReadsTheFilesItsOwnSettingsName)
{
    const std::string payload = m_scratch.file("payload.bin");
    ASSERT_TRUE(writeTestFile(payload, "payload bytes"));
    // Stopped first, so that a running monitor cannot overwrite the keys written next.
    stopMonitor();
    setIni("entries", "1");
    // An empty schema version marks the index as the older format, so the start-up migration
    // handles it.
    setIni("schemaversion", "");
    setIni("entry0", payload);
    setIni("entry0_type", "4");
    setIni("entry0_render", "Quibo Test Format");
    {
        // The payload's own drive answers as remote during start-up, yet it is still read, because
        // the path comes from the program's own settings.
        ShareDriveQuery shareDrive(payload[0]);
        startAndLoad();
    }
    EXPECT_EQ(describeHistory(), FileNames{"4:payload bytes"});
}
