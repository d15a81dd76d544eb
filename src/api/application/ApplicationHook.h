#pragma once

// An object registered with the application object's hook list
// (api_application::addHookObject); runHookObjects calls its one operation.
// It is the object's first virtual slot, so plug-ins may register hooks too.
class ApplicationHook
{
public:
    virtual void runHook() = 0;

protected:
    ~ApplicationHook() = default;
};
