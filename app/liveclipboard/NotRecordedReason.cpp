/*
 * Explains why a live clipboard read was not recorded, and turns that reason into one line of
 * status text.
 */
#include "liveclipboard/NotRecordedReason.h"

#include "entries/classes/ClipboardEntry.h"

#include <string>

namespace {

const char* typeIgnoredReason(const LiveCaptureResult& result)
{
    // Without an entry, the switch takes GenericEntryType + 1 in place of a type code.
    switch (result.entry ? result.entry->typeCode() : GenericEntryType + 1) {
    case TextEntryType:
        return "Text clipboards are being ignored.";
    case BitmapEntryType:
        return "Bitmap clipboards are being ignored.";
    case FileListEntryType:
        return "File clipboards are being ignored.";
    default:
        return "Clipboards of this type are being ignored.";
    }
}

}

void fillNotRecordedReason(LiveCaptureResult& result, const NotRecordedContext& context)
{
    // Cleared first, so every state other than LiveNotRecorded ends with an empty reason.
    result.reason = "";
    if (result.state != LiveNotRecorded)
        return;
    if (result.sourceMarked) {
        result.reason = "The source requested that clipboard managers not record this content.";
    } else if (context.sensitiveMark.valid && context.sensitiveMark.sequence == result.sequence) {
        result.reason = "Sensitive content was kept out of history.";
    } else if (result.sequence != 0 && result.sequence == context.declineSequence) {
        const char* reason = context.declineReason.isEmpty() ? "A clipboard monitor plugin declined this clipboard."
                                                             : context.declineReason.getValue();
        if (context.declinePlugin.isEmpty())
            result.reason = reason;
        else
            result.reason = StringPrintf("%s (%s plugin)", reason, context.declinePlugin.getValue());
    } else if (!context.monitoringOn) {
        result.reason = "Clipboard monitoring is paused.";
    } else if (!context.typeOn) {
        result.reason = typeIgnoredReason(result);
    } else if (result.entry) {
        result.reason = "Quibo did not record this clipboard.";
    } else {
        result.reason = "Quibo cannot record this clipboard format.";
    }
}

String notRecordedStatusText(const LiveCaptureResult& result)
{
    if (result.state != LiveNotRecorded)
        return String("");
    String text("Not recorded");
    if (result.reason.isEmpty())
        return text;
    std::string reason = result.reason.getValue();
    // CR, LF and tab become spaces, so a multi-line reason fits the single status line "Not
    // recorded: <reason>".
    for (char& c : reason) {
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    }
    text.cat(": ");
    text.cat(reason.c_str());
    return text;
}
