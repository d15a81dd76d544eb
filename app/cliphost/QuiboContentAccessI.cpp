/*
 * Decodes a content accessor's codes: each known code calls its operation, writes the answer
 * through HostCall as an int or a pointer and reports the code handled; any other code writes
 * nothing and answers 0.
 */
#include "cliphost/QuiboContentAccess.h"

#include "cliphost/HostCall.h"

int QuiboContentAccessI::dispatch(int code, void* result, void**, int)
{
    // No code reads an argument, so no parameter list is given.
    HostCall call(result, nullptr);
    switch (code) {
    case GET_FORM:
        call.setInt(getForm());
        return 1;
    case GET_FORMAT_NAME:
        call.setPointer(getFormatName());
        return 1;
    case GET_DATA:
        call.setPointer(getData());
        return 1;
    case GET_SIZE:
        call.setInt(getSize());
        return 1;
    case GET_TEXT:
        call.setPointer(getText());
        return 1;
    case GET_WIDTH:
        call.setInt(getWidth());
        return 1;
    case GET_HEIGHT:
        call.setInt(getHeight());
        return 1;
    case GET_PIXELS:
        call.setPointer(getPixels());
        return 1;
    default:
        return 0;
    }
}
