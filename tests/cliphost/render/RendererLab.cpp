/*
 * Wraps a lab renderer service for tests. Each call goes out as a dispatch call to a control
 * object found by enumerating the service type, with configs and stats passed by pointer. Free
 * helpers build provider and renderer configs in fixed-size buffers. RenderEngineTest installs its
 * own facet engine and an empty registry around each test.
 */
#include "cliphost/render/RendererLab.h"

#include "api/service/SvcEnum.h"
#include "base/string/String.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "cliphost/render/RendererInterfaces.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

RendererLab::RendererLab() : m_folder({"renderer_lab.koc"})
{
    // getNext takes the first service of the lab type. reset then starts the lab empty, and the
    // destructor resets it again so no configuration outlives the object.
    m_control = static_cast<Dispatchable*>(SvcEnum(kRendererLabServiceType).getNext());
    reset();
}

void RendererLab::reset()
{
    dispatchCallNoResult(m_control, LAB_RESET);
}

RendererLab::~RendererLab()
{
    dispatchCallNoResult(m_control, LAB_RESET);
}

void RendererLab::setProvider(int provider, const LabProviderConfig& config)
{
    dispatchCallNoResult(m_control, LAB_SET_PROVIDER, provider, &config);
}

void RendererLab::setRenderer(int renderer, const LabRendererConfig& config)
{
    dispatchCallNoResult(m_control, LAB_SET_RENDERER, renderer, &config);
}

void RendererLab::offer(int provider, const std::vector<int>& renderers)
{
    const std::string number = std::to_string(provider);
    // Provider N is named "lab.N" and "Lab N". Offering an empty list leaves it with no renderers.
    setProvider(provider, labProvider(("lab." + number).c_str(), ("Lab " + number).c_str(), renderers));
}

LabProviderConfig labProvider(const char* id, const char* name, const std::vector<int>& renderers)
{
    LabProviderConfig config;
    // snprintf with "%s" truncates to the buffer and always terminates it.
    std::snprintf(config.id, sizeof(config.id), "%s", id);
    std::snprintf(config.name, sizeof(config.name), "%s", name);
    config.count = static_cast<int>(renderers.size());
    // Only the first kLabProviderSlots renderers are copied.
    for (size_t i = 0; i < renderers.size() && i < static_cast<size_t>(kLabProviderSlots); ++i)
        config.renderers[i] = renderers[i];
    return config;
}

LabRendererStats RendererLab::stats(int renderer)
{
    LabRendererStats stats;
    dispatchCallNoResult(m_control, LAB_STATS, renderer, &stats);
    return stats;
}

FormatRenderer* RendererLab::renderer(int index)
{
    return asFormatRenderer(dispatchCall(m_control, LAB_RENDERER_OBJECT, static_cast<void*>(nullptr), index));
}

int RendererLab::liveInstances()
{
    return dispatchCall(m_control, LAB_LIVE_INSTANCES, -1);
}

GUID labGuid(int number)
{
    // Only the first field varies, by the number, so each lab number gives a distinct GUID.
    return GUID{0xA0000000u + static_cast<unsigned>(number), 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}};
}

std::string labGuidText(int number)
{
    return StringFromGuid(labGuid(number)).getValue();
}

std::string lowerCaseText(std::string text)
{
    // The cast to unsigned char keeps tolower defined for bytes above 0x7F.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

LabRendererConfig labRenderer(int number, int role, int kinds)
{
    LabRendererConfig config;
    config.guid = labGuid(number);
    // Display names are "R" followed by the number, which the "R2" row check relies on.
    std::snprintf(config.displayName, sizeof(config.displayName), "R%d", number);
    config.role = role;
    config.kinds = kinds;
    config.capabilities = 0;
    config.answersText = false;
    return config;
}

void rankFormat(LabRendererConfig& config, const char* format, int rank)
{
    // The format goes into the first empty slot; when every slot is taken, it is dropped.
    for (LabRank& slot : config.ranks) {
        if (slot.format[0] == '\0') {
            std::snprintf(slot.format, sizeof(slot.format), "%s", format);
            slot.rank = rank;
            return;
        }
    }
}

void giveText(LabRendererConfig& config, const char* text)
{
    // giveText sets bit 1 and giveBitmap sets bit 2; both only add to the capabilities already
    // set.
    config.capabilities |= 1;
    config.answersText = true;
    std::snprintf(config.text, sizeof(config.text), "%s", text);
}

void giveBitmap(LabRendererConfig& config, int width, int height)
{
    config.capabilities |= 2;
    config.width = width;
    config.height = height;
}

void RenderEngineTest::SetUp()
{
    ASSERT_TRUE(lab.loaded());
    // The previous engine is kept for TearDown, which undoes each step: an empty registry, no
    // lookup hook, and the previous engine back in place.
    m_previousEngine = setFacetEngine(&m_engine);
    adoptRendererRegistry(RendererRegistry());
    setRendererLookupHook(nullptr);
}

void RenderEngineTest::TearDown()
{
    adoptRendererRegistry(RendererRegistry());
    setRendererLookupHook(nullptr);
    setFacetEngine(m_previousEngine);
}

