#include "program/QuiboProcess.h"

#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"

#include <vector>

namespace {

struct WindowSearch
{
    DWORD processId;
    HWND found;
};

}

QuiboProcess::QuiboProcess(std::string programFile) : m_programFile(std::move(programFile)) {}

QuiboProcess::~QuiboProcess()
{
    if (m_process == nullptr)
        return;
    if (running()) {
        // The polite way first: its own quit message to its own windows.
        EnumWindows(
            [](HWND window, LPARAM context) -> BOOL {
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == *reinterpret_cast<DWORD*>(context))
                    PostMessageW(window, kQuitMessage, 0, 0);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&m_processId));
        if (WaitForSingleObject(m_process, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(m_process, 255);
            WaitForSingleObject(m_process, 5000);
        }
    }
    CloseHandle(m_process);
}

bool QuiboProcess::start(const std::string& arguments)
{
    std::wstring commandLine = L"\"" + toWide(m_programFile) + L"\" " + toWide(arguments);
    std::wstring folder = toWide(m_programFile.substr(0, m_programFile.find_last_of('\\')));
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info))
        return false;
    CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_processId = info.dwProcessId;
    return true;
}

HWND QuiboProcess::waitForMainWindow(const std::string& title, DWORD timeoutMs) const
{
    const std::wstring wideTitle = toWide(title);
    const DWORD start = GetTickCount();
    for (;;) {
        HWND window = nullptr;
        while ((window = FindWindowExW(nullptr, window, L"QUIBO_CLASS", wideTitle.c_str())) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == m_processId)
                return window;
        }
        if (GetTickCount() - start >= timeoutMs || !running())
            return nullptr;
        Sleep(50);
    }
}

bool QuiboProcess::waitForExit(DWORD timeoutMs, DWORD* exitCode) const
{
    if (m_process == nullptr || WaitForSingleObject(m_process, timeoutMs) != WAIT_OBJECT_0)
        return false;
    return GetExitCodeProcess(m_process, exitCode) != FALSE;
}

bool QuiboProcess::running() const
{
    return m_process != nullptr && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

void ProgramTest::SetUp()
{
    const std::wstring source = toWide(testProgramFolder() + "\\quibo.exe");
    ASSERT_TRUE(CopyFileW(source.c_str(), toWide(programFile()).c_str(), TRUE)) << GetLastError();
}

std::string ProgramTest::perUserFile() const
{
    return m_scratch.file("quibo_" + windowsUserName() + ".ini");
}

std::string windowsUserName()
{
    wchar_t name[256] = {};
    DWORD size = 256;
    GetUserNameW(name, &size);
    return toUtf8(name);
}

std::string iniString(const std::string& file, const std::string& section, const std::string& key, const std::string& def)
{
    std::vector<wchar_t> buffer(65536);
    GetPrivateProfileStringW(toWide(section).c_str(), toWide(key).c_str(), toWide(def).c_str(), buffer.data(),
                             static_cast<DWORD>(buffer.size()), toWide(file).c_str());
    return toUtf8(buffer.data());
}

bool writeIniString(const std::string& file, const std::string& section, const std::string& key, const std::string& value)
{
    return WritePrivateProfileStringW(toWide(section).c_str(), toWide(key).c_str(), toWide(value).c_str(),
                                      toWide(file).c_str()) != FALSE;
}

std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(toWide(folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        const std::string name = toUtf8(found.cFileName);
        if (name == "." || name == "..")
            continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            for (const std::string& inner : filesBelow(folder + "\\" + name))
                files.push_back(name + "\\" + inner);
        } else {
            files.push_back(name);
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return files;
}
