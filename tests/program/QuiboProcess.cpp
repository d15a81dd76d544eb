/*
 * Shared pieces of the program tests. ProgramTest's set-up copies the built program into the
 * scratch folder and turns off update checks. Free helpers read and write INI values, list files
 * recursively, name the Windows user, and count a process's visible dialogs, converting between
 * UTF-8 and wide strings at each Win32 call.
 */
#include "program/QuiboProcess.h"

#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"

#include <vector>

void ProgramTest::SetUp()
{
    const std::wstring source = toWide(testProgramFolder() + "\\quibo.exe");
    // The copy fails if a file already has that name (TRUE), and the error code is printed.
    ASSERT_TRUE(CopyFileW(source.c_str(), toWide(programFile()).c_str(), TRUE)) << GetLastError();
    // The installer's policy keeps the copy from asking the real product
    // web host for a new version at every start.
    ASSERT_TRUE(writeIniString(m_scratch.file("install.ini"), "quibo", "appupdate_enabled", "0"));
}

std::string ProgramTest::perUserFile() const
{
    // The per-user settings file beside the program carries the Windows user name, as
    // quibo_<name>.ini.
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
    // A buffer of 65536 wide characters holds any value the tests read; def comes back when the
    // file, section or key is missing.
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
    // Recurses into subfolders and returns paths relative to folder, such as a CLIP- folder name,
    // a backslash and a file name; a missing folder gives an empty list.
    HANDLE find = FindFirstFileW(toWide(folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        // continue inside the do-while jumps to the FindNextFileW condition, so the dot entries
        // are skipped without ending the loop.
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

int visibleDialogsOf(DWORD processId, const wchar_t* title, HWND* last)
{
    struct Search
    {
        DWORD processId;
        const wchar_t* title;
        HWND last;
        int count;
    } search{processId, title, nullptr, 0};
    // Visits every top-level window and counts the visible standard dialogs (class #32770) of the
    // process with exactly this title; last gets the last one counted, or null if none.
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* found = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t text[64] = {};
            // The 16-character class buffer fits "#32770"; a longer class name is cut short and
            // can't equal it, and titles are compared only up to 63 characters.
            wchar_t className[16] = {};
            GetWindowTextW(window, text, 64);
            GetClassNameW(window, className, 16);
            if (owner == found->processId && std::wstring(text) == found->title &&
                std::wstring(className) == L"#32770" && IsWindowVisible(window)) {
                found->last = window;
                ++found->count;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (last != nullptr)
        *last = search.last;
    return search.count;
}
