#include "clipui/InstallRequestQueue.h"

#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/MessageBoxSink.h"
#include "installrequest/InstallRequest.h"

#include <cstring>
#include <deque>
#include <string>

namespace {

// Requests waiting for the main window's MSG_INSTALL_REQUEST_QUEUED, oldest
// first. UI thread
// only: the main window queues and serves them.
std::deque<std::string> g_queuedRequests;

// Plug-ins cannot be installed by request yet: the user is told so.
void serveInstallRequest(const char* identifier)
{
    const std::string text = std::string("The plugin \"") + identifier +
                             "\" was not installed: this version of Quibo cannot install plugins.";
    showMessageBox(g_hwnd, text.c_str(), "Quibo", MB_ICONINFORMATION);
}

}

bool onInstallRequestCopyData(const COPYDATASTRUCT* data)
{
    if (data == nullptr || data->dwData != kInstallRequestCopyDataTag || data->lpData == nullptr || data->cbData < 2 ||
        data->cbData > kInstallRequestSize)
        return false;
    const char* bytes = static_cast<const char*>(data->lpData);
    const size_t size = data->cbData;
    // The sender is another process: its text must end where it says.
    if (bytes[size - 1] != '\0' || std::memchr(bytes, '\0', size - 1) != nullptr)
        return false;
    if (!isValidInstallRequestId(bytes))
        return false;
    return queueInstallRequest(bytes);
}

bool queueInstallRequest(const char* identifier)
{
    if (!isValidInstallRequestId(identifier) || g_hwnd == nullptr)
        return false;
    // The request waits here, not behind a pointer in the message: any
    // program on the desktop can post MSG_INSTALL_REQUEST_QUEUED, and a
    // pointer it makes up must never reach the heap.
    g_queuedRequests.emplace_back(identifier);
    if (PostMessageW(g_hwnd, MSG_INSTALL_REQUEST_QUEUED, 0, 0))
        return true;
    g_queuedRequests.pop_back();
    return false;
}

bool onInstallRequestMessage(UINT message, WPARAM, LPARAM)
{
    if (message != MSG_INSTALL_REQUEST_QUEUED)
        return false;
    // A message that some other program posted finds the queue empty.
    if (g_queuedRequests.empty())
        return true;
    const std::string identifier = std::move(g_queuedRequests.front());
    g_queuedRequests.pop_front();
    if (isValidInstallRequestId(identifier.c_str()))
        serveInstallRequest(identifier.c_str());
    return true;
}

void openInstallRequestFile(HWND owner)
{
    showMessageBox(owner, "This is not a valid Quibo plugin install request.", "Quibo", MB_ICONERROR);
}
