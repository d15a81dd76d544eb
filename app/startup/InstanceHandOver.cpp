/*
 * Finds another running instance by its main window's class and title, and hands this start's
 * request over to it.
 */
#include "startup/InstanceHandOver.h"

#include "base/string/EncodedStr.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/MainWindowTitle.h"
#include "clipui/MessageBoxSink.h"
#include "installrequest/InstallRequest.h"

HWND findRunningInstance()
{
    const EncodedStr title(getMainWindowTitle());
    // The title must match as well as the class, so only a window with this instance's title
    // counts.
    return FindWindowW(L"" QUIBO_CLASS, title.wideOrDefault(L""));
}

void handOverToRunningInstance(HWND running, int requestResult, const char* identifier)
{
    if (requestResult == 1) {
        if (!forwardInstallRequest(running, identifier))
            showMessageBox(nullptr, "Quibo could not deliver the plugin install request to the running instance.", "Quibo",
                           MB_ICONHAND);
        return;
    }
    // Any other parse result asks the running instance to open its configuration; PostMessageW
    // does not wait for it to act.
    PostMessageW(running, MSG_CONFIGURE, 0, 0);
}
