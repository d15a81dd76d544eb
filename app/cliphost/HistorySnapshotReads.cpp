/*
 * Answers the snapshot host's per-index questions from the items of a published history snapshot.
 * Every getter goes through item(), which gives null for an invalid host or an index without an
 * item, and most then go through view(), which also gives null for an item without a view. Each
 * getter turns that null into its own sentinel: -1 for counts, types and sizes, null for text, 0
 * for ids, hashes and flags. Pointers handed out point into the snapshot's own strings and
 * vectors.
 */
#include "cliphost/RegistryObjects.h"

#include "clipmon/HistorySnapshotData.h"
#include "entries/classes/ClipboardEntry.h"

namespace {

// The thumbnail codes describe the picture of bitmap entries only.
const ResidentThumbnail* bitmapThumbnail(const ResidentViewState* view)
{
    // Null for a missing view, a non-bitmap type or a bitmap view whose thumbnail pointer is
    // empty; callers treat all three alike.
    return view != nullptr && view->typeCode == BitmapEntryType ? view->thumbnail.get() : nullptr;
}

bool isFileList(const ResidentViewState* view)
{
    return view != nullptr && view->typeCode == FileListEntryType;
}

// Keeps only sizes of at least 1, so a stored width of 0 or a negative one reads as the fallback:
// 16 stays 16, 0 becomes -1.
int positiveOr(int value, int fallback)
{
    return value >= 1 ? value : fallback;
}

const char* textAt(const std::vector<String>& texts, int j)
{
    // Rejects j outside the vector before indexing: with three names, j = 3 or j = -1 gives null.
    if (j < 0 || j >= static_cast<int>(texts.size()))
        return nullptr;
    return texts[static_cast<size_t>(j)].getValueSafe();
}

}

const HistorySnapshotItem* QuiboHistorySnapshotHost::item(int i) const
{
    // An invalid host never touches data(), so every getter is answered without snapshot data.
    return isValid() ? HistorySnapshotData::itemAt(data(), i) : nullptr;
}

const ResidentViewState* QuiboHistorySnapshotHost::view(int i) const
{
    // An item may exist without a view, so this can be null even for an index in range.
    const HistorySnapshotItem* found = item(i);
    return found != nullptr ? found->view.get() : nullptr;
}

int QuiboHistorySnapshotHost::getCount()
{
    // 0 both for an invalid host and for an empty snapshot.
    return isValid() ? HistorySnapshotData::count(data()) : 0;
}

int QuiboHistorySnapshotHost::getType(int i)
{
    const ResidentViewState* v = view(i);
    return v != nullptr ? v->typeCode : -1;
}

uint64_t QuiboHistorySnapshotHost::getEntryId(int i)
{
    const ResidentViewState* v = view(i);
    return v != nullptr ? v->entryId : 0;
}

uint64_t QuiboHistorySnapshotHost::getPayloadHash(int i)
{
    const ResidentViewState* v = view(i);
    // A hash that is not shown reads as 0, so 0 does not tell an unknown hash from a missing
    // entry.
    return v != nullptr && v->hashShown ? v->hash : 0;
}

int QuiboHistorySnapshotHost::getPayloadSize(int i)
{
    const ResidentViewState* v = view(i);
    // A file list has no payload of its own, and a bitmap whose hash is not
    // known may not have the size it had when it was captured.
    if (v == nullptr || v->typeCode == FileListEntryType || (v->typeCode == BitmapEntryType && !v->hashShown))
        return -1;
    return v->winnerBytes;
}

const char* QuiboHistorySnapshotHost::getCaptureTime(int i)
{
    const HistorySnapshotItem* found = item(i);
    if (found == nullptr)
        return nullptr;
    // An item without a capture time gives "" rather than null, so null is kept for an index out
    // of range.
    return found->hasCaptureTime != 0 ? found->captureTime.getValueSafe() : "";
}

