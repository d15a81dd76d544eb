/*
 * Fills a plug-in's buffer with the label the program would show for a text, a bitmap size, a file
 * list or generic data. Each function builds the label into a String with the matching label
 * helper, copies it out with copyTextToBuffer and returns that call's count.
 */
#include "cliphost/EntryLabelCodes.h"

#include "cliphost/HostCall.h"
#include "entries/view/EntryLabels.h"
#include "entries/view/MenuLabel.h"

int describeTextForPlugin(const char* text, char* out, int outLength)
{
    if (out == nullptr || outLength < 1)
        return 0;
    String label;
    textLabel(text, label);
    return copyTextToBuffer(out, outLength, label.getValue());
}

int describeBitmapForPlugin(int width, int height, char* out, int outLength)
{
    if (out == nullptr || outLength < 1)
        return 0;
    String label;
    bitmapSizeLabel(width, height, label);
    return copyTextToBuffer(out, outLength, label.getValue());
}

int describeFilesForPlugin(const char* files, char* out, int outLength)
{
    if (out == nullptr || outLength < 1)
        return 0;
    String label;
    // A null file list is labelled as an empty one.
    fileListLabel(files != nullptr ? files : "", label);
    return copyTextToBuffer(out, outLength, label.getValue());
}

int describeGenericForPlugin(const char* formatName, const void* data, int length, char* out, int outLength)
{
    if (out == nullptr || outLength < 1)
        return 0;
    String label;
    // Without data the length passed on is 0, so the helper never pairs a null pointer with a
    // nonzero length; a null format name becomes empty.
    genericEntryLabel(formatName != nullptr ? formatName : "", data, data != nullptr ? length : 0, label);
    return copyTextToBuffer(out, outLength, label.getValue());
}
