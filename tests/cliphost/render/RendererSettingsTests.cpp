/*
 * Tests that the renderer order, the disabled list and the version key survive a real
 * settings-file load and save, with a RendererRegistrySettings object installed as the owner of
 * those keys. The fixture clears the shell's global settings around each test and restores the
 * previous owner, so later tests start as at start-up.
 */
#include "cliphost/render/RendererLab.h"

#include "base/IniFile.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "cliphost/render/RendererRegistrySettings.h"
#include "clipui/MainSettings.h"
#include "clipui/SettingsLoadSave.h"
#include "configsection/ConfigStore.h"
#include "fixtures/ScratchFolder.h"
#include "hotkeys/HotkeySettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kTextGuid = StringFromGuid(kTextRendererGuid).getValue();
const std::string kBitmapGuid = StringFromGuid(kBitmapRendererGuid).getValue();

// The shell's settings load and save through a settings file, with the
// registry as the owner of the renderer keys, as start-up installs it.
class RendererSettingsFileTest : public RenderEngineTest
{
protected:
    // The base fixture loads the lab and installs the engine before the owner is swapped in;
    // TearDown undoes these steps in reverse.
    void SetUp() override
    {
        RenderEngineTest::SetUp();
        resetShell();
        m_previousOwner = setRendererSettingsOwner(&m_owner);
    }
    void TearDown() override
    {
        setRendererSettingsOwner(m_previousOwner);
        resetShell();
        RenderEngineTest::TearDown();
    }

    // Loads a settings file of these lines, saves into another; the saved
    // value of key.
    void loadAndSave(const std::string& lines)
    {
        // The file gets the "[quibo]" section header, and the caller's lines must end in CRLF like
        // it.
        ASSERT_TRUE(writeTestFile(m_folder.file("loaded.ini"), "[quibo]\r\n" + lines));
        loadSettings("quibo", m_folder.file("loaded.ini").c_str());
        saveSettings("quibo", m_folder.file("saved.ini").c_str());
    }
    std::string saved(const char* key) const
    {
        // "<absent>" tells a missing key apart from a key saved with an empty value.
        return IniFile(m_folder.file("saved.ini").c_str()).getString("quibo", key, "<absent>").getValueSafe();
    }

private:
    static void resetShell()
    {
        g_settings = MainSettings();
        freeHotkeySettings();
        resetMainSectionRouting();
        setConfigReadOverride(nullptr);
    }

    ScratchFolder m_folder;
    RendererRegistrySettings m_owner;
    RendererSettingsOwner* m_previousOwner = nullptr;
};

} // namespace

TEST_F(RendererSettingsFileTest, TheRenderersOrderAndDisabledListSurviveALoadAndASave)
{
    // R1 has role 0 and R2 role 1. The loaded order moves R2 ahead, and keeps the unoffered g(9)
    // between g(2) and g(1) when saved.
    lab.setRenderer(1, labRenderer(1, 0));
    lab.setRenderer(2, labRenderer(2, 1));
    lab.offer(0, {1, 2});
    rebuildRendererRegistry();
    const std::string order = labGuidText(2) + ";" + labGuidText(9) + ";" + labGuidText(1) + ";" + kTextGuid + ";" +
                              kBitmapGuid;
    loadAndSave("facet_renderer_order=" + order + "\r\nfacet_renderer_disabled=" + labGuidText(9) + ";" +
                labGuidText(2) + ";" + kTextGuid + "\r\nfacet_renderer_order_version=1\r\n");
    std::string rows;
    for (const RendererRegistryRow& row : rendererRegistry().registryRows())
        rows += std::string(row.enabled ? "" : "!") + row.displayName.getValue() + " ";
    EXPECT_EQ(rows, "!R2 R1 Text Bitmap ");
    EXPECT_EQ(saved("facet_renderer_order"), order);
    // Text is dropped from the loaded disabled list. The unoffered g(9) stays, and the list is
    // saved with g(2) before g(9).
    EXPECT_EQ(saved("facet_renderer_disabled"), labGuidText(2) + ";" + labGuidText(9));
    EXPECT_EQ(saved("facet_renderer_order_version"), "1");
}

TEST_F(RendererSettingsFileTest, AnotherVersionOrNoKeysSaveTheDefaults)
{
    lab.setRenderer(1, labRenderer(1));
    lab.offer(0, {1});
    // A version-2 file and an empty file are both expected to save empty lists, version "1", and
    // leave R1 enabled.
    for (const std::string& lines :
         {"facet_renderer_order=" + labGuidText(1) + "\r\nfacet_renderer_disabled=" + labGuidText(1) +
              "\r\nfacet_renderer_order_version=2\r\n",
          std::string()}) {
        loadAndSave(lines);
        EXPECT_EQ(saved("facet_renderer_order"), "");
        EXPECT_EQ(saved("facet_renderer_disabled"), "");
        EXPECT_EQ(saved("facet_renderer_order_version"), "1");
        EXPECT_TRUE(rendererRegistry().registryRows()[0].enabled);
    }
}
