#pragma once

#include <cstdint>

// Every interface that crosses the boundary between the program and a
// plug-in, and every framework service, is a Dispatchable. A plug-in may be
// built by another compiler, whose virtual tables need not lay out like ours
// beyond the first slot: across a module boundary only dispatch, slot 0, is
// ever called. Everything else travels as a message code with its arguments
// passed by address.
class Dispatchable
{
public:
    // code: the message code; result: the caller's result variable or null;
    // params: count pointers, each to the caller's variable holding one
    // argument (null when count is 0). Answers 1 when the code was handled;
    // the result is written only then.
    virtual int dispatch(int code, void* result, void** params, int count) = 0;

protected:
    // The second slot. Nobody deletes an object through this type: its owner
    // deletes it as what it really is, and never across a module boundary.
    virtual ~Dispatchable() = default;
};

// Calls code with the given arguments (each passed by address, read by the
// callee with the width of its own type, so pass exactly the declared type)
// and answers the result, or defaultValue when the call was not handled.
template <class R, class... Args>
R dispatchCall(Dispatchable* target, int code, R defaultValue, Args... args)
{
    if (target == nullptr)
        return defaultValue;
    R result = defaultValue;
    void* params[sizeof...(Args) + 1] = {static_cast<void*>(&args)...};
    if (target->dispatch(code, &result, sizeof...(Args) > 0 ? params : nullptr, static_cast<int>(sizeof...(Args))) <= 0)
        return defaultValue;
    return result;
}

// The same for codes without a result; answers whether the call was handled.
template <class... Args>
int dispatchCallNoResult(Dispatchable* target, int code, Args... args)
{
    if (target == nullptr)
        return 0;
    void* params[sizeof...(Args) + 1] = {static_cast<void*>(&args)...};
    return target->dispatch(code, nullptr, sizeof...(Args) > 0 ? params : nullptr, static_cast<int>(sizeof...(Args))) > 0 ? 1 : 0;
}

// The same for a call into a component at the end of the run, whose answer
// nobody waits for. A plug-in is others' code and may let a C++ exception
// out of a call; unwinding from here would cut the rest of the shutdown
// short (the history unsaved, the other plug-ins never told or unloaded), so
// the exception stops at this call. Answers whether the call returned.
template <class... Args>
bool tellComponentNoThrow(Dispatchable* target, int code, Args... args) noexcept
{
    try {
        dispatchCallNoResult(target, code, args...);
        return true;
    } catch (...) {
        return false;
    }
}

// Helpers of the answering side.

// Argument i of a call, read with the width of T. Callers check the count
// first (dispatchHasParams).
template <class T>
T dispatchParam(void** params, int i)
{
    return *static_cast<T*>(params[i]);
}

// A call that brings fewer arguments than the code takes is not handled:
// reading past the caller's array would read whatever lies behind it.
inline bool dispatchHasParams(void** params, int count, int needed)
{
    return needed == 0 || (params != nullptr && count >= needed);
}

template <class T>
void dispatchResult(void* result, T value)
{
    if (result != nullptr)
        *static_cast<T*>(result) = value;
}
