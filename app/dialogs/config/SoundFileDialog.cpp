/*
 * Shows the Windows open-file dialog for picking an existing wave file. Every call goes through a
 * replaceable function pointer, so chooseSoundFile runs whichever dialog setSoundFileDialog last
 * installed, and null puts the system dialog back.
 */
#include "dialogs/config/SoundFileDialog.h"

#include "base/Utf8Conversions.h"
#include "base/string/EncodedStr.h"

#include <commdlg.h>

#include <cwchar>

namespace {

bool systemSoundFileDialog(HWND owner, const char* startPath, String& chosen)
{
    // The copy stops one unit short, so a long start path is cut and still ends in a zero.
    wchar_t file[MAX_PATH * 4] = {};
    const EncodedStr start(startPath);
    if (const wchar_t* wide = start.wideOrDefault(nullptr))
        wcsncpy(file, wide, sizeof(file) / sizeof(file[0]) - 1);
    OPENFILENAMEW request = {};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    // The filter needs two zeros at its end; the literal's own terminator supplies the second.
    request.lpstrFilter = L"Wave Files (*.wav)\0*.wav\0";
    request.lpstrFile = file;
    request.nMaxFile = sizeof(file) / sizeof(file[0]);
    request.lpstrTitle = L"Select Wave File";
    request.lpstrDefExt = L"wav";
    request.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    // Cancel and failure both return false and leave chosen untouched.
    if (!GetOpenFileNameW(&request))
        return false;
    return wideToUtf8(file, chosen);
}

SoundFileDialog g_soundFileDialog = systemSoundFileDialog;

}

void setSoundFileDialog(SoundFileDialog dialog)
{
    g_soundFileDialog = dialog != nullptr ? dialog : systemSoundFileDialog;
}

bool chooseSoundFile(HWND owner, const char* startPath, String& chosen)
{
    return g_soundFileDialog(owner, startPath, chosen);
}