const char* QuiboHistorySnapshotHost::getTitle(int i)
{
    const ResidentViewState* v = view(i);
    return v != nullptr ? v->title.getValueSafe() : nullptr;
}

const char* QuiboHistorySnapshotHost::getViewText(int i)
{
    const ResidentViewState* v = view(i);
    if (v == nullptr)
        return nullptr;
    // An entry whose view has no text gives "", not null.
    return v->viewText ? v->viewText->getValueSafe() : "";
}

int QuiboHistorySnapshotHost::getThumbnailWidth(int i)
{
    const ResidentThumbnail* thumbnail = bitmapThumbnail(view(i));
    // Both a missing thumbnail and a stored width below 1 give -1.
    return thumbnail != nullptr ? positiveOr(thumbnail->width, -1) : -1;
}

int QuiboHistorySnapshotHost::getThumbnailHeight(int i)
{
    const ResidentThumbnail* thumbnail = bitmapThumbnail(view(i));
    return thumbnail != nullptr ? positiveOr(thumbnail->height, -1) : -1;
}

int QuiboHistorySnapshotHost::getBitmapWidth(int i)
{
    const ResidentViewState* v = view(i);
    return v != nullptr && v->typeCode == BitmapEntryType ? positiveOr(v->bitmapWidth, -1) : -1;
}

int QuiboHistorySnapshotHost::getBitmapHeight(int i)
{
    const ResidentViewState* v = view(i);
    return v != nullptr && v->typeCode == BitmapEntryType ? positiveOr(v->bitmapHeight, -1) : -1;
}

const void* QuiboHistorySnapshotHost::getThumbnailBits(int i)
{
    const ResidentThumbnail* thumbnail = bitmapThumbnail(view(i));
    // The pointer is the thumbnail vector's data and stays usable only while this view and its
    // thumbnail live.
    return thumbnail != nullptr && thumbnail->hasPixels() ? thumbnail->pixels.data() : nullptr;
}

int QuiboHistorySnapshotHost::getThumbnailAlphaMode(int i)
{
    const ResidentThumbnail* thumbnail = bitmapThumbnail(view(i));
    // 0 stands both for a missing thumbnail and for a thumbnail whose mode is 0.
    return thumbnail != nullptr ? thumbnail->alphaMode : 0;
}

const char* QuiboHistorySnapshotHost::getGenericFormatName(int i)
{
    const ResidentViewState* v = view(i);
    return v != nullptr && v->typeCode == GenericEntryType ? v->formatName.getValueSafe() : nullptr;
}

int QuiboHistorySnapshotHost::getFileCount(int i)
{
    const ResidentViewState* v = view(i);
    return isFileList(v) ? static_cast<int>(v->fileNames.size()) : -1;
}

const char* QuiboHistorySnapshotHost::getFile(int i, int j)
{
    const ResidentViewState* v = view(i);
    return isFileList(v) ? textAt(v->fileNames, j) : nullptr;
}

int QuiboHistorySnapshotHost::getFormatCount(int i)
{
    const HistorySnapshotItem* found = item(i);
    if (found == nullptr)
        return -1;
    // An item without a view has no formats, so 0 here, while -1 is kept for a missing item.
    return found->view ? static_cast<int>(found->view->formatNames.size()) : 0;
}

int QuiboHistorySnapshotHost::getWinnerIndex(int i)
{
    const ResidentViewState* v = view(i);
    // The winner is an index into the same format names that getFormatName reads.
    return v != nullptr ? v->winner : -1;
}

const char* QuiboHistorySnapshotHost::getFormatName(int i, int j)
{
    const ResidentViewState* v = view(i);
    return v != nullptr ? textAt(v->formatNames, j) : nullptr;
}

int QuiboHistorySnapshotHost::isLastWrittenBack(int i)
{
    const HistorySnapshotItem* found = item(i);
    // A missing item reads as 0, the same as an item not written back.
    return found != nullptr ? found->isLastWrittenBack : 0;
}
