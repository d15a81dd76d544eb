/*
 * Decides whether a file is held open elsewhere. The installed probe, or the Restart Manager one
 * by default, answers first. Only when it gives no answer is the file opened for deletion with
 * full sharing. The probe pointer is atomic, so it can be swapped while other threads test files.
 */
#include "base/FileInUse.h"

#include "base/LongPathName.h"
#include "base/ScopedHandles.h"

#include <restartmanager.h>

#include <atomic>

namespace {

class RestartManagerProbe : public InUseProbe
{
public:
    Answer askRestartManager(const wchar_t* widePath) override
    {
        DWORD session = 0;
        WCHAR sessionKey[CCH_RM_SESSION_KEY + 1] = {};
        if (RmStartSession(&session, 0, sessionKey) != ERROR_SUCCESS)
            return NoAnswer;
        Answer answer = NoAnswer;
        LPCWSTR files[] = {widePath};
        if (RmRegisterResources(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
            UINT needed = 0;
            UINT count = 0;
            DWORD reasons = 0;
            // No array is passed. ERROR_MORE_DATA with a non-zero need therefore already shows at
            // least one process using the file, while ERROR_SUCCESS gives the count directly.
            const DWORD result = RmGetList(session, &needed, &count, nullptr, &reasons);
            if (result == ERROR_MORE_DATA && needed > 0)
                answer = InUse;
            else if (result == ERROR_SUCCESS)
                answer = count > 0 ? InUse : NotInUse;
        }
        // Every session that started is ended, whatever registration or listing returned.
        RmEndSession(session);
        return answer;
    }
};

RestartManagerProbe g_restartManager;
std::atomic<InUseProbe*> g_installedProbe{nullptr};

}

InUseProbe* setInUseProbe(InUseProbe* probe)
{
    return g_installedProbe.exchange(probe);
}

bool fileIsInUseW(const wchar_t* path)
{
    LongPathName name(path, LongPathName::kDefaultLimit);
    if (!name.isValid())
        return false;

    InUseProbe* installed = g_installedProbe.load();
    InUseProbe& probe = installed != nullptr ? *installed : g_restartManager;
    const InUseProbe::Answer answer = probe.askRestartManager(name.wideForm());
    if (answer != InUseProbe::NoAnswer)
        return answer == InUseProbe::InUse;

    // Full sharing lets this open succeed beside every holder that itself
    // allows deletion; one that does not makes it fail with a violation.
    ScopedHandle file(CreateFileW(name.wideForm(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The open succeeded, so no holder refuses delete sharing.
    if (file)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
