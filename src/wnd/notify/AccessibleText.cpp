#include "wnd/notify/AccessibleText.h"

#include "base/Utf8Sequence.h"

#include <utility>

String notificationAccessibleText(const char* title, const char* text, const AccessibleProgress& progress,
                                  const char* const* actionLabels, int actionCount)
{
    String out = StringFromPieces(safeCStr(title), ". ", safeCStr(text));
    if (progress.shown) {
        if (progress.marquee)
            out.cat(". In progress.");
        else
            out.cat(StringPrintf(". %d percent.", progress.percent).getValue());
    }
    if (actionCount > 0 && actionLabels != nullptr) {
        out.cat(". Actions: ");
        for (int i = 0; i < actionCount; ++i) {
            if (i > 0)
                out.cat(", ");
            out.cat(safeCStr(actionLabels[i]));
        }
    }
    cutToUtf16Units(out, kAccessibleTextLimit);
    return out;
}

void cutToUtf16Units(String& text, int units)
{
    const char* start = text.getValue();
    if (start == nullptr)
        return;
    const char* p = start;
    int used = 0;
    while (*p != '\0') {
        const int length = utf8SequenceLength(p);
        // A malformed byte converts to one replacement character.
        const int bytes = length > 0 ? length : 1;
        const int needed = length == 4 ? 2 : 1;
        if (used + needed > units) {
            String cut;
            cut.setN(start, static_cast<size_t>(p - start));
            text = std::move(cut);
            return;
        }
        used += needed;
        p += bytes;
    }
}
