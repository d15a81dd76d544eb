/*
 * A nonzero dispatch return is Answered, zero Unanswered, and any C++ exception escaping the
 * plug-in becomes Failed.
 */
#include "cliphost/render/PluginCall.h"

PluginAnswer callRendererPlugin(Dispatchable* target, int code, void* result, void** params, int count)
{
    if (target == nullptr)
        return PluginAnswer::Unanswered;
    try {
        return target->dispatch(code, result, params, count) != 0 ? PluginAnswer::Answered : PluginAnswer::Unanswered;
    } catch (...) {
        return PluginAnswer::Failed;
    }
}
