/*
 * Binds the plug-in change functions of the update layer to this program: each wrapper passes the
 * data folder from pluginStagingFolder as the staging folder, fetched anew on each call.
 * installPluginChangeQuestions gives the update layer a message-box questioner that lives for the
 * whole program.
 */
#include "clipui/PluginChanges.h"

#include "clipui/MainWindowHandle.h"
#include "clipui/MessageBoxSink.h"
#include "datafolder/DataFolder.h"
#include "update/PendingLists.h"
#include "update/StagingTransactions.h"

namespace {

// The question is a message box of the main window; while it is open a
// second request brings it back to the front instead of asking again.
class MessageBoxQuestions : public PluginChangeQuestions
{
public:
    bool confirm(const char* text, const char* caption) override
    {
        // Only an explicit Yes confirms; No or a box that failed counts as a refusal.
        return showMessageBox(g_hwnd, text, caption, MB_YESNO | MB_ICONWARNING | MB_SETFOREGROUND) == IDYES;
    }

    void raiseOpenQuestion() override
    {
        // With no popup open, GetLastActivePopup gives the main window itself, which then comes to
        // the front.
        if (g_hwnd != nullptr)
            SetForegroundWindow(GetLastActivePopup(g_hwnd));
    }
};

MessageBoxQuestions g_questions;

}

String pluginStagingFolder()
{
    String folder;
    getDataFolder(folder);
    return folder;
}

bool recoverPluginTransactions()
{
    return recoverPluginTransactions(pluginStagingFolder().getValue());
}

bool hasPendingPluginChanges()
{
    return hasPendingPluginChanges(pluginStagingFolder().getValue());
}

bool queuePluginRemoval(const char* path)
{
    return queuePluginRemoval(pluginStagingFolder().getValue(), path);
}

bool isPluginRemovalQueued(const char* path)
{
    return isPluginRemovalQueued(pluginStagingFolder().getValue(), path);
}

bool cancelPendingPluginChanges()
{
    // Unlike the other wrappers, this one also names the plug-in folder, kPluginFolder.
    return cancelPendingPluginChanges(pluginStagingFolder().getValue(), kPluginFolder);
}

void installPluginChangeQuestions()
{
    // The questioner is a static object, so the pointer handed over stays valid.
    setPluginChangeQuestions(&g_questions);
}
