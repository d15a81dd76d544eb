#include "clipui/migrations/TaskDialogCall.h"

namespace {

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

TaskDialogIndirectFn taskDialogIndirect()
{
    // The program links the common controls, so the library is loaded: it
    // is only looked up, never loaded by name from the search path.
    HMODULE module = GetModuleHandleW(L"comctl32.dll");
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
