/*
 * Turns the host's numbered calls on a hosted-entry collection, a generation and a clipboard entry
 * into calls of their virtual operations. Each dispatch wraps the result slot and parameters in a
 * HostCall, reads the code's arguments by position, calls the operation, writes its answer and
 * returns 1. An unknown code returns 0 and writes nothing. The parameter count is ignored.
 */
#include "cliphost/hosted/QuiboHostedEntryInterfaces.h"

#include "cliphost/HostCall.h"
#include "cliphost/QuiboContentAccess.h"

namespace {

// The i-th parameter as an int the operation fills, such as the received or expected count; it is
// passed on as given.
int* intOut(const HostCall& call, int i)
{
    return static_cast<int*>(call.pointerArg(i));
}

// Converting through Dispatchable* first means the address written is that of the Dispatchable
// base, whatever the derived class's layout.
const void* asDispatchable(Dispatchable* object)
{
    return object;
}

}

int QuiboHostedEntryCollectionI::dispatch(int code, void* result, void** params, int)
{
    HostCall call(result, params);
    switch (code) {
    case BEGIN_GENERATION:
        call.setPointer(asDispatchable(beginGeneration()));
        return 1;
    case GET_PUBLISHED_COUNT:
        call.setInt(getPublishedCount());
        return 1;
    case GET_PUBLISHED_ENTRY:
        call.setPointer(asDispatchable(getPublishedEntry(call.intArg(0))));
        return 1;
    case GET_INCOMPLETE_PROGRESS:
        call.setInt(getIncompleteProgress(intOut(call, 0), intOut(call, 1)));
        return 1;
    case GET_FAILED_ATTEMPT:
        call.setInt(getFailedAttempt(intOut(call, 0), intOut(call, 1)));
        return 1;
    // The cast to int32_t keeps the 32 bits, so a caller reading the slot as unsigned gets the
    // same seconds back.
    case GET_LAST_ATTEMPT_TIME:
        call.setInt(static_cast<int32_t>(getLastAttemptTime()));
        return 1;
    // No result is written, yet the code still answers 1 as a known code.
    case CLEAR:
        clear();
        return 1;
    case GET_PUBLISHED_TIME:
        call.setInt(static_cast<int32_t>(getPublishedTime()));
        return 1;
    case COUNT_UNRECORDED_ENTRIES:
        call.setInt(countUnrecordedEntries());
        return 1;
    default:
        return 0;
    }
}

int QuiboHostedEntryGenerationI::dispatch(int code, void* result, void** params, int)
{
    HostCall call(result, params);
    switch (code) {
    case ADD_TEXT:
        // Arguments are read in the order of the header's table, with the caller's key always
        // last: here text 0, length 1, key 2.
        call.setPointer(asDispatchable(addText(call.textArg(0), call.intArg(1), call.textArg(2))));
        return 1;
    case ADD_BITMAP:
        call.setPointer(
            asDispatchable(addBitmap(call.intArg(0), call.intArg(1), call.pointerArg(2), call.textArg(3))));
        return 1;
    case ADD_FILE_LIST:
        call.setPointer(asDispatchable(addFileList(call.textArg(0), call.textArg(1))));
        return 1;
    case ADD_GENERIC:
        call.setPointer(
            asDispatchable(addGeneric(call.textArg(0), call.pointerArg(1), call.intArg(2), call.textArg(3))));
        return 1;
    case ADD_FACET:
        call.setInt(addFacet(call.pointerArg(0), call.textArg(1), call.pointerArg(2), call.intArg(3), call.textArg(4)));
        return 1;
    case SET_ENTRY_INFO:
        // The time is read as uint32_t, not through intArg, to match setEntryInfo's unsigned
        // parameter.
        call.setInt(setEntryInfo(call.pointerArg(0), call.arg<uint32_t>(1), call.textArg(2), call.textArg(3)));
        return 1;
    case FINISH_ENTRY:
        call.setInt(finishEntry(call.pointerArg(0), call.intArg(1), call.textArg(2)));
        return 1;
    case GET_ENTRY_COUNT:
        call.setInt(getEntryCount(call.textArg(0)));
        return 1;
    case PUBLISH:
        call.setInt(publish(call.textArg(0)));
        return 1;
    case PUBLISH_INCOMPLETE:
        call.setInt(publishIncomplete(call.intArg(0), call.textArg(1)));
        return 1;
    case DISCARD:
        discard(call.textArg(0));
        return 1;
    case IS_ACTIVE:
        call.setInt(isActive(call.textArg(0)));
        return 1;
    default:
        return 0;
    }
}

int QuiboClipboardEntryI::dispatch(int code, void* result, void** params, int)
{
    HostCall call(result, params);
    switch (code) {
    case GET_TYPE:
        call.setInt(getType(call.textArg(0)));
        return 1;
    case GET_LABEL:
        // Text results go out as raw pointers, without asDispatchable, since they are not
        // Dispatchable objects.
        call.setPointer(getLabel(call.textArg(0)));
        return 1;
    case GET_TIME:
        call.setInt(static_cast<int32_t>(getTime(call.textArg(0))));
        return 1;
    case GET_TITLE:
        call.setPointer(getTitle(call.textArg(0)));
        return 1;
    case GET_FORMAT_COUNT:
        call.setInt(getFormatCount(call.textArg(0)));
        return 1;
    case GET_FORMAT_NAME:
        call.setPointer(getFormatName(call.intArg(0), call.textArg(1)));
        return 1;
    case OPEN_CONTENT:
        // status is parameter 1 here but parameter 2 for OPEN_FACET_CONTENT, which reads the
        // format index j first.
        call.setPointer(asDispatchable(openContent(call.intArg(0), intOut(call, 1), call.textArg(2))));
        return 1;
    case OPEN_FACET_CONTENT:
        call.setPointer(
            asDispatchable(openFacetContent(call.intArg(0), call.intArg(1), intOut(call, 2), call.textArg(3))));
        return 1;
    case IS_VALID:
        call.setInt(isValid(call.textArg(0)));
        return 1;
    case GET_WINNER_INDEX:
        call.setInt(getWinnerIndex(call.textArg(0)));
        return 1;
    default:
        return 0;
    }
}
