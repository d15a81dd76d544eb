/*
 * Publishes the Windows string converter as a static module of the user list.
 */
#include "api/utf8/Win32UTF8_Svc.h"

#include "api/service/koServiceFactoryTSingle.h"
#include "api/utf8/svc_str_win32_utf8.h"

Win32UTF8_Svc::Win32UTF8_Svc() : StaticServices(StaticServiceList::User, kStringConverterModulePosition, "String Converter")
{
}

void Win32UTF8_Svc::startModule()
{
    // The factory is handed one converter object made here and is registered under the
    // string-converter service type.
    publishFactory(new koServiceFactoryTSingle<svc_stringConverter, svc_str_win32_utf8>(
        serviceTypeFromFourCC(SERVICE_TYPE_STRING_CONVERTER), "StringConverter for OSNATIVE for win32", INVALID_GUID,
        new svc_str_win32_utf8));
}
