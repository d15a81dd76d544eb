/*
 * Sends message boxes to an installed sink when one is set, otherwise to the system's MessageBoxW
 * after the text and caption are converted to wide strings.
 */
#include "clipui/MessageBoxSink.h"

#include "base/string/EncodedStr.h"

namespace {

MessageBoxSink* g_sink = nullptr;

}

MessageBoxSink* setMessageBoxSink(MessageBoxSink* sink)
{
    MessageBoxSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

int showMessageBox(HWND owner, const char* text, const char* caption, unsigned style)
{
    if (g_sink != nullptr)
        return g_sink->show(owner, text, caption, style);
    const EncodedStr wideText(text);
    const EncodedStr wideCaption(caption);
    // Where no wide form is available, an empty string is shown instead.
    return MessageBoxW(owner, wideText.wideOrDefault(L""), wideCaption.wideOrDefault(L""), style);
}
