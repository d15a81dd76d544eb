#pragma once

#include "api/service/Dispatchable.h"
#include "api/service/ServiceType.h"
#include "api/service/SvcEnum.h"

// A plug-in's clipboard monitor: it sees every capture and may decline it.
// Plug-ins answer these codes through dispatch; a code counts as answered
// only when dispatch returns 1.
class svc_QuiboClipboardMonitor : public Dispatchable
{
public:
    static constexpr FourCC kServiceType = makeFourCC("qb01");

    enum : int
    {
        // (const char* UTF-8 text): handled with 0 declines the text capture.
        ASK_TEXT = 10,
        // (HBITMAP of CF_BITMAP)
        ASK_BITMAP = 20,
        // (const void* locked CF_DIB bytes)
        ASK_DIB = 30,
        // (HDROP)
        ASK_FILE_LIST = 40,
        // (const char* format name), before the data is read
        ASK_FORMAT = 60,
        // (int reason): 1 sensitive content kept out, 2 the source asked not
        // to be recorded; the answer is ignored.
        NOT_RECORDED = 70,
        // (const char* format name, int byte size), after the read
        ASK_FORMAT_DATA = 80,
        // (int 0, int entry type code, const char* text of a text entry or
        // null): an entry was added, promoted or refreshed.
        ENTRY_ADDED = 90,
        // (char* name, int 128, char* reason, int 256): who declined and why.
        DECLINE_INFO = 100,
    };

    enum : int
    {
        NOT_RECORDED_SENSITIVE = 1,
        NOT_RECORDED_SOURCE_MARKED = 2,
    };

    static constexpr int kDeclineNameSize = 128;
    static constexpr int kDeclineReasonSize = 256;
};

// Walks every registered clipboard monitor in registration order.
class svc_QuiboClipboardMonitor_Enum : public SvcEnumT<svc_QuiboClipboardMonitor>
{
public:
    svc_QuiboClipboardMonitor_Enum() : SvcEnumT<svc_QuiboClipboardMonitor>(svc_QuiboClipboardMonitor::kServiceType) {}
};
