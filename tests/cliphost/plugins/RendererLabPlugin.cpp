// The test plug-in "renderer_lab.koc" (see cliphost/render/RendererLabCodes.h):
// three renderer providers whose renderers and instances answer as the
// tests configure them, and may throw C++ exceptions out of their dispatch
// as a faulty plug-in would. It links nothing of the program: every call is
// a dispatch.

#include "cliphost/render/RendererLabCodes.h"
#include "fixtures/PluginServiceFactory.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// 'qb06' and 'qrlb' with the common suffix of four-character codes.
constexpr GUID kProviderType = {0x71623036, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};
constexpr GUID kLabType = {kRendererLabServiceType, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};

// Configuration for each renderer slot. Renderers and instances read it on every dispatch, so a
// LAB_SET_RENDERER takes effect even on objects already handed out.
LabRendererConfig g_renderers[kLabRenderers];
// Counters and recorded content for each renderer, returned by LAB_STATS and cleared by LAB_RESET.
LabRendererStats g_stats[kLabRenderers];
LabProviderConfig g_providers[kLabProviders];
// Raised by each LabInstance constructor and lowered by its destructor. LAB_RESET leaves it alone,
// so a test can check that every instance made was released.
int g_liveInstances = 0;

void throwIf(int throwOn, int code)
{
    // A throwOn of 0 disables throwing, so code 0 can never be made to throw.
    if (throwOn != 0 && throwOn == code)
        throw std::runtime_error("renderer lab");
}

// Fills the left half of the rectangle straight into the DC's 32-bit DIB
// section, alpha included, as a renderer drawing its own alpha does.
void fillLeftHalf(HDC dc, const RECT& rect, COLORREF colour, int alpha)
{
    DIBSECTION section = {};
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    // Returns quietly unless the DC has a 32-bit DIB section with mapped bits; any other DC is
    // left untouched.
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(section), &section) != sizeof(section) ||
        section.dsBm.bmBitsPixel != 32 || section.dsBm.bmBits == nullptr)
        return;
    // Flushes queued GDI drawing, so the direct writes below land after it rather than being
    // overwritten by it.
    GdiFlush();
    const int width = section.dsBm.bmWidth;
    const int height = section.dsBm.bmHeight;
    const bool topDown = section.dsBmih.biHeight < 0;
    // Packs the pixel as alpha, red, green, blue from high byte to low, swapping COLORREF's byte
    // order: RGB(255, 0, 0) with alpha 128 gives 0x80FF0000.
    const uint32_t pixel = (static_cast<uint32_t>(alpha & 0xFF) << 24) | (GetRValue(colour) << 16) |
                           (GetGValue(colour) << 8) | GetBValue(colour);
    // Exclusive right edge of the left half: for left 10 and right 31, right is 20, so columns 10
    // to 19 are filled.
    const int right = rect.left + (rect.right - rect.left) / 2;
    // The rectangle is taken as bitmap pixel coordinates, and rows and pixels outside the bitmap
    // are skipped one by one.
    for (int y = rect.top; y < rect.bottom; ++y) {
        if (y < 0 || y >= height)
            continue;
        // Bottom-up bitmaps store the last row first: with height 100, y 0 is row 99.
        const int row = topDown ? y : height - 1 - y;
        uint32_t* line = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(section.dsBm.bmBits) +
                                                     static_cast<size_t>(row) * section.dsBm.bmWidthBytes);
        for (int x = rect.left; x < right; ++x) {
            if (x >= 0 && x < width)
                line[x] = pixel;
        }
    }
}

// Answers an int unless it is configured unanswered.
int answerInt(void* result, int value)
{
    // kLabUnanswered leaves result untouched and reports the code as unhandled.
    if (value == kLabUnanswered)
        return 0;
    dispatchResult(result, value);
    return 1;
}

// A renderer instance made by code 70 of its renderer. It answers from that renderer's
// configuration and lives until code 90 deletes it.
class LabInstance : public Dispatchable
{
public:
    explicit LabInstance(int renderer) : m_renderer(renderer) { ++g_liveInstances; }
    virtual ~LabInstance() { --g_liveInstances; }

