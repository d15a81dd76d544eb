/*
 * Wraps the Windows Runtime string and activation calls of combase.dll, which are found by name at
 * run time instead of being linked. Each entry point is looked up once into a function-local
 * static through combaseFunction, and a missing one turns into E_NOTIMPL. activateInstance and
 * activationFactory build the class name as a ScopedHString, which frees it on return, so callers
 * pass plain wide strings.
 */
#include "wnd/backdrop/winrt/WinRtRuntime.h"

#include <cwchar>

namespace {

using CreateStringFn = HRESULT(WINAPI*)(const wchar_t*, UINT32, HSTRING*);
using DeleteStringFn = HRESULT(WINAPI*)(HSTRING);
using DuplicateStringFn = HRESULT(WINAPI*)(HSTRING, HSTRING*);
using ActivateInstanceFn = HRESULT(WINAPI*)(HSTRING, IInspectable**);
using GetActivationFactoryFn = HRESULT(WINAPI*)(HSTRING, REFIID, void**);

// Uses combase if the process already has it, else loads it; no FreeLibrary follows, so the module
// stays loaded for the function pointers kept in statics.
template <typename Fn>
Fn combaseFunction(const char* name)
{
    HMODULE combase = GetModuleHandleW(L"combase.dll");
    if (combase == nullptr)
        combase = LoadLibraryW(L"combase.dll");
    return combase != nullptr ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(combase, name)))
                              : nullptr;
}

CreateStringFn createString()
{
    // Function-local static: the lookup runs once, on first call, and a null result is kept too,
    // so a missing export is not searched for again.
    static const auto fn = combaseFunction<CreateStringFn>("WindowsCreateString");
    return fn;
}

DeleteStringFn deleteString()
{
    static const auto fn = combaseFunction<DeleteStringFn>("WindowsDeleteString");
    return fn;
}

}

HRESULT createHString(const wchar_t* text, HSTRING* out)
{
    *out = nullptr;
    const auto create = createString();
    if (create == nullptr)
        return E_NOTIMPL;
    // The length comes from wcslen, so text must be non-null and NUL-terminated; the terminator is
    // not counted.
    return create(text, static_cast<UINT32>(std::wcslen(text)), out);
}

HRESULT duplicateHString(HSTRING source, HSTRING* out)
{
    *out = nullptr;
    static const auto duplicate = combaseFunction<DuplicateStringFn>("WindowsDuplicateString");
    return duplicate != nullptr ? duplicate(source, out) : E_NOTIMPL;
}

void deleteHString(HSTRING string)
{
    if (string != nullptr && deleteString() != nullptr)
        deleteString()(string);
}

ScopedHString::ScopedHString(const wchar_t* text)
{
    createHString(text, &m_string);
}

ScopedHString::~ScopedHString()
{
    deleteHString(m_string);
}

HRESULT activateInstance(const wchar_t* className, IInspectable** instance)
{
    *instance = nullptr;
    static const auto activate = combaseFunction<ActivateInstanceFn>("RoActivateInstance");
    const ScopedHString name(className);
    // A missing export and a name that could not be made both report E_NOTIMPL; the HSTRING is
    // freed when name leaves scope, after the call has used it.
    if (activate == nullptr || !name)
        return E_NOTIMPL;
    return activate(name.get(), instance);
}

HRESULT activationFactory(const wchar_t* className, REFIID iid, void** factory)
{
    *factory = nullptr;
    static const auto get = combaseFunction<GetActivationFactoryFn>("RoGetActivationFactory");
    const ScopedHString name(className);
    if (get == nullptr || !name)
        return E_NOTIMPL;
    return get(name.get(), iid, factory);
}
