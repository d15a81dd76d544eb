/*
 * Builds the text that describes one history entry and fits it into the details control.
 * detailsText reads the entry's resident view state when it has one, else the entry's own
 * accessors, and captureTimeText adds the copy time parsed from the folder name. fitLinesToWidth
 * splits the text at CR LF, converts it to UTF-16 and cuts each line with fitLine, measuring in
 * the control's own font. setDetailsText runs the two in order and sets the control's text.
 */
#include "dialogs/manage/view/ManageDetails.h"

#include "base/Utf8Conversions.h"
#include "base/string/EncodedStr.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/view/ResidentViewState.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A cut line never grows past this many UTF-16 units.
constexpr int kMaxFittedUnits = 598;
constexpr int kDetailsMargin = 4;

const char* typeName(int typeCode)
{
    switch (typeCode) {
    case TextEntryType:
        return "Text";
    case BitmapEntryType:
        return "Image";
    case FileListEntryType:
        return "Files";
    default:
        return "Other";
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A null pointer is read as the empty string.
std::wstring toWide(const char* utf8)
{
    const EncodedStr wide(utf8 != nullptr ? utf8 : "");
    return wide.wideOrDefault(L"");
}

String toUtf8(const std::wstring& wide)
{
    String out;
    wideToUtf8(wide.c_str(), out);
    return out;
}

// A line that already fits comes back unchanged. Otherwise GetTextExtentExPointW counts the units
// that fit in the width left after the ellipsis (at least 1 pixel): with 100 pixels available and
// an 8-pixel ellipsis, fit counts the units within 92. A high surrogate kept last is dropped so
// its pair stays whole, and the count is capped at kMaxFittedUnits before U+2026 is added.
std::wstring fitLine(HDC dc, const std::wstring& line, int available, int ellipsisWidth)
{
    SIZE whole{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &whole);
    if (whole.cx <= available)
        return line;
    int fit = 0;
    SIZE measured{};
    GetTextExtentExPointW(dc, line.c_str(), static_cast<int>(line.size()), std::max(available - ellipsisWidth, 1), &fit,
                          nullptr, &measured);
    if (fit > 0 && IS_HIGH_SURROGATE(line[fit - 1]))
        --fit;
    fit = std::min(fit, kMaxFittedUnits);
    return line.substr(0, fit) + L"\x2026";
}

}

// The length test runs before any indexed read, so indices up to 19 exist. Index 13 must be a dash
// and indices 5 to 19 otherwise digits. The year is read from 5 to 8, the month from 9 to 10, the
// day from 11 to 12, the hour from 14 to 15 and the minute from 16 to 17; the digits at 18 and 19
// are checked but not shown.
String captureTimeText(const char* folderName)
{
    if (folderName == nullptr || std::strncmp(folderName, "CLIP-", 5) != 0 || std::strlen(folderName) < 20 ||
        folderName[13] != '-')
        return String();
    for (int i = 5; i <= 19; ++i)
        if (i != 13 && !isDigit(folderName[i]))
            return String();
    const std::string name(folderName);
    return StringPrintf("%s-%s-%s %s:%s", name.substr(5, 4).c_str(), name.substr(9, 2).c_str(),
                        name.substr(11, 2).c_str(), name.substr(14, 2).c_str(), name.substr(16, 2).c_str());
}

// The view state, when present, wins over the entry's own type, size and format data. Without a
// view, a file list shows 0 files, the format count shows 1 because it is raised to at least 1,
// and the source reads "unknown". The Copied line appears only when the folder name parses.
String detailsText(ClipboardEntry* entry)
{
    if (entry == nullptr)
        return String();
    const std::shared_ptr<ResidentViewState> view = entry->viewState;
    const int type = static_cast<int>(view ? view->typeCode : entry->typeCode());
    String text = StringPrintf("Type: %s", typeName(type));
    if (type == FileListEntryType) {
        text.cat(StringPrintf("\r\nFiles: %d", view ? static_cast<int>(view->fileNames.size()) : 0).getValueSafe());
    } else if (type == BitmapEntryType) {
        text.cat(StringPrintf("\r\nSize: %d x %d", view ? view->bitmapWidth : entry->contentWidth(),
                              view ? view->bitmapHeight : entry->contentHeight())
                     .getValueSafe());
    } else {
        const int bytes = view ? view->winnerBytes : entry->payloadSummary().winnerBytes;
        text.cat(StringPrintf("\r\nSize: %d bytes", bytes).getValueSafe());
    }
    const int formats = view ? static_cast<int>(view->formatNames.size()) : 0;
    text.cat(StringPrintf("\r\nFormats: %d", std::max(formats, 1)).getValueSafe());
    const String copied = captureTimeText(entry->folderName().getValue());
    if (!copied.isEmpty())
        text.cat(StringPrintf("\r\nCopied: %s", copied.getValue()).getValueSafe());
    const char* source = view && !view->title.isEmpty() ? view->title.getValue() : "unknown";
    text.cat(StringPrintf("\r\nSource: %s", source).getValueSafe());
    return text;
}

// The text comes back unchanged when there is no control, when the text is empty, when the client
// area is no wider than the margin, or when no DC is had. The control's font goes into the DC so
// widths match what is shown, and it is selected back before the DC is released.
String fitLinesToWidth(HWND control, const String& text)
{
    if (control == nullptr || text.isEmpty())
        return text;
    RECT client{};
    GetClientRect(control, &client);
    const int available = client.right - client.left - kDetailsMargin;
    if (available <= 0)
        return text;
    HDC dc = GetDC(control);
    if (dc == nullptr)
        return text;
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE ellipsis{};
    GetTextExtentPoint32W(dc, L"\x2026", 1, &ellipsis);

    const std::wstring all = toWide(text.getValue());
    std::wstring fitted;
    size_t start = 0;
    // When find answers npos the line is the last one, and its substr runs to the end, so text
    // without CR LF is fitted as a single line.
    for (;;) {
        const size_t end = all.find(L"\r\n", start);
        fitted += fitLine(dc, all.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start),
                          available, ellipsis.cx);
        if (end == std::wstring::npos)
            break;
        fitted += L"\r\n";
        start = end + 2;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(control, dc);
    return toUtf8(fitted);
}

void setDetailsText(HWND window, ClipboardEntry* entry)
{
    HWND control = GetDlgItem(window, IDC_MANAGE_DETAILS);
    const String fitted = fitLinesToWidth(control, detailsText(entry));
    SetWindowTextW(control, toWide(fitted.getValue()).c_str());
}
