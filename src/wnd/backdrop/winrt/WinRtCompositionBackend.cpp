/*
 * Builds, per window, a Windows.UI.Composition visual tree with three layers: the desktop behind
 * the window, an acrylic effect over it and the window's own pixels. Callers can resize and paint
 * that top layer. WinRtCompositionBackend sets things up once and in order: a dispatcher queue on
 * the calling thread, a Direct3D 11 device, the compositor with a graphics device over it, and one
 * effect factory per recipe. createBackdrop refuses to run until that setup has succeeded. Each
 * WinRtBackdrop holds the window target, three sprites and a drawing surface, and copies caller
 * pixels into the surface through the backend's device context.
 */
#include "wnd/backdrop/CompositionBackdrop.h"

#include "base/ScopedHandles.h"
#include "wnd/backdrop/winrt/CompositionInterfaces.h"
#include "wnd/backdrop/winrt/MenuEffects.h"
#include "wnd/backdrop/winrt/WinRtRuntime.h"

#include <d3d11.h>
#include <dxgi.h>

#include <new>

namespace {

// CoreMessaging's CreateDispatcherQueueController and its options, declared
// here as the platform documents them (MinGW's header would tie us to its
// import library; the function is looked up by name).
struct DispatcherQueueOptions
{
    DWORD size;
    int threadType;
    int apartmentType;
};
constexpr int kDispatcherQueueThreadCurrent = 2;
constexpr int kDispatcherQueueComSta = 2;
using CreateDispatcherQueueControllerFn = HRESULT(WINAPI*)(DispatcherQueueOptions, IInspectable**);

using D3D11CreateDeviceFn = HRESULT(WINAPI*)(IDXGIAdapter*, D3D_DRIVER_TYPE, HMODULE, UINT, const D3D_FEATURE_LEVEL*,
                                             UINT, UINT, ID3D11Device**, D3D_FEATURE_LEVEL*, ID3D11DeviceContext**);
constexpr UINT kD3D11SdkVersion = 7;

// A null module, from a failed LoadLibraryW, yields null without calling GetProcAddress, so
// callers need only test the returned pointer.
template <typename Fn>
Fn functionOf(HMODULE module, const char* name)
{
    return module != nullptr ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

template <typename T>
bool queryAs(IUnknown* object, const GUID& iid, ScopedComPtr<T>& out)
{
    return object != nullptr && SUCCEEDED(object->QueryInterface(iid, out.receiveVoid()));
}

// A sprite filling its parent, painted with a brush.
bool addFilledSprite(wincomp::ICompositor* compositor, wincomp::IVisualCollection* children, IInspectable* brush,
                     ScopedComPtr<IInspectable>& sprite)
{
    ScopedComPtr<wincomp::ISpriteVisual> spriteVisual;
    ScopedComPtr<wincomp::IVisual2> sized;
    ScopedComPtr<IInspectable> compositionBrush;
    ScopedComPtr<IInspectable> visual;
    // A RelativeSizeAdjustment of 1 by 1 makes the sprite track its parent's size, so the layers
    // need no work on resize. The chain stops at the first failing step.
    if (FAILED(compositor->CreateSpriteVisual(sprite.receive())) ||
        !queryAs(sprite.get(), wincomp::IID_ISpriteVisual, spriteVisual) ||
        !queryAs(brush, wincomp::IID_ICompositionBrush, compositionBrush) ||
        FAILED(spriteVisual->put_Brush(compositionBrush.get())) ||
        !queryAs(sprite.get(), wincomp::IID_IVisual2, sized) ||
        FAILED(sized->put_RelativeSizeAdjustment(wincomp::Vector2{1.0f, 1.0f})) ||
        !queryAs(sprite.get(), wincomp::IID_IVisual, visual))
        return false;
    // Each one goes on top of those before it.
    return SUCCEEDED(children->InsertAtTop(visual.get()));
}

// The five composition objects of one window.
class WinRtBackdrop : public CompositionBackdrop
{
public:
    WinRtBackdrop(ID3D11DeviceContext* context) : m_context(context) {}
    ~WinRtBackdrop() override
    {
        // The root is detached from the window target before the sprite and surface members are
        // released, so the window stops showing this tree first.
        ScopedComPtr<wincomp::ICompositionTarget> target;
        if (queryAs(m_target.get(), wincomp::IID_ICompositionTarget, target))
            target->put_Root(nullptr);
    }

    void resize(int width, int height) override
    {
        ScopedComPtr<wincomp::ICompositionDrawingSurfaceInterop> interop;
        // Only the drawing surface is resized, because the sprites follow the root's relative
        // size. If the surface or its interop is missing, nothing happens.
        if (queryAs(m_surface.get(), wincomp::IID_ICompositionDrawingSurfaceInterop, interop))
            interop->Resize(SIZE{width, height});
    }

    bool paint(const void* pixels, int pitch, const RECT& rect) override
    {
        ScopedComPtr<wincomp::ICompositionDrawingSurfaceInterop> interop;
        if (!queryAs(m_surface.get(), wincomp::IID_ICompositionDrawingSurfaceInterop, interop))
            return false;
        ScopedComPtr<IDXGISurface> dxgiSurface;
        POINT offset = {};
        // BeginDraw hands back a DXGI surface plus offset, the position of the update rectangle
        // inside the surface's backing texture, which need not equal rect.left and rect.top.
        if (FAILED(interop->BeginDraw(&rect, __uuidof(IDXGISurface), dxgiSurface.receiveVoid(), &offset)))
            return false;
        ScopedComPtr<ID3D11Texture2D> texture;
        const bool copied = queryAs(dxgiSurface.get(), __uuidof(ID3D11Texture2D), texture);
        if (copied) {
            // Example: rect 10,20 to 110,70 with offset 5,5 gives a box from 5,5 to 105,55, a 100
            // by 50 region of the texture.
            const D3D11_BOX box = {static_cast<UINT>(offset.x), static_cast<UINT>(offset.y), 0,
                                   static_cast<UINT>(offset.x + rect.right - rect.left),
                                   static_cast<UINT>(offset.y + rect.bottom - rect.top), 1};
            // pixels is read as a whole-window image of 4-byte pixels with pitch bytes per row, so
            // the copy starts at the rectangle's corner. With rect.top 20, rect.left 10 and pitch
            // 4000, that is byte 80040. Pixels should be premultiplied BGRA to match the surface
            // format.
            const BYTE* source = static_cast<const BYTE*>(pixels) + rect.top * pitch + rect.left * 4;
            m_context->UpdateSubresource(texture.get(), 0, &box, source, static_cast<UINT>(pitch), 0);
        }
        // EndDraw runs even when the texture query failed, so every successful BeginDraw is
        // closed. The result is true only if both the copy and EndDraw succeeded.
        return SUCCEEDED(interop->EndDraw()) && copied;
    }

    ScopedComPtr<IInspectable> m_target;
    ScopedComPtr<IInspectable> m_hostSprite;
    ScopedComPtr<IInspectable> m_acrylicSprite;
    ScopedComPtr<IInspectable> m_contentSprite;
    ScopedComPtr<IInspectable> m_surface;

private:
    ID3D11DeviceContext* m_context;
};

// Windows.UI.Composition over a Direct3D 11 device, on the UI thread's
// dispatcher queue. Every object is made once per run.
class WinRtCompositionBackend : public CompositionBackend
{
public:
    // The steps run once per run: a thread has one dispatcher queue, and a
    // step that failed fails again.
    bool start() override
    {
        // m_started is set before the steps run, so a failed start is never retried; later calls
        // only return the stored result.
        if (!m_started) {
            m_started = true;
            // Order matters: the compositor needs this thread's dispatcher queue, the graphics
            // device needs the Direct3D device, and the factories need the compositor.
            m_ready = createDispatcherQueue() && createDevice() && createCompositor() && createEffectFactories();
            if (!m_ready)
                m_graphicsDevice.reset();
        }
        return m_ready;
    }

    CompositionBackdrop* createBackdrop(HWND window, int width, int height, bool dark) override
    {
        if (!m_ready)
            return nullptr;
        auto* backdrop = new (std::nothrow) WinRtBackdrop(m_context.get());
        if (backdrop == nullptr)
            return nullptr;
        // On a failed build the partly filled backdrop is deleted, and its holders release
        // whatever had been created.
        if (!buildBackdrop(*backdrop, window, width, height, dark)) {
            delete backdrop;
            return nullptr;
        }
        return backdrop;
    }

private:
    bool createDispatcherQueue()
    {
        m_coreMessaging.reset(LoadLibraryW(L"CoreMessaging.dll"));
        const auto create =
            functionOf<CreateDispatcherQueueControllerFn>(m_coreMessaging.get(), "CreateDispatcherQueueController");
        if (create == nullptr)
            return false;
        // The queue is bound to the calling thread with a single-threaded COM apartment, so
        // composition runs on the thread that called start.
        const DispatcherQueueOptions options = {sizeof(DispatcherQueueOptions), kDispatcherQueueThreadCurrent,
                                                kDispatcherQueueComSta};
        return SUCCEEDED(create(options, m_dispatcherQueue.receive()));
    }

    bool createDevice()
    {
        m_d3d11.reset(LoadLibraryW(L"d3d11.dll"));
        const auto create = functionOf<D3D11CreateDeviceFn>(m_d3d11.get(), "D3D11CreateDevice");
        if (create == nullptr)
            return false;
        // A machine without a usable adapter still renders through WARP.
        for (const D3D_DRIVER_TYPE type : {D3D_DRIVER_TYPE_HARDWARE, D3D_DRIVER_TYPE_WARP}) {
            // The hardware driver is tried first and WARP second. BGRA support is requested
            // because the composition graphics device draws through Direct2D, which needs it. A
            // null feature-level list takes the runtime's default levels.
            if (SUCCEEDED(create(nullptr, type, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0,
                                 kD3D11SdkVersion, m_device.receive(), nullptr, m_context.receive())))
                return true;
        }
        return false;
    }

    bool createCompositor()
    {
        ScopedComPtr<IInspectable> compositor;
        ScopedComPtr<wincomp::ICompositorInterop> interop;
        // Every compositor interface the backdrops use is queried here, so after a successful
        // start buildBackdrop calls m_compositor2, m_compositor3 and m_desktopInterop without
        // checks.
        return SUCCEEDED(activateInstance(L"Windows.UI.Composition.Compositor", compositor.receive())) &&
               queryAs(compositor.get(), wincomp::IID_ICompositor, m_compositor) &&
               queryAs(compositor.get(), wincomp::IID_ICompositor2, m_compositor2) &&
               queryAs(compositor.get(), wincomp::IID_ICompositor3, m_compositor3) &&
               queryAs(compositor.get(), wincomp::IID_ICompositorDesktopInterop, m_desktopInterop) &&
               queryAs(compositor.get(), wincomp::IID_ICompositorInterop, interop) &&
               SUCCEEDED(interop->CreateGraphicsDevice(m_device.get(), m_graphicsDevice.receive()));
    }

    bool createEffectFactory(const BackdropRecipe& recipe, ScopedComPtr<wincomp::ICompositionEffectFactory>& factory)
    {
        ScopedComPtr<wincomp::IGraphicsEffect> effect(buildBackdropEffect(recipe));
        ScopedComPtr<IInspectable> made;
        return effect && SUCCEEDED(m_compositor->CreateEffectFactory(effect.get(), made.receive())) &&
               queryAs(made.get(), wincomp::IID_ICompositionEffectFactory, factory);
    }

    bool createEffectFactories()
    {
        // Both recipes are compiled at start, so choosing dark or light per window needs no new
        // factory.
        return createEffectFactory(kDarkBackdropRecipe, m_darkFactory) &&
               createEffectFactory(kLightBackdropRecipe, m_lightFactory);
    }

    bool buildBackdrop(WinRtBackdrop& backdrop, HWND window, int width, int height, bool dark)
    {
        ScopedComPtr<wincomp::ICompositionGraphicsDevice> device;
        // The target and surface are stored in the backdrop as they are made, so a failure partway
        // leaves them for the backdrop's destructor. The surface is premultiplied BGRA at the
        // window's initial size.
        if (FAILED(m_desktopInterop->CreateDesktopWindowTarget(window, FALSE, backdrop.m_target.receive())) ||
            !queryAs(m_graphicsDevice.get(), wincomp::IID_ICompositionGraphicsDevice, device) ||
            FAILED(device->CreateDrawingSurface(wincomp::SizeF{static_cast<float>(width), static_cast<float>(height)},
                                                wincomp::kPixelFormatB8G8R8A8UIntNormalized,
                                                wincomp::kAlphaModePremultiplied, backdrop.m_surface.receive())))
            return false;

        ScopedComPtr<IInspectable> root;
        ScopedComPtr<wincomp::IVisual2> rootSized;
        ScopedComPtr<wincomp::IContainerVisual> container;
        ScopedComPtr<IInspectable> childrenObject;
        ScopedComPtr<wincomp::IVisualCollection> children;
        // The root container is also sized relative to its parent, the window target, so the whole
        // tree follows the window.
        if (FAILED(m_compositor->CreateContainerVisual(root.receive())) ||
            !queryAs(root.get(), wincomp::IID_IVisual2, rootSized) ||
            FAILED(rootSized->put_RelativeSizeAdjustment(wincomp::Vector2{1.0f, 1.0f})) ||
            !queryAs(root.get(), wincomp::IID_IContainerVisual, container) ||
            FAILED(container->get_Children(childrenObject.receive())) ||
            !queryAs(childrenObject.get(), wincomp::IID_IVisualCollection, children))
            return false;

        // Bottom to top: what lies behind the window, the acrylic over it,
        // and the window's own pixels.
        ScopedComPtr<IInspectable> hostBrush;
        // The host backdrop brush shows what lies behind the window. It must be added first, since
        // each sprite is inserted on top of the earlier ones.
        if (FAILED(m_compositor3->CreateHostBackdropBrush(hostBrush.receive())) ||
            !addFilledSprite(m_compositor.get(), children.get(), hostBrush.get(), backdrop.m_hostSprite))
            return false;
        ScopedComPtr<IInspectable> acrylic;
        if (!createAcrylicBrush(dark, acrylic) ||
            !addFilledSprite(m_compositor.get(), children.get(), acrylic.get(), backdrop.m_acrylicSprite))
            return false;
        ScopedComPtr<IInspectable> surface;
        ScopedComPtr<IInspectable> surfaceBrush;
        ScopedComPtr<wincomp::ICompositionSurfaceBrush> stretch;
        // With stretch none, the surface is drawn at its own pixel size inside the full-size
        // sprite, so window pixels are never scaled; resize changes the surface instead.
        if (!queryAs(backdrop.m_surface.get(), wincomp::IID_ICompositionSurface, surface) ||
            FAILED(m_compositor->CreateSurfaceBrushWithSurface(surface.get(), surfaceBrush.receive())) ||
            !queryAs(surfaceBrush.get(), wincomp::IID_ICompositionSurfaceBrush, stretch) ||
            FAILED(stretch->put_Stretch(wincomp::kStretchNone)) ||
            !addFilledSprite(m_compositor.get(), children.get(), surfaceBrush.get(), backdrop.m_contentSprite))
            return false;

        ScopedComPtr<wincomp::ICompositionTarget> target;
        ScopedComPtr<IInspectable> rootVisual;
        // The root is attached last, so the window shows nothing until every layer exists.
        return queryAs(backdrop.m_target.get(), wincomp::IID_ICompositionTarget, target) &&
               queryAs(root.get(), wincomp::IID_IVisual, rootVisual) && SUCCEEDED(target->put_Root(rootVisual.get()));
    }

    // The recipe's effect over the backdrop brush of the compositor.
    bool createAcrylicBrush(bool dark, ScopedComPtr<IInspectable>& brush)
    {
        wincomp::ICompositionEffectFactory* factory = dark ? m_darkFactory.get() : m_lightFactory.get();
        ScopedComPtr<IInspectable> effectBrushObject;
        ScopedComPtr<wincomp::ICompositionEffectBrush> effectBrush;
        ScopedComPtr<IInspectable> backdropBrush;
        ScopedComPtr<IInspectable> backdropAsBrush;
        // This must equal the source parameter name given in buildBackdropEffect, which is where
        // the effect reads its input.
        const ScopedHString sourceName(L"Backdrop");
        if (!sourceName || FAILED(factory->CreateBrush(effectBrushObject.receive())) ||
            !queryAs(effectBrushObject.get(), wincomp::IID_ICompositionEffectBrush, effectBrush) ||
            FAILED(m_compositor2->CreateBackdropBrush(backdropBrush.receive())) ||
            !queryAs(backdropBrush.get(), wincomp::IID_ICompositionBrush, backdropAsBrush) ||
            FAILED(effectBrush->SetSourceParameter(sourceName.get(), backdropAsBrush.get())))
            return false;
        // brush is written only on success, so a failure leaves the caller's holder untouched.
        brush = std::move(effectBrushObject);
        return true;
    }

    bool m_started = false;
    bool m_ready = false;
    ScopedLibrary m_coreMessaging;
    ScopedLibrary m_d3d11;
    ScopedComPtr<IInspectable> m_dispatcherQueue;
    ScopedComPtr<ID3D11Device> m_device;
    ScopedComPtr<ID3D11DeviceContext> m_context;
    ScopedComPtr<wincomp::ICompositor> m_compositor;
    ScopedComPtr<wincomp::ICompositor2> m_compositor2;
    ScopedComPtr<wincomp::ICompositor3> m_compositor3;
    ScopedComPtr<wincomp::ICompositorDesktopInterop> m_desktopInterop;
    ScopedComPtr<IInspectable> m_graphicsDevice;
    ScopedComPtr<wincomp::ICompositionEffectFactory> m_darkFactory;
    ScopedComPtr<wincomp::ICompositionEffectFactory> m_lightFactory;
};

}

// The function-local static is initialised once, thread-safely since C++11, so every caller shares
// one backend and one setup.
CompositionBackend& systemCompositionBackend()
{
    // Never destroyed: its objects live for the run, and releasing them at
    // exit would run after the UI thread's apartment is gone.
    static auto* backend = new WinRtCompositionBackend;
    return *backend;
}
