#include "clipui/migrations/TaskDialogCall.h"

namespace {

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

TaskDialogIndirectFn taskDialogIndirect()
{
    HMODULE module = GetModuleHandleW(L"comctl32.dll");
    if (module == nullptr)
        module = LoadLibraryW(L"comctl32.dll");
    return module != nullptr
               ? reinterpret_cast<TaskDialogIndirectFn>(reinterpret_cast<void*>(GetProcAddress(module, "TaskDialogIndirect")))
               : nullptr;
}

}

HRESULT callTaskDialogIndirect(const TASKDIALOGCONFIG* config, int* button)
{
    const TaskDialogIndirectFn call = taskDialogIndirect();
    if (call == nullptr)
        return E_NOTIMPL;
    return call(config, button, nullptr, nullptr);
}