    int dispatch(int code, void* result, void** params, int count) override
    {
        // The configuration is looked up on every call rather than kept, so reconfiguring a
        // renderer changes how its live instances answer.
        const LabRendererConfig& config = g_renderers[m_renderer];
        // The configured throw fires before anything is answered or counted.
        throwIf(config.instanceThrowOn, code);
        switch (code) {
        case 10:
            return answerInt(result, config.capabilities);
        case 20:
            if (!config.answersText)
                return 0;
            // An empty configured text is answered as a null pointer, not an empty string.
            dispatchResult(result, config.text[0] != '\0' ? static_cast<const char*>(config.text) : nullptr);
            return 1;
        case 30:
            return answerInt(result, config.width);
        case 40:
            return answerInt(result, config.height);
        case 50:
            if (!dispatchHasParams(params, count, 2))
                return 0;
            // The draw is counted even when fillLeftHalf finds no DIB section to draw into.
            ++g_stats[m_renderer].draws;
            fillLeftHalf(dispatchParam<HDC>(params, 0), *dispatchParam<RECT*>(params, 1), config.colour,
                         config.alpha);
            return 1;
        case 60:
            return answerInt(result, config.bitmapKind);
        case 70:
            return answerInt(result, config.background);
        default:
            return 0;
        }
    }

private:
    int m_renderer;
};

template <class R>
R askContent(Dispatchable* content, int code, R fallback)
{
    // The value is preset to the fallback, so a handler that returns 1 without writing still
    // yields the fallback. A null content or a zero return gives it too.
    R value = fallback;
    if (content == nullptr || content->dispatch(code, &value, nullptr, 0) == 0)
        return fallback;
    return value;
}

void copyText(char* out, const char* text)
{
    // Copies at most kLabTextSize-1 characters and always terminates; a null text becomes an empty
    // one.
    std::strncpy(out, text != nullptr ? text : "", kLabTextSize - 1);
    out[kLabTextSize - 1] = '\0';
}

// What the content passed to code 70 answers.
void recordContent(LabRendererStats& stats, Dispatchable* content)
{
    // Unanswered ints are recorded as -2, and unanswered texts as empty.
    stats.form = askContent(content, 10, -2);
    const char* name = askContent<const char*>(content, 20, nullptr);
    copyText(stats.formatName, name);
    const unsigned char* data = askContent<const unsigned char*>(content, 30, nullptr);
    stats.size = askContent(content, 40, -2);
    const char* text = askContent<const char*>(content, 50, nullptr);
    stats.textIsNull = text == nullptr;
    copyText(stats.text, text);
    stats.width = askContent(content, 60, -2);
    stats.height = askContent(content, 70, -2);
    stats.pixelsPresent = askContent<const void*>(content, 80, nullptr) != nullptr;
    // dataIsText compares addresses: it holds when the content hands out the same buffer for its
    // data and its text.
    stats.dataIsText = text != nullptr && static_cast<const void*>(data) == static_cast<const void*>(text);
    // Looks at the byte right after the size bytes of data, which must be zero for the flag to be
    // set. A negative size or null data leaves the flag false.
    stats.zeroAfterData = data != nullptr && stats.size >= 0 && data[stats.size] == 0;
}

bool startsWith(const void* bytes, int length, const char* prefix)
{
    const size_t size = std::strlen(prefix);
    // A negative length never matches, and the length must cover the whole prefix before any bytes
    // are compared.
    return length >= 0 && static_cast<size_t>(length) >= size && std::memcmp(bytes, prefix, size) == 0;
}

// A renderer whose answers, ranks and probe come from g_renderers at m_index, and whose counters
// go to g_stats at the same index.
class LabRenderer : public Dispatchable
{
public:
    virtual ~LabRenderer() = default;
    void setIndex(int index) { m_index = index; }

