#pragma once

#include "api/service/Dispatchable.h"
#include "api/service/ServiceType.h"
#include "api/service/koComponent.h"

// The service every plug-in component publishes (type 'qb03'), which the
// program asks about the plug-in. A code the component does not handle
// counts as no answer: null, 0 or an empty text.
class svc_QuiboComponent : public Dispatchable
{
public:
    static constexpr FourCC kServiceType = makeFourCC("qb03");

    enum : int
    {
        GET_COMPONENT = 10,
        APP_EXITING = 30,
        GET_VERSION = 40,
        IS_BETA = 50,
        TAKES_UPDATE_CHECKS = 60,
        GET_UPDATE_QUERY = 70,
        NOTICES_REENABLED = 100,
        GET_SECOND_LINE = 110,
        GET_DESCRIPTION = 120,
        GET_LICENSE_TEXT = 130,
    };

    // The plug-in's component object; its code 100 gives the display name.
    koComponent* component() { return dispatchCall(this, GET_COMPONENT, static_cast<koComponent*>(nullptr)); }
    // After the main loop ended.
    void appExiting() { dispatchCallNoResult(this, APP_EXITING); }
    // The version text, "" without an answer.
    const char* versionText() { return orEmpty(dispatchCall(this, GET_VERSION, static_cast<const char*>(nullptr))); }
    // Nonzero lists the plug-in as a beta.
    int isBeta() { return dispatchCall(this, IS_BETA, 0); }
    // Nonzero lets the plug-in take part in the plug-in update check.
    int takesUpdateChecks() { return dispatchCall(this, TAKES_UPDATE_CHECKS, 0); }
    // What the update check asks the server for this plug-in, "" without an
    // answer.
    const char* updateQuery(int wantBetas)
    {
        return orEmpty(dispatchCall(this, GET_UPDATE_QUERY, static_cast<const char*>(nullptr), wantBetas));
    }
    // The plug-in about box's texts (UTF-8): a line under the version, a
    // descriptive text and a licence text; "" without an answer.
    const char* secondLine() { return orEmpty(dispatchCall(this, GET_SECOND_LINE, static_cast<const char*>(nullptr))); }
    const char* description() { return orEmpty(dispatchCall(this, GET_DESCRIPTION, static_cast<const char*>(nullptr))); }
    const char* licenseText() { return orEmpty(dispatchCall(this, GET_LICENSE_TEXT, static_cast<const char*>(nullptr))); }
    // After the user re-enabled the dismissed notices.
    void noticesReenabled() { dispatchCallNoResult(this, NOTICES_REENABLED); }

protected:
    ~svc_QuiboComponent() override = default;

private:
    static const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
};
