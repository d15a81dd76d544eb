/*
 * Unpacks each message code of the application object into a call of the matching virtual
 * operation. Arguments are read and results written through the Dispatchable helpers. A code that
 * takes an argument first checks that one was passed and answers 0 otherwise. An unknown code also
 * answers 0, and the caller's dispatchCall then falls back to its default.
 */
#include "api/application/api_applicationX.h"

// Starts null, so dispatchCall through it answers each default before the framework sets it.
api_application* KORRIN_API_APP = nullptr;

int api_applicationX::dispatch(int code, void* result, void** params, int count)
{
    switch (code) {
    case APP_NAME:
        // dispatchResult writes with the operation's own return type; the api_application wrappers
        // match it by passing a default of that same type.
        dispatchResult(result, appName());
        return 1;
    case APP_TITLE_WITH_VERSION:
        dispatchResult(result, appTitleWithVersion());
        return 1;
    case BUILD_NUMBER:
        dispatchResult(result, buildNumber());
        return 1;
    case APP_GUID:
        dispatchResult(result, appGuid());
        return 1;
    case MAIN_THREAD_HANDLE:
        dispatchResult(result, mainThreadHandle());
        return 1;
    case INSTANCE_HANDLE:
        dispatchResult(result, instanceHandle());
        return 1;
    case COMMAND_LINE:
        dispatchResult(result, commandLine());
        return 1;
    case REQUEST_QUIT:
        // Answering 0 leaves the operation uncalled, and dispatchCallNoResult reports 0 to its
        // caller.
        if (!dispatchHasParams(params, count, 1))
            return 0;
        requestQuit(dispatchParam<int>(params, 0));
        return 1;
    case CANCEL_QUIT:
        cancelQuit();
        return 1;
    case QUIT_REQUESTED:
        dispatchResult(result, quitRequested());
        return 1;
    case RUN_HOOK_OBJECTS:
        runHookObjects();
        return 1;
    case ADD_HOOK_OBJECT:
        if (!dispatchHasParams(params, count, 1))
            return 0;
        addHookObject(dispatchParam<void*>(params, 0));
        return 1;
    case REMOVE_HOOK_OBJECT:
        if (!dispatchHasParams(params, count, 1))
            return 0;
        removeHookObject(dispatchParam<void*>(params, 0));
        return 1;
    case APP_DIRECTORY:
        dispatchResult(result, appDirectory());
        return 1;
    case SET_APP_DIRECTORY:
        if (!dispatchHasParams(params, count, 1))
            return 0;
        setAppDirectory(dispatchParam<const char*>(params, 0));
        return 1;
    case USER_DATA_DIRECTORY:
        dispatchResult(result, userDataDirectory());
        return 1;
    case START_DIRECTORY:
        dispatchResult(result, startDirectory());
        return 1;
    case INIT_COUNT:
        dispatchResult(result, initCount());
        return 1;
    case PUMP_MESSAGE:
        dispatchResult(result, pumpMessage());
        return 1;
    case REGISTER_DIALOG_WINDOW:
        if (!dispatchHasParams(params, count, 1))
            return 0;
        registerDialogWindow(dispatchParam<HWND>(params, 0));
        return 1;
    case UNREGISTER_DIALOG_WINDOW:
        if (!dispatchHasParams(params, count, 1))
            return 0;
        unregisterDialogWindow(dispatchParam<HWND>(params, 0));
        return 1;
    case PUSH_VALUE:
        if (!dispatchHasParams(params, count, 1))
            return 0;
        pushValue(dispatchParam<intptr_t>(params, 0));
        return 1;
    case POP_VALUE:
        popValue();
        return 1;
    case TOP_VALUE:
        dispatchResult(result, topValue());
        return 1;
    // Any other code is reported unhandled, leaving the caller's result untouched.
    default:
        return 0;
    }
}