    int dispatch(int code, void* result, void** params, int count) override
    {
        const LabRendererConfig& config = g_renderers[m_index];
        LabRendererStats& stats = g_stats[m_index];
        throwIf(config.throwOn, code);
        switch (code) {
        case 10:
            if (!config.answersGuid)
                return 0;
            // The GUID is copied raw into result, which must hold a whole GUID; with a null result
            // the code still counts as answered.
            if (result != nullptr)
                std::memcpy(result, &config.guid, sizeof(GUID));
            return 1;
        case 20:
            if (!config.answersDisplayName)
                return 0;
            dispatchResult(result, static_cast<const char*>(config.displayName));
            return 1;
        case 30:
            return answerInt(result, config.role);
        case 40:
            return answerInt(result, config.kinds);
        case 50: {
            if (!dispatchHasParams(params, count, 2))
                return 0;
            const char* format = dispatchParam<const char*>(params, 0);
            // The first rank with a non-empty format equal to the asked one decides. A null format
            // or no match leaves the code unanswered, as does a matching rank set to
            // kLabUnanswered.
            for (const LabRank& rank : config.ranks) {
                if (format != nullptr && rank.format[0] != '\0' && std::strcmp(rank.format, format) == 0)
                    return answerInt(result, rank.rank);
            }
            return 0;
        }
        case 60:
            // Three parameters are required, though only the bytes and their length are read. The
            // answer is config.probe when the bytes start with probePrefix, and 0 otherwise.
            if (!dispatchHasParams(params, count, 3) || config.probe == kLabUnanswered)
                return 0;
            dispatchResult(result, startsWith(dispatchParam<const void*>(params, 0), dispatchParam<int>(params, 1),
                                              config.probePrefix)
                                       ? config.probe
                                       : 0);
            return 1;
        case 70: {
            if (!dispatchHasParams(params, count, 1))
                return 0;
            // The content is recorded before any instance is made, so stats reflect it even with
            // makesInstances off. In that case null is answered, but the code still counts as
            // handled.
            recordContent(stats, dispatchParam<Dispatchable*>(params, 0));
            LabInstance* instance = config.makesInstances ? new LabInstance(m_index) : nullptr;
            if (instance != nullptr)
                ++stats.instancesMade;
            dispatchResult(result, static_cast<void*>(static_cast<Dispatchable*>(instance)));
            return 1;
        }
        case 80:
            ++stats.canRenderAsked;
            return answerInt(result, config.canRender);
        case 90:
            if (!dispatchHasParams(params, count, 1))
                return 0;
            ++stats.instancesReleased;
            // The parameter must be an instance made by code 70 here, and deleting it lowers
            // g_liveInstances. A null pointer is still counted as released, with nothing deleted.
            delete static_cast<LabInstance*>(dispatchParam<Dispatchable*>(params, 0));
            return 1;
        default:
            return 0;
        }
    }

private:
    // Set by startLab and by LAB_RESET, so each object in g_rendererObjects maps to the
    // configuration slot of the same index.
    int m_index = 0;
};

// The renderer objects that providers and LAB_RENDERER_OBJECT hand out; their addresses stay fixed
// across configuration changes.
LabRenderer g_rendererObjects[kLabRenderers];

class LabProvider : public Dispatchable
{
public:
    explicit LabProvider(int index) : m_index(index) {}
    virtual ~LabProvider() = default;

    int dispatch(int code, void* result, void** params, int count) override
    {
        const LabProviderConfig& config = g_providers[m_index];
        throwIf(config.throwOn, code);
        switch (code) {
        case 10:
            if (!config.answersId)
                return 0;
            // An empty id is answered as null.
            dispatchResult(result, config.id[0] != '\0' ? static_cast<const char*>(config.id) : nullptr);
            return 1;
        case 20:
            if (!config.answersName)
                return 0;
            dispatchResult(result, static_cast<const char*>(config.name));
            return 1;
        case 30:
            if (!config.answersCount)
                return 0;
            dispatchResult(result, config.count);
            return 1;
        case 40: {
            if (!dispatchHasParams(params, count, 1))
                return 0;
            const int index = dispatchParam<int>(params, 0);
            // The configured index throws before any lookup.
            if (index == config.throwAtIndex)
                throw std::runtime_error("renderer lab provider");
            // An index outside the provider's slots becomes -1 and then a null object. A slot
            // holding a number outside kLabRenderers answers null as well, and the code still
            // counts as handled.
            const int renderer = index >= 0 && index < kLabProviderSlots ? config.renderers[index] : -1;
            void* object = renderer >= 0 && renderer < kLabRenderers
                               ? static_cast<void*>(static_cast<Dispatchable*>(&g_rendererObjects[renderer]))
                               : nullptr;
            dispatchResult(result, object);
            return 1;
        }
        default:
            return 0;
        }
    }

private:
    int m_index;
};

