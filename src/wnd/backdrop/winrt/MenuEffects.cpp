/*
 * Describes two Direct2D effects, a flood and a blend, as COM objects that Windows.UI.Composition
 * reads when it builds an effect factory. MenuEffectBase supplies reference counting, the
 * IInspectable answers and default empty answers to the interop queries. The flood and blend
 * classes override only the effect id, their single property and, for the blend, its two sources.
 * Properties are boxed on demand through the PropertyValue activation factory. buildBackdropEffect
 * chains four such objects over a named source parameter and returns the last blend with one
 * reference owned by the caller.
 */
#include "wnd/backdrop/winrt/MenuEffects.h"

#include "base/ScopedHandles.h"
#include "wnd/backdrop/winrt/WinRtRuntime.h"

#include <new>

namespace {

// Direct2D's blend modes the recipes use.
constexpr UINT32 kBlendColor = 22;
constexpr UINT32 kBlendLuminosity = 23;

constexpr wchar_t kRuntimeClassName[] = L"Windows.Graphics.Effects.IGraphicsEffect";

HRESULT propertyStatics(wincomp::IPropertyValueStatics** statics)
{
    return activationFactory(L"Windows.Foundation.PropertyValue", wincomp::IID_IPropertyValueStatics,
                             reinterpret_cast<void**>(statics));
}

HRESULT answer(GUID* out, const GUID& value)
{
    if (out == nullptr)
        return E_POINTER;
    *out = value;
    return S_OK;
}

HRESULT answer(UINT* out, UINT value)
{
    if (out == nullptr)
        return E_POINTER;
    *out = value;
    return S_OK;
}

// The one property of our effects (index 0), boxed by box and handed out
// as IPropertyValue.
template <typename Box>
HRESULT propertyZero(UINT index, IInspectable** value, Box box)
{
    // The out pointer is cleared before any other check, so every failure below, including a bad
    // index, leaves the caller holding null.
    if (value == nullptr)
        return E_POINTER;
    *value = nullptr;
    if (index != 0)
        return E_INVALIDARG;
    ScopedComPtr<wincomp::IPropertyValueStatics> statics;
    HRESULT hr = propertyStatics(statics.receive());
    if (FAILED(hr))
        return hr;
    ScopedComPtr<IInspectable> boxed;
    hr = box(statics.get(), boxed.receive());
    // A box callback that reports success but yields no object becomes E_FAIL, so a success code
    // from here always comes with a value.
    if (FAILED(hr) || !boxed)
        return FAILED(hr) ? hr : E_FAIL;
    return boxed->QueryInterface(wincomp::IID_IPropertyValue, reinterpret_cast<void**>(value));
}

}

MenuEffectBase::MenuEffectBase(const wchar_t* name)
{
    createHString(name, &m_name);
}

MenuEffectBase::~MenuEffectBase()
{
    deleteHString(m_name);
}

