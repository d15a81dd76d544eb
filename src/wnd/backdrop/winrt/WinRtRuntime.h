#pragma once

#include <inspectable.h>
#include <windows.h>

// The Windows Runtime calls of combase, looked up by name (Wine and older
// systems may lack some; a missing one fails like any other step).

// An HSTRING owned until the object goes; null when it could not be made.
class ScopedHString
{
public:
    explicit ScopedHString(const wchar_t* text);
    ~ScopedHString();
    ScopedHString(const ScopedHString&) = delete;
    ScopedHString& operator=(const ScopedHString&) = delete;

    HSTRING get() const { return m_string; }
    explicit operator bool() const { return m_string != nullptr; }

private:
    HSTRING m_string = nullptr;
};

// A new HSTRING the caller owns (handed out through an out-parameter), a
// copy of one, and its release.
HRESULT createHString(const wchar_t* text, HSTRING* out);
HRESULT duplicateHString(HSTRING source, HSTRING* out);
void deleteHString(HSTRING string);
// RoActivateInstance of a runtime class.
HRESULT activateInstance(const wchar_t* className, IInspectable** instance);
// RoGetActivationFactory of a runtime class for an interface.
HRESULT activationFactory(const wchar_t* className, REFIID iid, void** factory);
