#pragma once

#include "api/service/Dispatchable.h"

// What became of one call into a renderer plug-in.
enum class PluginAnswer
{
    Unanswered,
    Answered,
    // The plug-in let a C++ exception out of its dispatch.
    Failed,
};

// Calls code on an object of a renderer plug-in (a provider, a renderer or an
// instance). Plug-ins are other people's code: a C++ exception one lets out
// is caught here and reported as Failed, so that it costs only that answer.
// With MinGW an exception thrown in a plug-in's DLL unwinds into this catch;
// a hardware fault is not caught (the toolchain has no structured handler).
// A null target leaves the call unanswered.
PluginAnswer callRendererPlugin(Dispatchable* target, int code, void* result, void** params, int count);

// The same with each argument passed by address, read by the plug-in with
// the width of its declared type; the result lands in answer only when the
// call was answered.
template <class R, class... Args>
PluginAnswer askRendererPlugin(Dispatchable* target, int code, R& answer, Args... args)
{
    R value = answer;
    void* params[sizeof...(Args) + 1] = {static_cast<void*>(&args)...};
    const PluginAnswer outcome = callRendererPlugin(target, code, &value, sizeof...(Args) > 0 ? params : nullptr,
                                                    static_cast<int>(sizeof...(Args)));
    if (outcome == PluginAnswer::Answered)
        answer = value;
    return outcome;
}

// A call whose answer is not read: no result slot, arguments by address.
template <class... Args>
PluginAnswer tellRendererPlugin(Dispatchable* target, int code, Args... args)
{
    void* params[sizeof...(Args) + 1] = {static_cast<void*>(&args)...};
    return callRendererPlugin(target, code, nullptr, sizeof...(Args) > 0 ? params : nullptr,
                              static_cast<int>(sizeof...(Args)));
}

// Whether the call was answered (a failure is no answer).
template <class R, class... Args>
bool answered(Dispatchable* target, int code, R& answer, Args... args)
{
    return askRendererPlugin(target, code, answer, args...) == PluginAnswer::Answered;
}
