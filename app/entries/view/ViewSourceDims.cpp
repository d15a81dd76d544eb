/*
 * Copies each entry type's view source size and view flags into an EntryMeta: the base clears all
 * four, bitmaps add their pixel size after that, and generic entries set all four from their own
 * fields.
 */
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/folder/EntryMeta.h"

void ClipboardEntry::fillViewSourceDims(EntryMeta& meta)
{
    meta.sourceWidth = 0;
    meta.sourceHeight = 0;
    meta.viewRenderable = 0;
    meta.viewKind = 0;
}

void ClipboardBitmapEntry::fillViewSourceDims(EntryMeta& meta)
{
    ClipboardEntry::fillViewSourceDims(meta);
    meta.sourceWidth = width;
    meta.sourceHeight = height;
}

void GenericClipboardEntry::fillViewSourceDims(EntryMeta& meta)
{
    meta.sourceWidth = viewWidth;
    meta.sourceHeight = viewHeight;
    meta.viewRenderable = viewRenderable;
    meta.viewKind = viewKind;
}
