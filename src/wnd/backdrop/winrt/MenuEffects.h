#pragma once

#include "wnd/backdrop/winrt/CompositionInterfaces.h"

// Effect descriptions in the form Windows.UI.Composition reads them: each
// object names a Direct2D effect, its properties and its sources. The
// compositor walks them once when it builds an effect factory.

// What every effect object answers: IGraphicsEffect (the name),
// IGraphicsEffectSource (so that it can feed another effect) and the
// Direct2D interop, with no effect id, no named properties, no properties
// and no sources of its own.
class MenuEffectBase : public wincomp::IGraphicsEffect,
                       public wincomp::IGraphicsEffectSource,
                       public wincomp::IGraphicsEffectD2D1Interop
{
public:
    explicit MenuEffectBase(const wchar_t* name);
    MenuEffectBase(const MenuEffectBase&) = delete;
    MenuEffectBase& operator=(const MenuEffectBase&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IInspectable
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override;
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override;
    // IGraphicsEffect
    HRESULT STDMETHODCALLTYPE get_Name(HSTRING* name) override;
    HRESULT STDMETHODCALLTYPE put_Name(HSTRING name) override;
    // IGraphicsEffectD2D1Interop
    HRESULT STDMETHODCALLTYPE GetEffectId(GUID* id) override;
    HRESULT STDMETHODCALLTYPE GetNamedPropertyMapping(LPCWSTR name, UINT* index, int* mapping) override;
    HRESULT STDMETHODCALLTYPE GetPropertyCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetProperty(UINT index, IInspectable** value) override;
    HRESULT STDMETHODCALLTYPE GetSource(UINT index, wincomp::IGraphicsEffectSource** source) override;
    HRESULT STDMETHODCALLTYPE GetSourceCount(UINT* count) override;

protected:
    virtual ~MenuEffectBase();

private:
    LONG m_references = 1;
    HSTRING m_name = nullptr;
};

// The Direct2D Flood effect: one colour everywhere.
class MenuFloodEffect final : public MenuEffectBase
{
public:
    MenuFloodEffect(const wchar_t* name, float r, float g, float b, float a);
    HRESULT STDMETHODCALLTYPE GetEffectId(GUID* id) override;
    HRESULT STDMETHODCALLTYPE GetPropertyCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetProperty(UINT index, IInspectable** value) override;

private:
    float m_color[4];
};

// The Direct2D Blend effect: source 0 is the background, source 1 the
// foreground, blended in one of Direct2D's blend modes.
class MenuBlendEffect final : public MenuEffectBase
{
public:
    MenuBlendEffect(const wchar_t* name, UINT32 mode, wincomp::IGraphicsEffectSource* background,
                    wincomp::IGraphicsEffectSource* foreground);
    HRESULT STDMETHODCALLTYPE GetEffectId(GUID* id) override;
    HRESULT STDMETHODCALLTYPE GetPropertyCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetProperty(UINT index, IInspectable** value) override;
    HRESULT STDMETHODCALLTYPE GetSource(UINT index, wincomp::IGraphicsEffectSource** source) override;
    HRESULT STDMETHODCALLTYPE GetSourceCount(UINT* count) override;

private:
    ~MenuBlendEffect() override;

    UINT32 m_mode;
    wincomp::IGraphicsEffectSource* m_sources[2];
};

// One of the two acrylic recipes: the tint colour and its opacities.
struct BackdropRecipe
{
    BYTE r;
    BYTE g;
    BYTE b;
    float tintOpacity;
    float luminosityOpacity;
};

inline constexpr BackdropRecipe kDarkBackdropRecipe = {44, 44, 44, 1.0f, 0.0f};
inline constexpr BackdropRecipe kLightBackdropRecipe = {232, 232, 232, 1.0f, 0.5f};

// The recipe's effect graph over the source parameter "Backdrop": a
// luminosity blend of a flood, then a colour blend of another flood. The
// output effect with one reference for the caller, or null.
wincomp::IGraphicsEffect* buildBackdropEffect(const BackdropRecipe& recipe);
