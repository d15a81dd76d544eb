/*
 * Declares the dispatching half of the application object. dispatch turns each message code into
 * one of the pure virtual operations below, which the concrete object supplies.
 */
#pragma once

#include "api/application/api_application.h"

// Maps the codes of the application object to virtual operations.
class api_applicationX : public api_application
{
public:
    // Answers 1 for a handled code; 0 for an unknown code or one that lacks its argument.
    int dispatch(int code, void* result, void** params, int count) override;

    virtual const char* appName() = 0;
    virtual const char* appTitleWithVersion() = 0;
    virtual int buildNumber() = 0;
    virtual GUID appGuid() = 0;
    virtual HANDLE mainThreadHandle() = 0;
    virtual HINSTANCE instanceHandle() = 0;
    virtual const char* commandLine() = 0;
    virtual void requestQuit(int deferred) = 0;
    virtual void cancelQuit() = 0;
    virtual void runHookObjects() = 0;
    virtual void addHookObject(void* object) = 0;
    virtual void removeHookObject(void* object) = 0;
    virtual int quitRequested() = 0;
    virtual const char* appDirectory() = 0;
    virtual void setAppDirectory(const char* directory) = 0;
    virtual const char* userDataDirectory() = 0;
    virtual const char* startDirectory() = 0;
    virtual int initCount() = 0;
    virtual int pumpMessage() = 0;
    virtual void registerDialogWindow(HWND dialog) = 0;
    virtual void unregisterDialogWindow(HWND dialog) = 0;
    virtual void pushValue(intptr_t value) = 0;
    virtual void popValue() = 0;
    virtual intptr_t topValue() = 0;
};
