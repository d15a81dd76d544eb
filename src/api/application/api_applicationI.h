#pragma once

#include "api/application/api_applicationX.h"
#include "api/timer/TimerClient.h"
#include "base/PtrList.h"
#include "base/ScopedHandles.h"
#include "base/TList.h"
#include "base/ValueStack.h"
#include "base/string/String.h"

// The application object: one per process, created by the framework start
// and deleted by the framework stop. Everything here is for the UI thread.
// It is a timer client for its deferred quit.
class api_applicationI : public api_applicationX, public TimerClientDI
{
public:
    explicit api_applicationI(HINSTANCE instance);
    ~api_applicationI() override;
    api_applicationI(const api_applicationI&) = delete;
    api_applicationI& operator=(const api_applicationI&) = delete;

    const char* appName() override;
    const char* appTitleWithVersion() override;
    int buildNumber() override;
    GUID appGuid() override;
    HANDLE mainThreadHandle() override;
    HINSTANCE instanceHandle() override;
    const char* commandLine() override;
    void requestQuit(int deferred) override;
    void cancelQuit() override;
    void runHookObjects() override;
    void addHookObject(void* object) override;
    void removeHookObject(void* object) override;
    int quitRequested() override;
    const char* appDirectory() override;
    void setAppDirectory(const char* directory) override;
    const char* userDataDirectory() override;
    const char* startDirectory() override;
    int initCount() override;
    int pumpMessage() override;
    void registerDialogWindow(HWND dialog) override;
    void unregisterDialogWindow(HWND dialog) override;
    void pushValue(intptr_t value) override;
    void popValue() override;
    intptr_t topValue() override;

    // Used by the framework start.
    void setCommandLine(const char* commandLine);
    void setAppGuid(const GUID& guid);
    // Records the program folder: the folder of the instance's module file.
    void completeStartup();

    int dialogWindowCount() const { return m_dialogs.getNumItems(); }

protected:
    int deferredCallbackFired(int p1, int p2) override;

private:
    HINSTANCE m_instance;
    String m_commandLine;
    ScopedHandle m_mainThread;
    GUID m_appGuid = INVALID_GUID;
    int m_quit = 0;
    String m_appDirectory;
    String m_userDataDirectory;
    bool m_userDataDirectoryKnown = false;
    korrin::TList<HWND> m_dialogs;
    PtrList<void> m_hooks;
    ValueStack m_values;
};

// The folder of the program file without a trailing separator, "/" when it
// could not be read; empty before the framework start and after its stop.
const char* programFolder();

// Counts the framework starts of the process; answered by initCount.
void noteFrameworkStart();