// Every renderer object knows its configuration; with the label variable
// set, provider 0 offers the labeller.
bool startLab()
{
    // Runs once during static initialization through g_labStarted. Globals in this file initialize
    // in order of definition, so the configuration arrays and renderer objects above are ready
    // when it writes them.
    for (int i = 0; i < kLabRenderers; ++i)
        g_rendererObjects[i].setIndex(i);
    char label[kLabTextSize] = {};
    // An unset or empty variable leaves everything at defaults; otherwise its value becomes
    // renderer 0's text.
    if (GetEnvironmentVariableA(kLabLabelVariable, label, sizeof(label)) == 0)
        return true;
    // Renderer 0 becomes the labeller with kinds 1 and probe 1, and provider 0 offers it as its
    // only renderer. LAB_RESET wipes this setup like any other.
    LabRendererConfig& labeller = g_renderers[0];
    labeller.guid = kLabLabellerGuid;
    std::strcpy(labeller.displayName, "Lab labeller");
    labeller.kinds = 1;
    labeller.probe = 1;
    std::strcpy(labeller.text, label);
    LabProviderConfig& provider = g_providers[0];
    std::strcpy(provider.id, "lab.0");
    std::strcpy(provider.name, "Lab 0");
    provider.count = 1;
    provider.renderers[0] = 0;
    return true;
}

// Holds startLab's result only so the call happens while this file's globals are initialized.
const bool g_labStarted = startLab();

LabProvider g_provider0(0);
LabProvider g_provider1(1);
LabProvider g_provider2(2);

// The control service the tests use to configure renderers and providers, read their stats and
// reach renderer objects directly.
class LabControl : public Dispatchable
{
public:
    virtual ~LabControl() = default;

    int dispatch(int code, void* result, void** params, int count) override
    {
        switch (code) {
        case LAB_RESET:
            // Restores default configurations and stats and rebinds each renderer object to its
            // own index; live instances and their count are kept.
            for (int i = 0; i < kLabRenderers; ++i) {
                g_renderers[i] = LabRendererConfig();
                g_stats[i] = LabRendererStats();
                g_rendererObjects[i].setIndex(i);
            }
            for (LabProviderConfig& provider : g_providers)
                provider = LabProviderConfig();
            return 1;
        case LAB_SET_PROVIDER: {
            if (!dispatchHasParams(params, count, 2))
                return 0;
            const int index = dispatchParam<int>(params, 0);
            if (index < 0 || index >= kLabProviders)
                return 0;
            // Configurations are copied, so the caller's structs need not outlive the call.
            g_providers[index] = *dispatchParam<const LabProviderConfig*>(params, 1);
            return 1;
        }
        case LAB_SET_RENDERER: {
            if (!dispatchHasParams(params, count, 2))
                return 0;
            const int index = dispatchParam<int>(params, 0);
            if (index < 0 || index >= kLabRenderers)
                return 0;
            g_renderers[index] = *dispatchParam<const LabRendererConfig*>(params, 1);
            return 1;
        }
        case LAB_STATS: {
            if (!dispatchHasParams(params, count, 2))
                return 0;
            const int index = dispatchParam<int>(params, 0);
            if (index < 0 || index >= kLabRenderers)
                return 0;
            *dispatchParam<LabRendererStats*>(params, 1) = g_stats[index];
            return 1;
        }
        case LAB_RENDERER_OBJECT: {
            if (!dispatchHasParams(params, count, 1))
                return 0;
            const int index = dispatchParam<int>(params, 0);
            // An index out of range answers null but still reports the code as handled.
            dispatchResult(result, index >= 0 && index < kLabRenderers
                                       ? static_cast<void*>(static_cast<Dispatchable*>(&g_rendererObjects[index]))
                                       : nullptr);
            return 1;
        }
        case LAB_LIVE_INSTANCES:
            dispatchResult(result, g_liveInstances);
            return 1;
        default:
            return 0;
        }
    }
};

LabControl g_control;
// All three providers share kProviderType, so the host sees three providers of it, with the
// control service registered first.
PluginServiceFactory g_controlFactory(kLabType, "Renderer Lab", &g_control);
PluginServiceFactory g_providerFactory0(kProviderType, "Renderer Lab Provider 0", &g_provider0);
PluginServiceFactory g_providerFactory1(kProviderType, "Renderer Lab Provider 1", &g_provider1);
PluginServiceFactory g_providerFactory2(kProviderType, "Renderer Lab Provider 2", &g_provider2);

TestPluginComponent g_component(GUID{kRendererLabServiceType, 0x6C61, 0x6272, {0}},
                                {&g_controlFactory, &g_providerFactory0, &g_providerFactory1, &g_providerFactory2});

}

QUIBO_TEST_PLUGIN_EXPORTS(g_component)
