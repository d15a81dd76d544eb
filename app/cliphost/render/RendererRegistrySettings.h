#pragma once

#include "clipui/RendererSettingsOwner.h"

// The live renderer registry as the owner of its settings keys; start-up
// installs one (setRendererSettingsOwner).
class RendererRegistrySettings : public RendererSettingsOwner
{
public:
    void applyRendererSettings(int version, const char* orderText, const char* disabledText) override;
    String saveRendererOrder() override;
    String saveRendererDisabled() override;
};
