/*
 * Shows the system Save or Load dialog for history files, unless a replacement function was set,
 * and returns the chosen path as UTF-8.
 */
#include "clipmon/HistoryFileDialogs.h"

#include "base/Utf8FromWide.h"

#include <commdlg.h>

#include <vector>

namespace {

// 4095 characters and the terminator.
constexpr DWORD kDialogPathUnits = 4096;

HistoryFileDialog g_historyFileDialog = nullptr;

bool systemHistoryFileDialog(HWND owner, HistoryFileDialogKind kind, String& path)
{
    // Zero-filled, so the dialog opens with no file name and the result stays terminated within
    // the 4096 units.
    std::vector<wchar_t> buffer(kDialogPathUnits, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    // Pairs of display text and pattern, each ending in a null, with an extra null ending the
    // list.
    dialog.lpstrFilter = L"Quibo History Files (*.qbh)\0*.qbh\0All Files (*.*)\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = kDialogPathUnits;
    dialog.lpstrDefExt = L"qbh";
    const bool save = kind == HistoryFileDialogKind::Save;
    dialog.lpstrTitle = save ? L"Save Clipboard History" : L"Load Clipboard History";
    dialog.Flags = save ? OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY
                        : OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    // A cancelled dialog, a path that does not convert to UTF-8, or an empty result all return
    // false.
    return chosen != FALSE && utf8FromWide(buffer.data(), path) && !path.isEmpty();
}

}

void setHistoryFileDialog(HistoryFileDialog dialog)
{
    g_historyFileDialog = dialog;
}

bool chooseHistoryFile(HWND owner, HistoryFileDialogKind kind, String& path)
{
    return g_historyFileDialog != nullptr ? g_historyFileDialog(owner, kind, path)
                                          : systemHistoryFileDialog(owner, kind, path);
}
