#pragma once

#include "fixtures/ScratchFolder.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// The install helper as the program finds it: a scratch folder holding a
// copy of the real quibo-install-helper.exe and the plug-in folder
// "plugins64" beside it, and "quibo.exe" there for the launch to start from
// (the file need not exist).
class HelperFolder
{
public:
    HelperFolder();
    bool ready() const { return m_ready; }
    const std::string& folder() const { return m_scratch.path(); }
    std::string helper() const { return m_scratch.file("quibo-install-helper.exe"); }
    std::string programFile() const { return m_scratch.file("quibo.exe"); }
    std::string plugins() const { return m_scratch.file("plugins64"); }
    std::string plugin(const std::string& name) const { return plugins() + "\\" + name; }

private:
    ScratchFolder m_scratch;
    bool m_ready = false;
};

inline constexpr wchar_t kFailureCaption[] = L"Quibo Install Helper - Plugin change failed";

// How one run of the helper went: its exit code, the text of each failure
// box it showed (each closed with a message once read), and the titles of
// any other window it showed.
struct HelperProcessRun
{
    bool started = false;
    bool ended = false;  // false: it was still running after two minutes and was ended
    DWORD exitCode = 0;
    std::vector<std::string> boxes;
    std::vector<std::string> otherWindows;
};

// Starts helperPath with arguments through CreateProcess and waits for it,
// answering its boxes.
HelperProcessRun runHelperProcess(const std::string& helperPath, const std::wstring& arguments);

// Closes every failure box that appears while it lives, from a thread of
// its own, noting their texts: for runs that block the test's thread, as the
// launch does.
class FailureBoxCloser
{
public:
    FailureBoxCloser();
    ~FailureBoxCloser();
    FailureBoxCloser(const FailureBoxCloser&) = delete;
    FailureBoxCloser& operator=(const FailureBoxCloser&) = delete;
    // The texts so far; read after the run that showed them ended.
    std::vector<std::string> boxes() const;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::string> m_boxes;
    std::thread m_thread;
};

// The failure message's Windows error line, as the box states it.
std::string windowsErrorLine(DWORD error);

// The file's bytes; "-" when it does not exist or cannot be read.
std::string fileBytes(const std::string& path);

// Holds a file open without delete sharing, as a running program holds its
// plug-in; with sharing 0 nobody else may even read it.
class HeldFile
{
public:
    explicit HeldFile(const std::string& path, DWORD sharing = FILE_SHARE_READ);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool isHeld() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// The machine's autostart keys, whose "Quibo" values the helper writes.
inline constexpr wchar_t kMachineRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kMachineApprovalKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// The value "Quibo" under a key of HKEY_LOCAL_MACHINE as it is now.
struct ValueRead
{
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
};
ValueRead readMachineValue(const wchar_t* key);
// The bytes of a REG_SZ value holding text, its terminating zero included.
std::vector<BYTE> wideBytes(const std::wstring& text);

// Whether this process has the rights the helper asks for in its manifest,
// so that it can start the helper without an elevation prompt and write
// HKEY_LOCAL_MACHINE as the helper does: under Wine every process has them;
// on Windows an elevated one.
bool runsElevated();

#define SKIP_UNLESS_ELEVATED()                                                                              \
    do {                                                                                                    \
        if (!runsElevated())                                                                                \
            GTEST_SKIP() << "the helper asks for administrator rights: on Windows this needs an elevated run"; \
    } while (0)
