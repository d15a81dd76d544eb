#pragma once

#include "api/service/Dispatchable.h"
#include "base/Guid.h"

#include <windows.h>

#include <cstdint>

// The framework's application object: what the program and every plug-in may
// ask about the running application, the quit flag that ends the main loop,
// and the message-pump step.
class api_application : public Dispatchable
{
public:
    enum : int
    {
        APP_NAME = 10,
        APP_TITLE_WITH_VERSION = 20,
        BUILD_NUMBER = 30,
        APP_GUID = 40,
        MAIN_THREAD_HANDLE = 50,
        INSTANCE_HANDLE = 60,
        COMMAND_LINE = 70,
        REQUEST_QUIT = 80,
        CANCEL_QUIT = 90,
        QUIT_REQUESTED = 100,
        RUN_HOOK_OBJECTS = 101,
        ADD_HOOK_OBJECT = 102,
        REMOVE_HOOK_OBJECT = 103,
        APP_DIRECTORY = 110,
        SET_APP_DIRECTORY = 111,
        USER_DATA_DIRECTORY = 120,
        START_DIRECTORY = 125,
        INIT_COUNT = 130,
        PUMP_MESSAGE = 140,
        REGISTER_DIALOG_WINDOW = 150,
        UNREGISTER_DIALOG_WINDOW = 160,
        PUSH_VALUE = 170,
        POP_VALUE = 180,
        TOP_VALUE = 190,
    };

    const char* appName() { return dispatchCall(this, APP_NAME, static_cast<const char*>(nullptr)); }
    const char* appTitleWithVersion() { return dispatchCall(this, APP_TITLE_WITH_VERSION, static_cast<const char*>(nullptr)); }
    int buildNumber() { return dispatchCall(this, BUILD_NUMBER, 0); }
    GUID appGuid() { return dispatchCall(this, APP_GUID, INVALID_GUID); }
    // A new handle of the main thread; the caller closes it.
    HANDLE mainThreadHandle() { return dispatchCall(this, MAIN_THREAD_HANDLE, static_cast<HANDLE>(nullptr)); }
    HINSTANCE instanceHandle() { return dispatchCall(this, INSTANCE_HANDLE, static_cast<HINSTANCE>(nullptr)); }
    const char* commandLine() { return dispatchCall(this, COMMAND_LINE, static_cast<const char*>(nullptr)); }
    // deferred 0 quits at once, anything else 100 ms later.
    void requestQuit(int deferred) { dispatchCallNoResult(this, REQUEST_QUIT, deferred); }
    void cancelQuit() { dispatchCallNoResult(this, CANCEL_QUIT); }
    int quitRequested() { return dispatchCall(this, QUIT_REQUESTED, 0); }
    void runHookObjects() { dispatchCallNoResult(this, RUN_HOOK_OBJECTS); }
    void addHookObject(void* object) { dispatchCallNoResult(this, ADD_HOOK_OBJECT, object); }
    void removeHookObject(void* object) { dispatchCallNoResult(this, REMOVE_HOOK_OBJECT, object); }
    const char* appDirectory() { return dispatchCall(this, APP_DIRECTORY, static_cast<const char*>(nullptr)); }
    void setAppDirectory(const char* directory) { dispatchCallNoResult(this, SET_APP_DIRECTORY, directory); }
    const char* userDataDirectory() { return dispatchCall(this, USER_DATA_DIRECTORY, static_cast<const char*>(nullptr)); }
    const char* startDirectory() { return dispatchCall(this, START_DIRECTORY, static_cast<const char*>(nullptr)); }
    int initCount() { return dispatchCall(this, INIT_COUNT, 0); }
    // One step of the message pump: 0 when WM_QUIT was taken, else 1.
    int pumpMessage() { return dispatchCall(this, PUMP_MESSAGE, 1); }
    void registerDialogWindow(HWND dialog) { dispatchCallNoResult(this, REGISTER_DIALOG_WINDOW, dialog); }
    void unregisterDialogWindow(HWND dialog) { dispatchCallNoResult(this, UNREGISTER_DIALOG_WINDOW, dialog); }
    void pushValue(intptr_t value) { dispatchCallNoResult(this, PUSH_VALUE, value); }
    void popValue() { dispatchCallNoResult(this, POP_VALUE); }
    intptr_t topValue() { return dispatchCall(this, TOP_VALUE, intptr_t(0)); }
};

// The application object of the process; null before the framework starts
// and after it stops.
extern api_application* KORRIN_API_APP;
