/*
 * Unpacks dispatch calls into the virtual converter methods. Each code first checks its parameter
 * count, then reads the parameters by position in the same order the svc_stringConverter wrappers
 * pack them. It stores the method's int answer in result and returns 1. An unknown code, or
 * parameters that dispatchHasParams rejects, returns 0 without calling any method or writing
 * result.
 */
#include "api/utf8/svc_stringConverter.h"

int svc_stringConverterX::dispatch(int code, void* result, void** params, int count)
{
    switch (code) {
    case SUPPORTS_ENCODING:
        if (!dispatchHasParams(params, count, 1))
            return 0;
        dispatchResult(result, supportsEncoding(dispatchParam<FourCC>(params, 0)));
        return 1;
    case TO_UTF8:
        if (!dispatchHasParams(params, count, 5))
            return 0;
        dispatchResult(result, toUtf8(dispatchParam<FourCC>(params, 0), dispatchParam<const void*>(params, 1),
                                      dispatchParam<int>(params, 2), dispatchParam<char*>(params, 3), dispatchParam<int>(params, 4)));
        return 1;
    case TO_UTF8_SIZE:
        if (!dispatchHasParams(params, count, 3))
            return 0;
        dispatchResult(result, toUtf8Size(dispatchParam<FourCC>(params, 0), dispatchParam<const void*>(params, 1),
                                          dispatchParam<int>(params, 2)));
        return 1;
    case FROM_UTF8:
        if (!dispatchHasParams(params, count, 5))
            return 0;
        dispatchResult(result, fromUtf8(dispatchParam<FourCC>(params, 0), dispatchParam<const char*>(params, 1),
                                        dispatchParam<int>(params, 2), dispatchParam<void*>(params, 3), dispatchParam<int>(params, 4)));
        return 1;
    case FROM_UTF8_SIZE:
        if (!dispatchHasParams(params, count, 3))
            return 0;
        dispatchResult(result, fromUtf8Size(dispatchParam<FourCC>(params, 0), dispatchParam<const char*>(params, 1),
                                            dispatchParam<int>(params, 2)));
        return 1;
    default:
        return 0;
    }
}
