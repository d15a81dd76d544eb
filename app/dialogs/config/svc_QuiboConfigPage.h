#pragma once

#include "api/service/Dispatchable.h"
#include "api/service/ServiceType.h"

#include <windows.h>

// A plug-in's page of the configuration dialog (service type 'qb02'). The
// settings load and save tell the same services their codes 50 to 110
// (clipui/ConfigPageCalls.h); these are the dialog's.
class svc_QuiboConfigPage : public Dispatchable
{
public:
    static constexpr FourCC kServiceType = makeFourCC("qb02");

    enum : int
    {
        GET_PAGE_NAME = 10,
        CREATE_PAGE = 20,
        DIALOG_OPENED = 30,
        DIALOG_OK = 40,
        DESTROY_PAGE = 70,
    };

    // UTF-8; null without an answer.
    const char* pageName() { return dispatchCall(this, GET_PAGE_NAME, static_cast<const char*>(nullptr)); }
    // The page window, a child of the dialog; null without one.
    HWND createPage(HWND dialog) { return dispatchCall(this, CREATE_PAGE, static_cast<HWND>(nullptr), dialog); }
    void onDialogOpened() { dispatchCallNoResult(this, DIALOG_OPENED); }
    // At OK and at Apply, before the program applies its own settings.
    void onDialogOk() { dispatchCallNoResult(this, DIALOG_OK); }
    // After the program destroyed the page window.
    void destroyPage(HWND page) { dispatchCallNoResult(this, DESTROY_PAGE, page); }

protected:
    ~svc_QuiboConfigPage() override = default;
};
