/*
 * Builds one accessible string from a notification's title, text, progress state and action
 * labels, then trims it to kAccessibleTextLimit UTF-16 code units. notificationAccessibleText
 * joins the parts through appendSentence and finishes with cutToUtf16Units, which counts code
 * units from UTF-8 sequence lengths.
 */
#include "wnd/notify/AccessibleText.h"

#include "base/Utf8Sequence.h"

#include <utility>

namespace {

// The next part after ". ", or only after the space when the text so far
// already ends its sentence with a full stop.
void appendSentence(String& out, const char* part)
{
    // For example, text "Saved." followed by "Done" gives "Saved. Done", as does text "Saved".
    out.cat(out.lastChar() == '.' ? " " : ". ");
    out.cat(part);
}

}

String notificationAccessibleText(const char* title, const char* text, const AccessibleProgress& progress,
                                  const char* const* actionLabels, int actionCount)
{
    String out(safeCStr(title));
    appendSentence(out, safeCStr(text));
    if (progress.shown) {
        const String state = progress.marquee ? String("In progress.") : StringPrintf("%d percent.", progress.percent);
        appendSentence(out, state.getValue());
    }
    // The first label follows "Actions: " directly, giving ". Actions: Retry, Close".
    if (actionCount > 0 && actionLabels != nullptr) {
        appendSentence(out, "Actions: ");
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
        // A four-byte UTF-8 sequence is a supplementary character and takes a surrogate pair;
        // every other sequence takes one unit. With a limit of 3, "a" followed by a four-byte
        // character uses exactly 3 units.
        const int needed = length == 4 ? 2 : 1;
        // The cut falls before the character that would overflow the limit, so a surrogate pair is
        // never split and the text keeps only whole sequences.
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
