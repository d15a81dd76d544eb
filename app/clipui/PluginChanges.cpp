#include "clipui/PluginChanges.h"

#include "clipui/MainWindowHandle.h"
#include "clipui/MessageBoxSink.h"
#include "datafolder/DataFolder.h"
#include "update/PendingLists.h"
#include "update/StagingTransactions.h"

namespace {

String stagingFolder()
{
    String folder;
    getDataFolder(folder);
    return folder;
}

// The question is a message box of the main window; while it is open a
// second request brings it back to the front instead of asking again.
class MessageBoxQuestions : public PluginChangeQuestions
{
public:
    bool confirm(const char* text, const char* caption) override
    {
        return showMessageBox(g_hwnd, text, caption, MB_YESNO | MB_ICONWARNING | MB_SETFOREGROUND) == IDYES;
    }

    void raiseOpenQuestion() override
    {
        if (g_hwnd != nullptr)
            SetForegroundWindow(GetLastActivePopup(g_hwnd));
    }
};

MessageBoxQuestions g_questions;

}

bool recoverPluginTransactions()
{
    return recoverPluginTransactions(stagingFolder().getValue());
}

bool hasPendingPluginChanges()
{
    return hasPendingPluginChanges(stagingFolder().getValue());
}

bool queuePluginRemoval(const char* path)
{
    return queuePluginRemoval(stagingFolder().getValue(), path);
}

bool cancelPendingPluginChanges()
{
    return cancelPendingPluginChanges(stagingFolder().getValue(), kPluginFolder);
}

void installPluginChangeQuestions()
{
    setPluginChangeQuestions(&g_questions);
}
