#pragma once

#include "base/string/String.h"

// The owner of the renderer order and the disabled renderers the main
// section holds ("facet_renderer_order", "facet_renderer_disabled",
// "facet_renderer_order_version"): the plug-in host's renderer registry,
// which start-up installs. The settings loader hands it what it read and
// the saver writes what it answers. Without an owner the shell writes back
// the texts it read, so that a save never loses the user's order.
class RendererSettingsOwner
{
public:
    virtual ~RendererSettingsOwner() = default;

    virtual void applyRendererSettings(int version, const char* orderText, const char* disabledText) = 0;
    virtual String saveRendererOrder() = 0;
    virtual String saveRendererDisabled() = 0;
};

// Null when none is installed.
RendererSettingsOwner* rendererSettingsOwner();
// Returns the owner installed before.
RendererSettingsOwner* setRendererSettingsOwner(RendererSettingsOwner* owner);
