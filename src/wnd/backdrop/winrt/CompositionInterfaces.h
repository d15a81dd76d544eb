/*
 * Declares by hand the COM-style vtables of the composition, effect and property-value interfaces
 * the backdrop uses, together with their interface ids. A pointer obtained from the runtime is
 * cast to one of these structs after QueryInterface with the matching id. Each call goes to the
 * slot given by the method's position: IInspectable supplies the first six slots and IUnknown the
 * first three, so the first method declared here is slot 6 or slot 3. The effect interfaces run
 * the other way: our effect objects fill those vtables, and the compositor calls them to read an
 * effect's Direct2D id, properties and sources.
 */
#pragma once

#include <inspectable.h>
#include <windows.h>

// The few Windows Runtime composition interfaces the backdrop uses, declared
// here because MinGW ships no headers for Windows.UI.Composition. Each one
// lists its methods in the platform's documented vtable order, up to the last
// one we call (the rest of a vtable is never reached through these
// declarations). Parameters we never pass are typed loosely. The effect
// interfaces at the end are implemented by our own effect objects.
namespace wincomp {

// Two 32-bit floats passed by value, laid out like the runtime's Vector2 so they can go straight
// into calls such as put_RelativeSizeAdjustment.
struct Vector2
{
    float x;
    float y;
};

// Width and height in pixels as floats, the form CreateDrawingSurface takes; a 300x200 surface is
// {300.0f, 200.0f}.
struct SizeF
{
    float width;
    float height;
};

// Windows.Graphics.DirectX.DirectXPixelFormat and DirectXAlphaMode.
enum : int
{
    // Passed to CreateDrawingSurface as plain ints. A premultiplied surface matches the
    // premultiplied bitmaps that CompositionBackdrop::paint copies in.
    kPixelFormatB8G8R8A8UIntNormalized = 87,
    kAlphaModePremultiplied = 1,
};

// Windows.UI.Composition.CompositionStretch.
enum : int
{
    // For put_Stretch: the surface is drawn at its own pixel size instead of being scaled to the
    // sprite.
    kStretchNone = 0,
};

// {B403CA50-7F8C-4E83-985F-CC45060036D8}
inline constexpr GUID IID_ICompositor = {0xB403CA50, 0x7F8C, 0x4E83, {0x98, 0x5F, 0xCC, 0x45, 0x06, 0x00, 0x36, 0xD8}};
// Slot numbers follow from the order. With the six IInspectable slots first, CreateSpriteVisual is
// slot 22 and CreateSurfaceBrushWithSurface is slot 24.
struct ICompositor : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE CreateColorKeyFrameAnimation(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateColorBrush(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateColorBrushWithColor(UINT32 color, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateContainerVisual(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCubicBezierEasingFunction(Vector2 first, Vector2 second,
                                                                      IInspectable** result) = 0;
    // The compositor reads the effect passed in through IGraphicsEffect and
    // IGraphicsEffectD2D1Interop, the interfaces declared at the end.
    virtual HRESULT STDMETHODCALLTYPE CreateEffectFactory(IInspectable* graphicsEffect, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateEffectFactoryWithProperties(IInspectable* graphicsEffect,
                                                                        IInspectable* properties,
                                                                        IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateExpressionAnimation(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateExpressionAnimationWithExpression(HSTRING expression,
                                                                              IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateInsetClip(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateInsetClipWithInsets(float left, float top, float right, float bottom,
                                                                IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateLinearEasingFunction(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePropertySet(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateQuaternionKeyFrameAnimation(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateScalarKeyFrameAnimation(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateScopedBatch(int batchType, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSpriteVisual(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSurfaceBrush(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSurfaceBrushWithSurface(IInspectable* surface, IInspectable** result) = 0;
};

// {735081DC-5E24-45DA-A38F-E32CC349A9A0}
inline constexpr GUID IID_ICompositor2 = {0x735081DC, 0x5E24, 0x45DA, {0xA3, 0x8F, 0xE3, 0x2C, 0xC3, 0x49, 0xA9, 0xA0}};
// Used only through its third method; the first two keep CreateBackdropBrush at slot 8.
struct ICompositor2 : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE CreateAmbientLight(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAnimationGroup(IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateBackdropBrush(IInspectable** result) = 0;
};

// {C9DD8EF0-6EB1-4E3C-A658-675D9C64D4AB}
inline constexpr GUID IID_ICompositor3 = {0xC9DD8EF0, 0x6EB1, 0x4E3C, {0xA6, 0x58, 0x67, 0x5D, 0x9C, 0x64, 0xD4, 0xAB}};
// A separate interface of the compositor, reached by QueryInterface with IID_ICompositor3;
// CreateHostBackdropBrush is its only declared method, at slot 6.
struct ICompositor3 : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE CreateHostBackdropBrush(IInspectable** result) = 0;
};

// {29E691FA-4567-4DCA-B319-D0F207EB6807}
inline constexpr GUID IID_ICompositorDesktopInterop = {
    0x29E691FA, 0x4567, 0x4DCA, {0xB3, 0x19, 0xD0, 0xF2, 0x07, 0xEB, 0x68, 0x07}};
// A classic COM interface derived from IUnknown, so CreateDesktopWindowTarget is slot 3; the
// target it returns binds composition to an ordinary HWND.
struct ICompositorDesktopInterop : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CreateDesktopWindowTarget(HWND window, BOOL isTopmost,
                                                                IInspectable** result) = 0;
};

// {25297D5C-3AD4-4C9C-B5CF-E36A38512330}
inline constexpr GUID IID_ICompositorInterop = {
    0x25297D5C, 0x3AD4, 0x4C9C, {0xB5, 0xCF, 0xE3, 0x6A, 0x38, 0x51, 0x23, 0x30}};
// Also IUnknown-based: CreateGraphicsDevice is slot 5, after the two surface calls before it.
struct ICompositorInterop : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CreateCompositionSurfaceForHandle(HANDLE swapChain, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCompositionSurfaceForSwapChain(IUnknown* swapChain,
                                                                           IInspectable** result) = 0;
    // renderingDevice is the Direct3D or Direct2D device whose drawing surfaces the compositor
    // will show.
    virtual HRESULT STDMETHODCALLTYPE CreateGraphicsDevice(IUnknown* renderingDevice, IInspectable** result) = 0;
};

// {FB22C6E1-80A2-4667-9936-DBEAF6EEFE95}
inline constexpr GUID IID_ICompositionGraphicsDevice = {
    0xFB22C6E1, 0x80A2, 0x4667, {0x99, 0x36, 0xDB, 0xEA, 0xF6, 0xEE, 0xFE, 0x95}};
// The device made by CreateGraphicsDevice; CreateDrawingSurface is at slot 6.
struct ICompositionGraphicsDevice : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE CreateDrawingSurface(SizeF sizePixels, int pixelFormat, int alphaMode,
                                                           IInspectable** result) = 0;
};

// {FD04E6E3-FE0C-4C3C-AB19-A07601A576EE}
inline constexpr GUID IID_ICompositionDrawingSurfaceInterop = {
    0xFD04E6E3, 0xFE0C, 0x4C3C, {0xAB, 0x19, 0xA0, 0x76, 0x01, 0xA5, 0x76, 0xEE}};
struct ICompositionDrawingSurfaceInterop : IUnknown
{
    // Each successful BeginDraw must be followed by EndDraw before the next one. The returned
    // object may be a larger shared texture, so drawing is offset by updateOffset rather than by
    // the rect's own origin.
    virtual HRESULT STDMETHODCALLTYPE BeginDraw(const RECT* updateRect, REFIID iid, void** updateObject,
                                                POINT* updateOffset) = 0;
    virtual HRESULT STDMETHODCALLTYPE EndDraw() = 0;
    // Resize takes whole pixels as a SIZE, unlike the float SizeF the surface was created with.
    virtual HRESULT STDMETHODCALLTYPE Resize(SIZE sizePixels) = 0;
};

// {A1BEA8BA-D726-4663-8129-6B5E7927FFA6}
inline constexpr GUID IID_ICompositionTarget = {
    0xA1BEA8BA, 0xD726, 0x4663, {0x81, 0x29, 0x6B, 0x5E, 0x79, 0x27, 0xFF, 0xA6}};
// put_Root hangs the visual tree under the window target; get_Root keeps put_Root at slot 7.
struct ICompositionTarget : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE get_Root(IInspectable** root) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Root(IInspectable* root) = 0;
};

// Windows.UI.Composition.IVisual: what the visual collection takes.
// {117E202D-A859-4C89-873B-C2AA566788E3}
inline constexpr GUID IID_IVisual = {0x117E202D, 0xA859, 0x4C89, {0x87, 0x3B, 0xC2, 0xAA, 0x56, 0x67, 0x88, 0xE3}};

// {3052B611-56C3-4C3E-8BF3-F6E1AD473F06}
inline constexpr GUID IID_IVisual2 = {0x3052B611, 0x56C3, 0x4C3E, {0x8B, 0xF3, 0xF6, 0xE1, 0xAD, 0x47, 0x3F, 0x06}};
// The relative offset accessors carry a three-float vector and are typed void* because no such
// struct is declared here. A relative size adjustment of {1, 1} makes a visual as large as its
// parent.
struct IVisual2 : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE get_ParentForTransform(IInspectable** visual) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ParentForTransform(IInspectable* visual) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RelativeOffsetAdjustment(void* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RelativeOffsetAdjustment(void* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RelativeSizeAdjustment(Vector2* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RelativeSizeAdjustment(Vector2 value) = 0;
};

// {02F6BC74-ED20-4773-AFE6-D49B4A93DB32}
inline constexpr GUID IID_IContainerVisual = {
    0x02F6BC74, 0xED20, 0x4773, {0xAF, 0xE6, 0xD4, 0x9B, 0x4A, 0x93, 0xDB, 0x32}};
struct IContainerVisual : IInspectable
{
    // Handed out as IInspectable; the collection's calls are declared in IVisualCollection.
    virtual HRESULT STDMETHODCALLTYPE get_Children(IInspectable** children) = 0;
};

// {8B745505-FD3E-4A98-84A7-C5ED4E2D1D5A}
inline constexpr GUID IID_IVisualCollection = {
    0x8B745505, 0xFD3E, 0x4A98, {0x84, 0xA7, 0xC5, 0xED, 0x4E, 0x2D, 0x1D, 0x5A}};
// InsertAtTop is slot 9; a child inserted at the top is drawn above the children already there.
struct IVisualCollection : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(INT32* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE InsertAbove(IInspectable* newChild, IInspectable* sibling) = 0;
    virtual HRESULT STDMETHODCALLTYPE InsertAtBottom(IInspectable* newChild) = 0;
    virtual HRESULT STDMETHODCALLTYPE InsertAtTop(IInspectable* newChild) = 0;
};

// {08E05581-1AD1-4F97-9757-402D76E4233B}
inline constexpr GUID IID_ISpriteVisual = {0x08E05581, 0x1AD1, 0x4F97, {0x97, 0x57, 0x40, 0x2D, 0x76, 0xE4, 0x23, 0x3B}};
// put_Brush takes any composition brush, the object behind IID_ICompositionBrush, such as a
// surface brush or an effect brush.
struct ISpriteVisual : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE get_Brush(IInspectable** brush) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Brush(IInspectable* brush) = 0;
};

// Windows.UI.Composition.ICompositionBrush and ICompositionSurface: what
// sprites and surface brushes take.
// {AB0D7608-30C0-40E9-B568-B60A6BD1FB46}
inline constexpr GUID IID_ICompositionBrush = {
    0xAB0D7608, 0x30C0, 0x40E9, {0xB5, 0x68, 0xB6, 0x0A, 0x6B, 0xD1, 0xFB, 0x46}};
// {1527540D-42C7-47A6-A408-668F79A90DFB}
inline constexpr GUID IID_ICompositionSurface = {
    0x1527540D, 0x42C7, 0x47A6, {0xA4, 0x08, 0x66, 0x8F, 0x79, 0xA9, 0x0D, 0xFB}};

// {AD016D79-1E4C-4C0D-9C29-83338C87C162}
inline constexpr GUID IID_ICompositionSurfaceBrush = {
    0xAD016D79, 0x1E4C, 0x4C0D, {0x9C, 0x29, 0x83, 0x33, 0x8C, 0x87, 0xC1, 0x62}};
// Six property accessors in order, so put_Stretch is slot 11; it takes values such as
// kStretchNone.
struct ICompositionSurfaceBrush : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE get_BitmapInterpolationMode(int* mode) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BitmapInterpolationMode(int mode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HorizontalAlignmentRatio(float* ratio) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HorizontalAlignmentRatio(float ratio) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Stretch(int* stretch) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Stretch(int stretch) = 0;
};

// {BE5624AF-BA7E-4510-9850-41C0B4FF74DF}
inline constexpr GUID IID_ICompositionEffectFactory = {
    0xBE5624AF, 0xBA7E, 0x4510, {0x98, 0x50, 0x41, 0xC0, 0xB4, 0xFF, 0x74, 0xDF}};
struct ICompositionEffectFactory : IInspectable
{
    // CreateBrush makes a new effect brush from the factory's effect description on each call.
    virtual HRESULT STDMETHODCALLTYPE CreateBrush(IInspectable** result) = 0;
};

// {BF7F795E-83CC-44BF-A447-3E3C071789EC}
inline constexpr GUID IID_ICompositionEffectBrush = {
    0xBF7F795E, 0x83CC, 0x44BF, {0xA4, 0x47, 0x3E, 0x3C, 0x07, 0x17, 0x89, 0xEC}};
struct ICompositionEffectBrush : IInspectable
{
    // A source is bound by name: the same name that was given to the
    // ICompositionEffectSourceParameterFactory::Create call that placed the parameter in the
    // effect graph.
    virtual HRESULT STDMETHODCALLTYPE GetSourceParameter(HSTRING name, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSourceParameter(HSTRING name, IInspectable* source) = 0;
};

// {B3D9F276-ABA3-4724-ACF3-D0397464DB1C}
inline constexpr GUID IID_ICompositionEffectSourceParameterFactory = {
    0xB3D9F276, 0xABA3, 0x4724, {0xAC, 0xF3, 0xD0, 0x39, 0x74, 0x64, 0xDB, 0x1C}};
// Create makes a named placeholder that an effect lists as a source and that a brush later fills
// through SetSourceParameter.
struct ICompositionEffectSourceParameterFactory : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE Create(HSTRING name, IInspectable** result) = 0;
};

// Windows.Foundation.IPropertyValueStatics, up to CreateSingleArray.
// {629BDBC8-D932-4FF4-96B9-8D96C5C1E858}
inline constexpr GUID IID_IPropertyValueStatics = {
    0x629BDBC8, 0xD932, 0x4FF4, {0x96, 0xB9, 0x8D, 0x96, 0xC5, 0xC1, 0xE8, 0x58}};
// Boxes plain values as IInspectable for effect properties. All 28 methods up to CreateSingleArray
// are listed so the slots count right: CreateEmpty is slot 6, so CreateUInt32 is slot 11,
// CreateSingle is slot 14 and CreateSingleArray is slot 33.
struct IPropertyValueStatics : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE CreateEmpty(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateUInt8(BYTE value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateInt16(INT16 value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateUInt16(UINT16 value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateInt32(INT32 value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateUInt32(UINT32 value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateInt64(INT64 value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateUInt64(UINT64 value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSingle(float value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateDouble(double value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateChar16(WCHAR value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateBoolean(BOOLEAN value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateString(HSTRING value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateInspectable(IInspectable* value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateGuid(GUID value, IInspectable** result) = 0;
    // The runtime's DateTime and TimeSpan are single 64-bit tick counts, so INT64 carries them by
    // value.
    virtual HRESULT STDMETHODCALLTYPE CreateDateTime(INT64 value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTimeSpan(INT64 value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePoint(Vector2 value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSize(SizeF value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateRect(const void* value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateUInt8Array(UINT32 length, BYTE* value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateInt16Array(UINT32 length, INT16* value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateUInt16Array(UINT32 length, UINT16* value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateInt32Array(UINT32 length, INT32* value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateUInt32Array(UINT32 length, UINT32* value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateInt64Array(UINT32 length, INT64* value, IInspectable** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateUInt64Array(UINT32 length, UINT64* value, IInspectable** result) = 0;
    // length counts elements, not bytes, so four floats take length 4.
    virtual HRESULT STDMETHODCALLTYPE CreateSingleArray(UINT32 length, float* value, IInspectable** result) = 0;
};

// Windows.Foundation.IPropertyValue: what an effect property is handed out as.
// {4BD682DD-7554-40E9-9A9B-82654EDE7E62}
inline constexpr GUID IID_IPropertyValue = {
    0x4BD682DD, 0x7554, 0x40E9, {0x9A, 0x9B, 0x82, 0x65, 0x4E, 0xDE, 0x7E, 0x62}};

// Windows.Graphics.Effects: the interfaces our effect objects implement.
// {CB51C0CE-8FE6-4636-B202-861FAA07D8F3}
inline constexpr GUID IID_IGraphicsEffect = {
    0xCB51C0CE, 0x8FE6, 0x4636, {0xB2, 0x02, 0x86, 0x1F, 0xAA, 0x07, 0xD8, 0xF3}};
// Implemented by our effect objects; the compositor reads an effect's name through get_Name at
// slot 6.
struct IGraphicsEffect : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE get_Name(HSTRING* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Name(HSTRING name) = 0;
};

// {2D8F9DDC-4339-4EB9-9216-F9DEB75658A2}
inline constexpr GUID IID_IGraphicsEffectSource = {
    0x2D8F9DDC, 0x4339, 0x4EB9, {0x92, 0x16, 0xF9, 0xDE, 0xB7, 0x56, 0x58, 0xA2}};
// Adds no methods. An object that answers QueryInterface for IID_IGraphicsEffectSource can be
// given to another effect as a source, which is how effects chain.
struct IGraphicsEffectSource : IInspectable
{
};

// {2FC57384-A068-44D7-A331-30982FCF7177}
inline constexpr GUID IID_IGraphicsEffectD2D1Interop = {
    0x2FC57384, 0xA068, 0x44D7, {0xA3, 0x31, 0x30, 0x98, 0x2F, 0xCF, 0x71, 0x77}};
// IUnknown-based, so GetEffectId is slot 3. The compositor reads an effect through this interface.
// GetEffectId gives the Direct2D effect class, such as the flood or blend ids below.
// GetPropertyCount and GetProperty walk the effect's properties by index from 0, and
// GetSourceCount and GetSource walk its inputs.
struct IGraphicsEffectD2D1Interop : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetEffectId(GUID* id) = 0;
    // Maps a named property to its index in GetProperty's numbering, together with how its value
    // is converted for Direct2D.
    virtual HRESULT STDMETHODCALLTYPE GetNamedPropertyMapping(LPCWSTR name, UINT* index, int* mapping) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropertyCount(UINT* count) = 0;
    // Each value comes back boxed as an IPropertyValue, the kind IPropertyValueStatics creates;
    // the index runs from 0 to the count minus 1.
    virtual HRESULT STDMETHODCALLTYPE GetProperty(UINT index, IInspectable** value) = 0;
    // Returns one input of the effect, itself an effect object or a source parameter, for an index
    // from 0 up to the source count minus 1.
    virtual HRESULT STDMETHODCALLTYPE GetSource(UINT index, IGraphicsEffectSource** source) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSourceCount(UINT* count) = 0;
};

// The Direct2D effects the recipes use.
// {61C23C20-AE69-4D8E-94CF-50078DF638F2}
inline constexpr GUID CLSID_MenuD2D1Flood = {
    0x61C23C20, 0xAE69, 0x4D8E, {0x94, 0xCF, 0x50, 0x07, 0x8D, 0xF6, 0x38, 0xF2}};
// {81C5B77B-13F8-4CDD-AD20-C890547AC65D}
inline constexpr GUID CLSID_MenuD2D1Blend = {
    0x81C5B77B, 0x13F8, 0x4CDD, {0xAD, 0x20, 0xC8, 0x90, 0x54, 0x7A, 0xC6, 0x5D}};

} // namespace wincomp
