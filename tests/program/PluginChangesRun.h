#pragma once

#include "fixtures/ScratchFolder.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/WideStrings.h"
#include "program/QuiboProcess.h"

#include <windows.h>

#include <string>

// What the runs of the program that settle queued plug-in changes look at.

// The text of the first notice popup on screen whose text begins with
// prefix; in screen-reader mode a popup's window text is the whole notice, as
// a screen reader reads it. A popup not shown yet is still being built (its
// title and text come before its actions), so it is passed over: it is seen
// as shown before its text is read, and the text it had when it appeared
// stays whole.
inline std::string noticeStartingWith(const std::string& prefix)
{
    struct Search
    {
        std::wstring prefix;
        std::string found;
    } search{toWide(prefix), ""};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            if (std::wstring(className) != L"QUIBO_NOTIFY_CLASS" || !IsWindowVisible(window))
                return TRUE;
            wchar_t text[2048] = {};
            GetWindowTextW(window, text, 2048);
            if (std::wstring(text).rfind(s->prefix, 0) != 0)
                return TRUE;
            s->found = toUtf8(text);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline std::string fileText(const std::string& path)
{
    std::string bytes;
    return readTestFile(path, &bytes) ? bytes : "<missing>";
}

// The question a "-restart" start asks before it runs the install helper
// (a message box without owner) in the process of mainWindow; null when
// none came in time.
inline HWND waitForFinishQuestion(HWND mainWindow, DWORD timeoutMs)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(mainWindow, &processId);
    HWND question = nullptr;
    waitUntil([&] { return visibleDialogsOf(processId, L"Quibo - Finish plugin changes", &question) == 1; },
              timeoutMs);
    return question;
}
