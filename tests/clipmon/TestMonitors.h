/*
 * Test doubles for clipboard monitor plug-ins. TestMonitor turns each dispatch into a MonitorCall
 * by reading the parameters its code carries. It records the call, runs the optional onCall hook,
 * then answers from its flags: it declines or accepts asks, fills the name and reason buffers for
 * the decline-info code, or acknowledges notices. RegisteredMonitor adds itself as a service
 * factory when constructed and removes itself when destroyed. It hands out its embedded monitor
 * and counts how many times that monitor is acquired and returned, so the two counts can be
 * compared.
 */
#pragma once

#include "api/service/api_service.h"
#include "api/service/koServiceFactory.h"
#include "clipmon/svc_QuiboClipboardMonitor.h"

#include <windows.h>

#include <string>
#include <vector>

// One message a test monitor received, with its parameters read as the
// code's types.
struct MonitorCall
{
    int code = 0;
    std::string text;      // 10, 60, 80: the text or format name; 90: the text ("<null>" for none)
    void* handle = nullptr;  // 20, 30, 40
    int number = 0;        // 70 reason, 80 byte size, 90 entry type
    int index = -1;        // 90 history index
};

// An in-process clipboard monitor: declines the codes it is told to, names
// itself on code 100 when it has a name, and records every call.
class TestMonitor : public svc_QuiboClipboardMonitor
{
public:
    virtual ~TestMonitor() = default;

    // Each params entry points at the storage of its argument, so every value is read through one
    // extra dereference.
    int dispatch(int code, void* result, void** params, int count) override
    {
        MonitorCall call;
        call.code = code;
        switch (code) {
        case ASK_TEXT:
        case ASK_FORMAT:
            // A missing first parameter or a null text pointer is recorded as "<null>", so one
            // record covers both cases.
            call.text = count >= 1 && *static_cast<const char**>(params[0]) ? *static_cast<const char**>(params[0]) : "<null>";
            break;
        case ASK_FORMAT_DATA:
            call.text = *static_cast<const char**>(params[0]);
            call.number = *static_cast<int*>(params[1]);
            break;
        case ASK_BITMAP:
        case ASK_DIB:
        case ASK_FILE_LIST:
            call.handle = *static_cast<void**>(params[0]);
            break;
        case NOT_RECORDED:
            call.number = *static_cast<int*>(params[0]);
            break;
        case ENTRY_ADDED:
            call.index = *static_cast<int*>(params[0]);
            call.number = *static_cast<int*>(params[1]);
            call.text = *static_cast<const char**>(params[2]) ? *static_cast<const char**>(params[2]) : "<null>";
            break;
        default:
            break;
        }
        calls.push_back(call);
        // The hook runs after the call is stored, so it already finds this call at the end of
        // calls.
        if (onCall != nullptr)
            onCall(this, code);

        if (code == DECLINE_INFO) {
            if (!answersWhy)
                return 0;
            // Name and reason come in buffer and size pairs: params 0 and 1 for the name, params 2
            // and 3 for the reason. snprintf cuts each string to its given size.
            std::snprintf(*static_cast<char**>(params[0]), static_cast<size_t>(*static_cast<int*>(params[1])), "%s",
                          name.c_str());
            std::snprintf(*static_cast<char**>(params[2]), static_cast<size_t>(*static_cast<int*>(params[3])), "%s",
                          reason.c_str());
            return 1;
        }
        if (code == ASK_TEXT || code == ASK_BITMAP || code == ASK_DIB || code == ASK_FILE_LIST || code == ASK_FORMAT ||
            code == ASK_FORMAT_DATA) {
            // Returning 0 reports the ask as not handled and leaves result untouched; when it is
            // handled, result gets 0 to decline or 1 to accept.
            if (!handlesAsks)
                return 0;
            if (result != nullptr)
                *static_cast<int*>(result) = declines ? 0 : 1;
            return 1;
        }
        // Every other code counts as a notice, and handlesNotices chooses between handled and not
        // handled.
        return handlesNotices ? 1 : 0;
    }

    // Tallies the recorded calls that have this code; for example, two ASK_TEXT calls give 2.
    int count(int code) const
    {
        int n = 0;
        for (const MonitorCall& call : calls)
            n += call.code == code ? 1 : 0;
        return n;
    }
    std::vector<int> codes() const
    {
        std::vector<int> out;
        for (const MonitorCall& call : calls)
            out.push_back(call.code);
        return out;
    }

    bool handlesAsks = true;
    bool declines = false;
    bool answersWhy = false;
    bool handlesNotices = true;
    std::string name;
    std::string reason;
    std::vector<MonitorCall> calls;
    // A plain function pointer, so a test hooks in a lambda without captures that receives the
    // monitor.
    void (*onCall)(TestMonitor*, int) = nullptr;
};

// Registers a TestMonitor as a 'qb01' service for the life of the object.
class RegisteredMonitor : public koServiceFactoryI
{
public:
    explicit RegisteredMonitor(const char* displayName = "test monitor")
        : koServiceFactoryI(serviceTypeFromFourCC(svc_QuiboClipboardMonitor::kServiceType), displayName, INVALID_GUID)
    {
        // The factory is added in the constructor, so the monitor can be found for exactly as long
        // as the object lives.
        KORRIN_API_SVC->addFactory(this);
    }
    ~RegisteredMonitor() override { KORRIN_API_SVC->removeFactory(this); }

    TestMonitor monitor;
    int acquired = 0;
    int returned = 0;

protected:
    void* instance() override
    {
        ++acquired;
        // The pointer is converted to the interface base before it loses its type in void*, so it
        // can be cast back to that interface.
        return static_cast<svc_QuiboClipboardMonitor*>(&monitor);
    }
    int releaseInstance(void*) override
    {
        ++returned;
        // The monitor is a member and nothing is freed; returned only counts releases so a test
        // can compare it with acquired.
        return 1;
    }
};
