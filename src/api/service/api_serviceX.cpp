/*
 * Defines the process's service manager pointer and the switch that turns a dispatch code back
 * into a call of the matching virtual method. For each code, dispatch first checks with
 * dispatchHasParams that enough parameters arrived. It then reads them by position, in the order
 * the api_service wrappers pass them, writes the method's answer through dispatchResult and
 * returns 1. An unknown code, or too few parameters, returns 0 without calling anything or writing
 * the result.
 */
#include "api/service/api_service.h"

api_service* KORRIN_API_SVC = nullptr;

int api_serviceX::dispatch(int code, void* result, void** params, int count)
{
    // Each case passes the count it needs; for example, FACTORY_OF_TYPE_AT sent with one parameter
    // makes has(2) false and returns 0 before the index is read.
    auto has = [&](int needed) { return dispatchHasParams(params, count, needed); };
    switch (code) {
    case ADD_FACTORY:
        if (!has(1))
            return 0;
        dispatchResult(result, addFactory(dispatchParam<koServiceFactory*>(params, 0)));
        return 1;
    case REMOVE_FACTORY:
        if (!has(1))
            return 0;
        dispatchResult(result, removeFactory(dispatchParam<koServiceFactory*>(params, 0)));
        return 1;
    case COUNT_FACTORIES_OF_TYPE_CODE:
        if (!has(1))
            return 0;
        dispatchResult(result, countFactoriesOfTypeCode(dispatchParam<FourCC>(params, 0)));
        return 1;
    case COUNT_FACTORIES_OF_TYPE:
        if (!has(1))
            return 0;
        dispatchResult(result, countFactoriesOfType(dispatchParam<GUID>(params, 0)));
        return 1;
    case FACTORY_OF_TYPE_CODE_AT:
        if (!has(2))
            return 0;
        dispatchResult(result, factoryOfTypeCodeAt(dispatchParam<FourCC>(params, 0), dispatchParam<int>(params, 1)));
        return 1;
    case FACTORY_OF_TYPE_AT:
        if (!has(2))
            return 0;
        dispatchResult(result, factoryOfTypeAt(dispatchParam<GUID>(params, 0), dispatchParam<int>(params, 1)));
        return 1;
    case FACTORY_BY_GUID:
        if (!has(1))
            return 0;
        dispatchResult(result, factoryByGuid(dispatchParam<GUID>(params, 0)));
        return 1;
    // Parameter 0 is the factory and parameter 1 the interface, the same order as recordLock's
    // arguments.
    case RECORD_LOCK:
        if (!has(2))
            return 0;
        dispatchResult(result, recordLock(dispatchParam<koServiceFactory*>(params, 0), dispatchParam<void*>(params, 1)));
        return 1;
    case ACCEPT_CLIENT_LOCK:
        if (!has(1))
            return 0;
        dispatchResult(result, acceptClientLock(dispatchParam<void*>(params, 0)));
        return 1;
    case RELEASE_LOCKED:
        if (!has(1))
            return 0;
        dispatchResult(result, releaseLocked(dispatchParam<void*>(params, 0)));
        return 1;
    case SERVICE_TYPE_CODE_NAME:
        if (!has(1))
            return 0;
        dispatchResult(result, serviceTypeCodeName(dispatchParam<FourCC>(params, 0)));
        return 1;
    case SERVICE_TYPE_NAME:
        if (!has(1))
            return 0;
        dispatchResult(result, serviceTypeName(dispatchParam<GUID>(params, 0)));
        return 1;
    case DROP_LOCK_RECORD:
        if (!has(1))
            return 0;
        dispatchResult(result, dropLockRecord(dispatchParam<void*>(params, 0)));
        return 1;
    // Here the type comes first and the factory second, the reverse of RECORD_LOCK's order.
    case IS_FACTORY_OF_TYPE_CODE:
        if (!has(2))
            return 0;
        dispatchResult(result, isFactoryOfTypeCode(dispatchParam<FourCC>(params, 0), dispatchParam<koServiceFactory*>(params, 1)));
        return 1;
    case IS_FACTORY_OF_TYPE:
        if (!has(2))
            return 0;
        dispatchResult(result, isFactoryOfType(dispatchParam<GUID>(params, 0), dispatchParam<koServiceFactory*>(params, 1)));
        return 1;
    // Codes without a case, including any value outside the enum, are reported as not handled.
    default:
        return 0;
    }
}
