/*
 * Decodes a history snapshot's codes into calls of its operations. The item index, and for the
 * two-level codes a second index, are read from the parameters through HostCall, and each result
 * is written as an int, a 64-bit value or a pointer. A known code answers 1 whatever its operation
 * returned, so a default answer still counts as handled. An unknown code answers 0 and neither
 * reads nor writes.
 */
#include "cliphost/QuiboHistorySnapshot.h"

#include "cliphost/HostCall.h"
#include "cliphost/QuiboContentAccess.h"

int QuiboHistorySnapshot::dispatch(int code, void* result, void** params, int)
{
    HostCall call(result, params);
    // Arguments are read only by the codes that take them.
    const auto i = [&call] { return call.intArg(0); };
    switch (code) {
    case GET_COUNT:
        call.setInt(getCount());
        return 1;
    case GET_TYPE:
        call.setInt(getType(i()));
        return 1;
    case GET_ENTRY_ID:
        call.setU64(getEntryId(i()));
        return 1;
    case GET_PAYLOAD_HASH:
        call.setU64(getPayloadHash(i()));
        return 1;
    case GET_PAYLOAD_SIZE:
        call.setInt(getPayloadSize(i()));
        return 1;
    case GET_CAPTURE_TIME:
        call.setPointer(getCaptureTime(i()));
        return 1;
    case GET_TITLE:
        call.setPointer(getTitle(i()));
        return 1;
    case GET_VIEW_TEXT:
        call.setPointer(getViewText(i()));
        return 1;
    case GET_THUMBNAIL_WIDTH:
        call.setInt(getThumbnailWidth(i()));
        return 1;
    case GET_THUMBNAIL_HEIGHT:
        call.setInt(getThumbnailHeight(i()));
        return 1;
    case GET_THUMBNAIL_BITS:
        call.setPointer(getThumbnailBits(i()));
        return 1;
    case GET_THUMBNAIL_ALPHA_MODE:
        call.setInt(getThumbnailAlphaMode(i()));
        return 1;
    case GET_GENERIC_FORMAT_NAME:
        call.setPointer(getGenericFormatName(i()));
        return 1;
    case GET_FILE_COUNT:
        call.setInt(getFileCount(i()));
        return 1;
    // Argument 1 selects file j of item i; neither index is checked here, so the range checks fall
    // to the operation.
    case GET_FILE:
        call.setPointer(getFile(i(), call.intArg(1)));
        return 1;
    case GET_FORMAT_COUNT:
        call.setInt(getFormatCount(i()));
        return 1;
    case GET_WINNER_INDEX:
        call.setInt(getWinnerIndex(i()));
        return 1;
    case GET_FORMAT_NAME:
        call.setPointer(getFormatName(i(), call.intArg(1)));
        return 1;
    case IS_LAST_WRITTEN_BACK:
        call.setInt(isLastWrittenBack(i()));
        return 1;
    case OPEN_CONTENT:
        // The accessor is converted to its Dispatchable base, so the plug-in receives the pointer
        // of the interface it dispatches through, and a null result stays null. Argument 1, the
        // plug-in's status pointer, is passed on unchanged.
        call.setPointer(static_cast<Dispatchable*>(openContent(i(), static_cast<int*>(call.pointerArg(1)))));
        return 1;
    case OPEN_FACET_CONTENT:
        // The same as code 200, with the format index j as argument 1 and the status pointer moved
        // to argument 2.
        call.setPointer(static_cast<Dispatchable*>(
            openFacetContent(i(), call.intArg(1), static_cast<int*>(call.pointerArg(2)))));
        return 1;
    case GET_BITMAP_WIDTH:
        call.setInt(getBitmapWidth(i()));
        return 1;
    case GET_BITMAP_HEIGHT:
        call.setInt(getBitmapHeight(i()));
        return 1;
    default:
        return 0;
    }
}
