#pragma once

#include "api/service/Dispatchable.h"
#include "api/service/ServiceType.h"

// The interfaces of renderer plug-ins as the host calls them. Renderer
// providers are services of type 'qb06'; each hands out renderer objects,
// and a renderer makes one instance per piece of content it is given. All of
// them live in the plug-in: the host reaches them only by dispatch, and a
// code counts as answered when dispatch returns nonzero.

class svc_QuiboClipboardFormatRendererProvider : public Dispatchable
{
public:
    static constexpr FourCC kServiceType = makeFourCC("qb06");

    enum : int
    {
        GET_ID = 10,              // char*: the provider's identifier
        GET_NAME = 20,            // char*: its display name
        GET_RENDERER_COUNT = 30,  // int: 0 to kMaxRenderers are read
        GET_RENDERER = 40,        // (int index) -> FormatRenderer*
    };

    // A provider that reports more renderers offers none.
    static constexpr int kMaxRenderers = 64;

protected:
    ~svc_QuiboClipboardFormatRendererProvider() override = default;
};

// A renderer: one way of showing some clipboard formats.
struct FormatRenderer : public Dispatchable
{
    enum : int
    {
        GET_GUID = 10,          // 16 bytes written into the result slot
        GET_DISPLAY_NAME = 20,  // char*
        GET_ROLE = 30,          // int, 0 to 3
        GET_KINDS = 40,         // int mask of view kinds
        RANK_FORMAT = 50,       // (char* format name, int kind) -> int rank, negative: cannot show it
        PROBE_DATA = 60,        // (void* bytes, int length, int kind) -> nonzero: can show these bytes
        CREATE_INSTANCE = 70,   // (QuiboContentAccess*) -> RendererInstance* or null
        CAN_RENDER = 80,        // (QuiboContentAccess*) -> nonzero: can render that content
        RELEASE_INSTANCE = 90,  // (RendererInstance*): no result
    };

protected:
    ~FormatRenderer() override = default;
};

// What a renderer made of one piece of content.
struct RendererInstance : public Dispatchable
{
    enum : int
    {
        GET_CAPABILITIES = 10,  // int: kRendererHasText, kRendererCanDraw, kRendererAlphaQuery (1 unanswered)
        GET_TEXT = 20,          // char*
        GET_WIDTH = 30,         // int pixels
        GET_HEIGHT = 40,        // int pixels
        DRAW = 50,              // (HDC, RECT*): draws into the rectangle
        GET_BITMAP_KIND = 60,   // int: rasterised only when 1 (or unanswered)
        GET_BACKGROUND = 70,    // int, asked with kRendererAlphaQuery only: 0 keeps the drawn alpha
    };

protected:
    ~RendererInstance() override = default;
};

// The views a renderer can serve (its kinds mask, and the kind a request
// names).
enum RendererViewKind : int
{
    // How an entry shows in the history menu: its label text or thumbnail,
    // and a generic entry's own content.
    EntryViewKind = 1,
    // The preview window, the facet views of the Search & Manage window and
    // facet-menu contexts.
    PreviewViewKind = 2,
};
inline constexpr int kAllViewKinds = EntryViewKind | PreviewViewKind;

// The plug-in object behind a pointer a provider or renderer returned.
inline FormatRenderer* asFormatRenderer(void* object)
{
    return static_cast<FormatRenderer*>(static_cast<Dispatchable*>(object));
}
inline RendererInstance* asRendererInstance(void* object)
{
    return static_cast<RendererInstance*>(static_cast<Dispatchable*>(object));
}
