/*
 * Keeps one replaceable owner pointer. The setter returns the previous owner, so a caller can put
 * it back.
 */
#include "clipui/RendererSettingsOwner.h"

namespace {

RendererSettingsOwner* g_rendererSettingsOwner = nullptr;

}

RendererSettingsOwner* rendererSettingsOwner()
{
    return g_rendererSettingsOwner;
}

RendererSettingsOwner* setRendererSettingsOwner(RendererSettingsOwner* owner)
{
    RendererSettingsOwner* previous = g_rendererSettingsOwner;
    // Passing null uninstalls the owner.
    g_rendererSettingsOwner = owner;
    return previous;
}
