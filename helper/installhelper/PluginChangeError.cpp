/*
 * Builds and shows the message for the first recorded plug-in change failure. record keeps only
 * the first failure. pluginChangeFailureText joins a sentence chosen by the failure's kind with
 * the Windows error number and the system's text for it. showPluginChangeFailure converts that
 * UTF-8 text to wide for an ownerless message box.
 */
#include "installhelper/PluginChangeError.h"

#include "base/Utf8Sequence.h"
#include "base/string/EncodedStr.h"

namespace {

constexpr wchar_t kFailureCaption[] = L"Quibo Install Helper - Plugin change failed";

// The system's text of a Windows error without its line end; the fixed
// sentence when the system has none.
String systemErrorText(DWORD error)
{
    // The system text is bounded at 512 wide characters; when FormatMessageW yields nothing,
    // length is 0 and the fixed sentence is used.
    wchar_t text[512] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, static_cast<DWORD>(sizeof(text) / sizeof(text[0])), nullptr);
    String utf8;
    if (length > 0) {
        EncodedStr wide(text);
        wide.toUtf8String(utf8);
    }
    // System texts end in CR LF, which would add blank lines to the composed message; trailing
    // ones are removed one character at a time.
    while (!utf8.isEmpty() && (utf8.lastChar() == '\r' || utf8.lastChar() == '\n'))
        utf8.truncChars(-1);
    if (utf8.isEmpty())
        utf8 = "No Windows error description is available.";
    return utf8;
}

String failureParagraph(const PluginChangeError& error)
{
    // A line that is not UTF-8 (nor the path made from it) must not spoil
    // the whole message's conversion: it shows as empty.
    const bool pathShown = !error.path.isEmpty() && isValidUtf8(error.path.getValue());
    const char* path = pathShown ? error.path.getValue() : "(unavailable)";
    const char* entry = isValidUtf8(error.entry.getValue()) ? error.entry.getValueSafe() : "";
    switch (error.kind) {
    case PluginChangeKind::Removal:
        return StringPrintf("Could not remove plugin \"%s\" at \"%s\".", entry, path);
    case PluginChangeKind::Install:
        return StringPrintf("Could not install plugin \"%s\" from \"%s\".", entry, path);
    case PluginChangeKind::ListUnreadable:
        return StringPrintf("Could not read the queued changes file \"%s\".", path);
    case PluginChangeKind::ListNotWritten:
        return StringPrintf("Could not update the queued changes file \"%s\".", path);
    case PluginChangeKind::FolderUnusable:
    case PluginChangeKind::None:
        break;
    }
    // FolderUnusable and None share the folder sentence; with an empty or non-UTF-8 path it reads
    // "(unavailable)".
    return StringPrintf("The Install Helper could not use the plugin directory or staging path \"%s\".", path);
}

}

void PluginChangeError::record(PluginChangeKind failedKind, int failedResult, DWORD error, const char* failedEntry,
                               const char* failedPath)
{
    // Later calls in the same run leave every field as the first failure set it.
    if (isRecorded())
        return;
    kind = failedKind;
    result = failedResult;
    windowsError = error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
    entry = failedEntry;
    path = failedPath;
}

String pluginChangeFailureText(const PluginChangeError& error)
{
    // Paragraphs are separated by CR LF pairs, as a message box shows them; error 5, for example,
    // gives "Windows error 5: " followed by the system's text.
    return StringPrintf("%s\r\n\r\nWindows error %lu: %s\r\n\r\nThe change is still queued.",
                        failureParagraph(error).getValue(), static_cast<unsigned long>(error.windowsError),
                        systemErrorText(error.windowsError).getValue());
}

void showPluginChangeFailure(const PluginChangeError& error)
{
    // wideOrDefault gives empty text when conversion fails, which the UTF-8 checks in
    // failureParagraph guard against for the entry and path.
    const EncodedStr text(pluginChangeFailureText(error).getValue());
    MessageBoxW(nullptr, text.wideOrDefault(L""), kFailureCaption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
