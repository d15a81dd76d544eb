#pragma once

#include "api/service/Dispatchable.h"
#include "cliphost/render/HostFacetEngine.h"
#include "cliphost/render/RendererLabCodes.h"
#include "fixtures/TestPluginFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct FormatRenderer;

// The real plug-in "renderer_lab.koc", loaded for the life of the object,
// and the service through which the tests configure its providers and
// renderers. It starts with every provider offering nothing.
class RendererLab
{
public:
    RendererLab();
    ~RendererLab();
    RendererLab(const RendererLab&) = delete;
    RendererLab& operator=(const RendererLab&) = delete;

    bool loaded() const { return m_control != nullptr; }
    const ScratchFolder& scratch() const { return m_folder.scratch(); }

    // Back to the start: no provider offers anything, statistics cleared.
    void reset();
    void setProvider(int provider, const LabProviderConfig& config);
    void setRenderer(int renderer, const LabRendererConfig& config);
    // Provider p offers the lab renderers listed, under its identifier and
    // name ("lab.p" and "Lab p").
    void offer(int provider, const std::vector<int>& renderers);
    LabRendererStats stats(int renderer);
    FormatRenderer* renderer(int index);
    int liveInstances();

private:
    TestPluginFolder m_folder;
    Dispatchable* m_control = nullptr;
};

// A provider of that identifier and name handing out the lab renderers
// listed.
LabProviderConfig labProvider(const char* id, const char* name, const std::vector<int>& renderers);
// A valid renderer: GUID {A000000n-...} with n the number, display name
// "R<n>", the role and kinds given; its instances give no text and no
// bitmap until configured.
LabRendererConfig labRenderer(int number, int role = 1, int kinds = 3);
GUID labGuid(int number);
std::string labGuidText(int number);
std::string lowerCaseText(std::string text);
// Renderer config helpers.
void rankFormat(LabRendererConfig& config, const char* format, int rank);
void giveText(LabRendererConfig& config, const char* text);
void giveBitmap(LabRendererConfig& config, int width, int height);

// The lab loaded, the host's facet engine installed and the live renderer
// registry as at start-up before any rebuild (no lookup hook).
class RenderEngineTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    RendererLab lab;

private:
    HostFacetEngine m_engine;
    FacetEngine* m_previousEngine = nullptr;
};