HRESULT MenuEffectBase::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // IUnknown, IInspectable and IGraphicsEffect all map to the same IGraphicsEffect base, so each
    // of those queries returns one pointer, as COM identity requires for IUnknown.
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IInspectable)) ||
        IsEqualIID(iid, wincomp::IID_IGraphicsEffect))
        *object = static_cast<wincomp::IGraphicsEffect*>(this);
    else if (IsEqualIID(iid, wincomp::IID_IGraphicsEffectSource))
        *object = static_cast<wincomp::IGraphicsEffectSource*>(this);
    else if (IsEqualIID(iid, wincomp::IID_IGraphicsEffectD2D1Interop))
        *object = static_cast<wincomp::IGraphicsEffectD2D1Interop*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG MenuEffectBase::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG MenuEffectBase::Release()
{
    const LONG left = InterlockedDecrement(&m_references);
    // The count starts at 1, so the creator holds the first reference. The last Release deletes
    // through the virtual destructor, which lets MenuBlendEffect release its sources.
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT MenuEffectBase::GetIids(ULONG* count, IID** iids)
{
    if (count == nullptr || iids == nullptr)
        return E_POINTER;
    *iids = static_cast<IID*>(CoTaskMemAlloc(2 * sizeof(IID)));
    if (*iids == nullptr) {
        *count = 0;
        return E_OUTOFMEMORY;
    }
    (*iids)[0] = wincomp::IID_IGraphicsEffect;
    (*iids)[1] = wincomp::IID_IGraphicsEffectSource;
    *count = 2;
    return S_OK;
}

HRESULT MenuEffectBase::GetRuntimeClassName(HSTRING* name)
{
    if (name == nullptr)
        return E_POINTER;
    return createHString(kRuntimeClassName, name);
}

HRESULT MenuEffectBase::GetTrustLevel(TrustLevel* level)
{
    if (level == nullptr)
        return E_POINTER;
    *level = BaseTrust;
    return S_OK;
}

HRESULT MenuEffectBase::get_Name(HSTRING* name)
{
    if (name == nullptr)
        return E_POINTER;
    return duplicateHString(m_name, name);
}

HRESULT MenuEffectBase::put_Name(HSTRING)
{
    // The names are fixed by the recipe.
    return E_NOTIMPL;
}

HRESULT MenuEffectBase::GetEffectId(GUID*)
{
    return E_NOTIMPL;
}

HRESULT MenuEffectBase::GetNamedPropertyMapping(LPCWSTR, UINT*, int*)
{
    return E_INVALIDARG;
}

HRESULT MenuEffectBase::GetPropertyCount(UINT* count)
{
    return answer(count, 0);
}

HRESULT MenuEffectBase::GetProperty(UINT, IInspectable** value)
{
    if (value != nullptr)
        *value = nullptr;
    return E_INVALIDARG;
}

HRESULT MenuEffectBase::GetSource(UINT, IGraphicsEffectSource** source)
{
    if (source != nullptr)
        *source = nullptr;
    return E_INVALIDARG;
}

HRESULT MenuEffectBase::GetSourceCount(UINT* count)
{
    return answer(count, 0);
}

MenuFloodEffect::MenuFloodEffect(const wchar_t* name, float r, float g, float b, float a)
    : MenuEffectBase(name), m_color{r, g, b, a}
{
}

HRESULT MenuFloodEffect::GetEffectId(GUID* id)
{
    return answer(id, wincomp::CLSID_MenuD2D1Flood);
}

HRESULT MenuFloodEffect::GetPropertyCount(UINT* count)
{
    return answer(count, 1);
}

// The colour, as four floats (a Direct2D vector).
HRESULT MenuFloodEffect::GetProperty(UINT index, IInspectable** value)
{
    // Index 0 is the only property, boxed as a four-element float array in the r, g, b, a order
    // given to the constructor.
    return propertyZero(index, value, [this](wincomp::IPropertyValueStatics* statics, IInspectable** boxed) {
        float color[4] = {m_color[0], m_color[1], m_color[2], m_color[3]};
        return statics->CreateSingleArray(4, color, boxed);
    });
}

MenuBlendEffect::MenuBlendEffect(const wchar_t* name, UINT32 mode, IGraphicsEffectSource* background,
                                 IGraphicsEffectSource* foreground)
    : MenuEffectBase(name), m_mode(mode), m_sources{background, foreground}
{
    // Each non-null source gains a reference here and loses it in the destructor, so inner effects
    // live as long as any blend that uses them.
    for (IGraphicsEffectSource* source : m_sources) {
        if (source != nullptr)
            source->AddRef();
    }
}

MenuBlendEffect::~MenuBlendEffect()
{
    for (IGraphicsEffectSource* source : m_sources) {
        if (source != nullptr)
            source->Release();
    }
}

HRESULT MenuBlendEffect::GetEffectId(GUID* id)
{
    return answer(id, wincomp::CLSID_MenuD2D1Blend);
}

HRESULT MenuBlendEffect::GetPropertyCount(UINT* count)
{
    return answer(count, 1);
}

// The blend mode, as a 32-bit unsigned value.
HRESULT MenuBlendEffect::GetProperty(UINT index, IInspectable** value)
{
    return propertyZero(index, value, [this](wincomp::IPropertyValueStatics* statics, IInspectable** boxed) {
        return statics->CreateUInt32(m_mode, boxed);
    });
}

HRESULT MenuBlendEffect::GetSource(UINT index, IGraphicsEffectSource** source)
{
    if (source == nullptr)
        return E_POINTER;
    *source = nullptr;
    // Index 0 is the background and 1 the foreground. An index past 1, or a source passed as null
    // at construction, is rejected with the out pointer already null.
    if (index > 1 || m_sources[index] == nullptr)
        return E_INVALIDARG;
    *source = m_sources[index];
    (*source)->AddRef();
    return S_OK;
}

HRESULT MenuBlendEffect::GetSourceCount(UINT* count)
{
    return answer(count, 2);
}

wincomp::IGraphicsEffect* buildBackdropEffect(const BackdropRecipe& recipe)
{
    // "Backdrop" is filled in per brush with the window's backdrop brush.
    ScopedComPtr<wincomp::ICompositionEffectSourceParameterFactory> parameters;
    // The source parameter is the named input the compositor later binds to a real brush. Its name
    // must equal the one createAcrylicBrush passes to SetSourceParameter.
    if (FAILED(activationFactory(L"Windows.UI.Composition.CompositionEffectSourceParameter",
                                 wincomp::IID_ICompositionEffectSourceParameterFactory, parameters.receiveVoid())))
        return nullptr;
    const ScopedHString backdropName(L"Backdrop");
    ScopedComPtr<IInspectable> parameter;
    if (!backdropName || FAILED(parameters->Create(backdropName.get(), parameter.receive())))
        return nullptr;
    ScopedComPtr<wincomp::IGraphicsEffectSource> backdrop;
    if (FAILED(parameter->QueryInterface(wincomp::IID_IGraphicsEffectSource, backdrop.receiveVoid())))
        return nullptr;

    // Recipe channels are bytes, and Direct2D colours are floats from 0 to 1. For the dark recipe,
    // 44 / 255 gives about 0.173 per channel.
    const float r = recipe.r / 255.0f;
    const float g = recipe.g / 255.0f;
    const float b = recipe.b / 255.0f;
    ScopedComPtr<MenuFloodEffect> luminosityColor(
        new (std::nothrow) MenuFloodEffect(L"LuminosityColor", r, g, b, recipe.luminosityOpacity));
    if (!luminosityColor)
        return nullptr;
    // The luminosity blend draws the luminosity flood over the backdrop. The flood's opacity is
    // 0.0 for the dark recipe and 0.5 for the light one. The constructor takes its own reference
    // to both inputs.
    ScopedComPtr<MenuBlendEffect> luminosityBlend(new (std::nothrow) MenuBlendEffect(
        L"LuminosityBlend", kBlendLuminosity, backdrop.get(), luminosityColor.get()));
    ScopedComPtr<MenuFloodEffect> tintColor(
        new (std::nothrow) MenuFloodEffect(L"TintColor", r, g, b, recipe.tintOpacity));
    if (!luminosityBlend || !tintColor)
        return nullptr;
    // The tint blend puts the tint flood over the luminosity blend in colour mode. It is returned
    // with its starting reference, which the caller owns, or as null if nothrow allocation failed.
    auto* tintBlend =
        new (std::nothrow) MenuBlendEffect(L"TintBlend", kBlendColor, luminosityBlend.get(), tintColor.get());
    return tintBlend;
}
