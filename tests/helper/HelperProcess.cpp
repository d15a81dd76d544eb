/*
 * Runs the install helper as a child process and watches its windows while it lives.
 * runHelperProcess waits in 20 ms steps and scans windows between them, and scanWindow records and
 * dismisses each failure box by caption while noting other visible windows by title.
 * FailureBoxCloser runs the same scan across all processes on its own thread, for launches that
 * block the test thread. The rest are Win32 helpers for copying the helper, holding files,
 * checking elevation and reading the "Quibo" machine values.
 */
#include "HelperProcess.h"

#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"
#include "fixtures/Wine.h"

#include <mutex>

namespace {

constexpr DWORD kLongestRunMs = 120000;

std::mutex g_boxesLock;

struct WindowScan
{
    DWORD processId = 0;  // 0: every process
    // Windows already dealt with, so a box still closing is not recorded again on the next pass.
    std::vector<HWND>* handled = nullptr;
    std::vector<std::string>* boxes = nullptr;
    // Null, as in FailureBoxCloser, ignores windows other than failure boxes and keeps them out of
    // handled.
    std::vector<std::string>* otherWindows = nullptr;
};

std::string windowText(HWND window)
{
    wchar_t text[4096] = {};
    GetWindowTextW(window, text, 4096);
    return toUtf8(text);
}

// A failure box is read (its text is the static control of id 0xFFFF, as in
// every message box) and closed as its OK button would; another visible
// window of the process is noted by its title.
BOOL CALLBACK scanWindow(HWND window, LPARAM parameter)
{
    WindowScan& scan = *reinterpret_cast<WindowScan*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Hidden windows and those of other processes are skipped; a processId of 0 turns the process
    // filter off.
    if ((scan.processId != 0 && processId != scan.processId) || !IsWindowVisible(window))
        return TRUE;
    for (HWND seen : *scan.handled) {
        if (seen == window)
            return TRUE;
    }
    const std::string title = windowText(window);
    if (title == toUtf8(kFailureCaption)) {
        HWND text = GetDlgItem(window, 0xFFFF);
        {
            std::lock_guard<std::mutex> lock(g_boxesLock);
            // The lock guards the list because FailureBoxCloser's thread appends to it while
            // boxes() may copy it from the test thread.
            scan.boxes->push_back(text != nullptr ? windowText(text) : std::string("(no text)"));
        }
        scan.handled->push_back(window);
        // Posting rather than sending keeps the scan from waiting on the helper's message loop.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    } else if (scan.otherWindows != nullptr) {
        scan.handled->push_back(window);
        scan.otherWindows->push_back(title);
    }
    return TRUE;
}

}

HelperFolder::HelperFolder()
{
    const std::wstring built = toWide(testProgramFolder() + "\\quibo-install-helper.exe");
    // TRUE refuses to overwrite an existing file, and && creates the plug-in folder only after a
    // successful copy; either failure leaves ready() false.
    m_ready = CopyFileW(built.c_str(), toWide(helper()).c_str(), TRUE) &&
              CreateDirectoryW(toWide(plugins()).c_str(), nullptr);
}

HelperProcessRun runHelperProcess(const std::string& helperPath, const std::wstring& arguments)
{
    HelperProcessRun run;
    std::wstring commandLine = L"\"" + toWide(helperPath) + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // On failure started stays false and every other field keeps its default.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return run;
    run.started = true;
    std::vector<HWND> handled;
    WindowScan scan{process.dwProcessId, &handled, &run.boxes, &run.otherWindows};
    const DWORD start = GetTickCount();
    // ended starts true and is cleared only for a run that overran and was killed.
    run.ended = true;
    while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
        EnumWindows(scanWindow, reinterpret_cast<LPARAM>(&scan));
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wraparound;
        // after the kill the next wait in the loop condition returns signalled and ends the loop.
        if (GetTickCount() - start > kLongestRunMs) {
            // A helper that hangs must not hang the suite with it.
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, INFINITE);
            run.ended = false;
        }
    }
    // A killed run reports the 99 passed to TerminateProcess.
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

// m_thread is declared after m_stop and m_boxes, so both exist before the thread starts using
// them.
FailureBoxCloser::FailureBoxCloser()
    : m_thread([this] {
          std::vector<HWND> handled;
          WindowScan scan{0, &handled, &m_boxes, nullptr};
          // m_stop is atomic so the destructor's store reaches this loop, which ends within about
          // one 20 ms sleep.
          while (!m_stop) {
              EnumWindows(scanWindow, reinterpret_cast<LPARAM>(&scan));
              Sleep(20);
          }
      })
{
}

FailureBoxCloser::~FailureBoxCloser()
{
    m_stop = true;
    // join waits for the scan to stop before m_boxes is destroyed.
    m_thread.join();
}

std::vector<std::string> FailureBoxCloser::boxes() const
{
    std::lock_guard<std::mutex> lock(g_boxesLock);
    return m_boxes;
}

std::string windowsErrorLine(DWORD error)
{
    return "Windows error " + std::to_string(error) + ":";
}

std::string fileBytes(const std::string& path)
{
    std::string bytes;
    return readTestFile(path, &bytes) ? bytes : "-";
}

HeldFile::HeldFile(const std::string& path, DWORD sharing)
    : m_handle(CreateFileW(toWide(path).c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr))
{
}

HeldFile::~HeldFile()
{
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
}

bool runsElevated()
{
    // Under Wine the token is not checked and the run counts as elevated.
    if (runningUnderWine())
        return true;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    const BOOL read = GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size);
    CloseHandle(token);
    // A failed query counts as not elevated.
    return read && elevation.TokenIsElevated != 0;
}

ValueRead readMachineValue(const wchar_t* key)
{
    ValueRead value;
    DWORD size = 0;
    // The first call passes no buffer to learn the size; a missing value leaves present false and
    // bytes empty.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, L"Quibo", RRF_RT_ANY | RRF_NOEXPAND, &value.type, nullptr, &size) !=
        ERROR_SUCCESS)
        return value;
    value.bytes.resize(size);
    value.present = RegGetValueW(HKEY_LOCAL_MACHINE, key, L"Quibo", RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                                 value.bytes.data(), &size) == ERROR_SUCCESS;
    // The second call may report fewer bytes than the first, so the buffer is cut to what was
    // written.
    value.bytes.resize(size);
    return value;
}

std::vector<BYTE> wideBytes(const std::wstring& text)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    // size()+1 takes the terminator in: L"ab" gives 6 bytes.
    return std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
}
