/*
 * Declares, as bare vtable structs, the WebView2 interfaces the catalog reaches and the handler
 * interfaces it implements, along with their identities and the loader's exported function types.
 * Control runs through them in a chain: the loader's create function hands an environment to an
 * environment handler's Invoke, the environment's CreateCoreWebView2Controller hands a controller
 * to a controller handler, and the controller's get_CoreWebView2 yields the web view, whose
 * get_Settings and add_* events reach the rest. Newer interfaces extend older ones by single
 * inheritance, so each appends its slots after all of its base's, and the IID constants select
 * them through QueryInterface.
 */
#pragma once

#include <windows.h>
#include <unknwn.h>

// The part of the WebView2 runtime's COM interface the catalog uses, written
// from the runtime vendor's interface reference: each interface lists its
// methods in the published vtable order. Only the methods the program calls
// (and the handlers it implements) carry their real signatures; every other
// slot is kept, by name, as a placeholder the program never calls, so that
// the slots after it stay where the runtime has them. A test's stand-in
// loader implements the same declarations (the *_SLOTS lists let it stub
// the placeholders).
//
// Strings handed out by the runtime are allocated with CoTaskMemAlloc and
// freed by the receiver with CoTaskMemFree.

// A placeholder slot; never called.
#define WEBVIEW2_UNUSED_SLOT(name) virtual HRESULT STDMETHODCALLTYPE name##_unused() = 0;

// What add_* handlers hand back; the program never removes a handler (the
// web view goes with the controller).
struct WebView2EventToken
{
    // Declared __int64 so the token is eight bytes wide on 32-bit and 64-bit builds alike.
    __int64 value;
};

// Declared ahead because the handler and event interfaces take pointers to them before their
// definitions below.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;

// Settings (get_Settings), in their published order. Each newer interface
// derives from the one before.
#define WEBVIEW2_SETTINGS_SLOTS_1(X) X(get_IsScriptEnabled) X(put_IsScriptEnabled) X(get_IsWebMessageEnabled)
// The count of entries in a SLOTS list fixes where the next called method lands; SLOTS_2 to
// SLOTS_5 each hold one getter, the one just before its setter.
#define WEBVIEW2_SETTINGS_SLOTS_2(X) X(get_AreDefaultScriptDialogsEnabled)
#define WEBVIEW2_SETTINGS_SLOTS_3(X) X(get_IsStatusBarEnabled)
#define WEBVIEW2_SETTINGS_SLOTS_4(X) X(get_AreDevToolsEnabled)
#define WEBVIEW2_SETTINGS_SLOTS_5(X) X(get_AreDefaultContextMenusEnabled)
#define WEBVIEW2_SETTINGS_SLOTS_6(X) X(get_AreHostObjectsAllowed) X(put_AreHostObjectsAllowed) X(get_IsZoomControlEnabled)
#define WEBVIEW2_SETTINGS_SLOTS_7(X) X(get_IsBuiltInErrorPageEnabled) X(put_IsBuiltInErrorPageEnabled)
// Counting from slot 0, IUnknown takes 0 to 2, so put_IsWebMessageEnabled sits at 6 after three
// placeholders, put_AreDefaultScriptDialogsEnabled at 8, put_IsStatusBarEnabled at 10,
// put_AreDevToolsEnabled at 12, put_AreDefaultContextMenusEnabled at 14 and
// put_IsZoomControlEnabled at 18; the interface ends at 20, 21 slots in all.
struct ICoreWebView2Settings : public IUnknown
{
    WEBVIEW2_SETTINGS_SLOTS_1(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;
    WEBVIEW2_SETTINGS_SLOTS_2(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL enabled) = 0;
    WEBVIEW2_SETTINGS_SLOTS_3(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;
    WEBVIEW2_SETTINGS_SLOTS_4(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
    WEBVIEW2_SETTINGS_SLOTS_5(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
    // get_AreHostObjectsAllowed, put_AreHostObjectsAllowed and get_IsZoomControlEnabled fill 15 to
    // 17; dropping one of them would send a put_IsZoomControlEnabled call to slot 17, the getter.
    WEBVIEW2_SETTINGS_SLOTS_6(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
    // These two trailing placeholders are never called yet must stay, since Settings2 starts
    // appending at slot 21 only because they fill 19 and 20.
    WEBVIEW2_SETTINGS_SLOTS_7(WEBVIEW2_UNUSED_SLOT)
};

#define WEBVIEW2_SETTINGS2_SLOTS(X) X(get_UserAgent) X(put_UserAgent)
// Settings2 and Settings3 declare no called method; their four placeholders fill slots 21 to 24,
// so Settings4 begins at 25.
struct ICoreWebView2Settings2 : public ICoreWebView2Settings
{
    WEBVIEW2_SETTINGS2_SLOTS(WEBVIEW2_UNUSED_SLOT)
};

#define WEBVIEW2_SETTINGS3_SLOTS(X) X(get_AreBrowserAcceleratorKeysEnabled) X(put_AreBrowserAcceleratorKeysEnabled)
struct ICoreWebView2Settings3 : public ICoreWebView2Settings2
{
    WEBVIEW2_SETTINGS3_SLOTS(WEBVIEW2_UNUSED_SLOT)
};

#define WEBVIEW2_SETTINGS4_SLOTS_1(X) X(get_IsPasswordAutosaveEnabled)
#define WEBVIEW2_SETTINGS4_SLOTS_2(X) X(get_IsGeneralAutofillEnabled)
// Its slots run from 25: put_IsPasswordAutosaveEnabled at 26 and put_IsGeneralAutofillEnabled at
// 28, where the interface ends.
struct ICoreWebView2Settings4 : public ICoreWebView2Settings3
{
    WEBVIEW2_SETTINGS4_SLOTS_1(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL enabled) = 0;
    WEBVIEW2_SETTINGS4_SLOTS_2(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL enabled) = 0;
};

#define WEBVIEW2_SETTINGS5_SLOTS(X) X(get_IsPinchZoomEnabled)
// Appends at 29, so put_IsPinchZoomEnabled is slot 30; Settings6 then puts
// put_IsSwipeNavigationEnabled at 32.
struct ICoreWebView2Settings5 : public ICoreWebView2Settings4
{
    WEBVIEW2_SETTINGS5_SLOTS(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL enabled) = 0;
};

#define WEBVIEW2_SETTINGS6_SLOTS(X) X(get_IsSwipeNavigationEnabled)
struct ICoreWebView2Settings6 : public ICoreWebView2Settings5
{
    WEBVIEW2_SETTINGS6_SLOTS(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL enabled) = 0;
};

// Event arguments.
#define WEBVIEW2_NAVIGATION_STARTING_ARGS_SLOTS_1(X) X(get_IsUserInitiated) X(get_IsRedirected) X(get_RequestHeaders) X(get_Cancel)
#define WEBVIEW2_NAVIGATION_STARTING_ARGS_SLOTS_2(X) X(get_NavigationId)
// get_Uri is the first own slot, 3; four placeholders follow, so put_Cancel is 8.
struct ICoreWebView2NavigationStartingEventArgs : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    WEBVIEW2_NAVIGATION_STARTING_ARGS_SLOTS_1(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
    WEBVIEW2_NAVIGATION_STARTING_ARGS_SLOTS_2(WEBVIEW2_UNUSED_SLOT)
};

#define WEBVIEW2_NEW_WINDOW_ARGS_SLOTS_1(X) X(put_NewWindow) X(get_NewWindow)
#define WEBVIEW2_NEW_WINDOW_ARGS_SLOTS_2(X) X(get_Handled) X(get_IsUserInitiated) X(GetDeferral) X(get_WindowFeatures)
// get_Uri is slot 3 and put_Handled slot 6, after put_NewWindow and get_NewWindow.
struct ICoreWebView2NewWindowRequestedEventArgs : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    WEBVIEW2_NEW_WINDOW_ARGS_SLOTS_1(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
    WEBVIEW2_NEW_WINDOW_ARGS_SLOTS_2(WEBVIEW2_UNUSED_SLOT)
};

#define WEBVIEW2_WEB_MESSAGE_ARGS_SLOTS(X) X(TryGetWebMessageAsString)
// get_Source and get_WebMessageAsJson are slots 3 and 4; the placeholder after them moves neither.
struct ICoreWebView2WebMessageReceivedEventArgs : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) = 0;
    WEBVIEW2_WEB_MESSAGE_ARGS_SLOTS(WEBVIEW2_UNUSED_SLOT)
};

#define WEBVIEW2_DOWNLOAD_ARGS_SLOTS_1(X) X(get_DownloadOperation) X(get_Cancel)
#define WEBVIEW2_DOWNLOAD_ARGS_SLOTS_2(X) X(get_ResultFilePath) X(put_ResultFilePath) X(get_Handled)
#define WEBVIEW2_DOWNLOAD_ARGS_SLOTS_3(X) X(GetDeferral)
// With two placeholders first, put_Cancel is slot 5; three more precede put_Handled at 9.
struct ICoreWebView2DownloadStartingEventArgs : public IUnknown
{
    WEBVIEW2_DOWNLOAD_ARGS_SLOTS_1(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
    WEBVIEW2_DOWNLOAD_ARGS_SLOTS_2(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
    WEBVIEW2_DOWNLOAD_ARGS_SLOTS_3(WEBVIEW2_UNUSED_SLOT)
};

// The handlers the program implements.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : public IUnknown
{
    // Invoke follows IUnknown's three slots, so each handler interface here has four entries; the
    // kIID_* constant of the same name below is the identity a handler answers to.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Environment* environment) = 0;
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Controller* controller) = 0;
};

struct ICoreWebView2NavigationStartingEventHandler : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args) = 0;
};

struct ICoreWebView2NewWindowRequestedEventHandler : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};

struct ICoreWebView2WebMessageReceivedEventHandler : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};

struct ICoreWebView2DownloadStartingEventHandler : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2DownloadStartingEventArgs* args) = 0;
};

// The environment, the controller and the web view.
#define WEBVIEW2_ENVIRONMENT_SLOTS(X) \
    X(CreateWebResourceResponse) X(get_BrowserVersionString) X(add_NewBrowserVersionAvailable) \
    X(remove_NewBrowserVersionAvailable)
// CreateCoreWebView2Controller is slot 3; it makes the controller for parentWindow and hands it to
// the controller handler's Invoke. The four placeholders after it are never called.
struct ICoreWebView2Environment : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
    WEBVIEW2_ENVIRONMENT_SLOTS(WEBVIEW2_UNUSED_SLOT)
};

#define WEBVIEW2_CONTROLLER_SLOTS_1(X) X(get_IsVisible) X(put_IsVisible) X(get_Bounds)
#define WEBVIEW2_CONTROLLER_SLOTS_2(X) \
    X(get_ZoomFactor) X(put_ZoomFactor) X(add_ZoomFactorChanged) X(remove_ZoomFactorChanged) \
    X(SetBoundsAndZoomFactor) X(MoveFocus) X(add_MoveFocusRequested) X(remove_MoveFocusRequested) X(add_GotFocus) \
    X(remove_GotFocus) X(add_LostFocus) X(remove_LostFocus) X(add_AcceleratorKeyPressed) \
    X(remove_AcceleratorKeyPressed) X(get_ParentWindow) X(put_ParentWindow) X(NotifyParentWindowPositionChanged)
// put_Bounds, which takes the RECT by value, is slot 6; seventeen placeholders follow, so Close is
// 24 and get_CoreWebView2, the way to the web view, is 25.
struct ICoreWebView2Controller : public IUnknown
{
    WEBVIEW2_CONTROLLER_SLOTS_1(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
    WEBVIEW2_CONTROLLER_SLOTS_2(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    // As a COM getter it hands out a reference that the caller releases.
    virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** webView) = 0;
};

#define WEBVIEW2_WEBVIEW_SLOTS_1(X) X(get_Source)
#define WEBVIEW2_WEBVIEW_SLOTS_2(X) X(NavigateToString)
#define WEBVIEW2_WEBVIEW_SLOTS_3(X) \
    X(remove_NavigationStarting) X(add_ContentLoading) X(remove_ContentLoading) X(add_SourceChanged) \
    X(remove_SourceChanged) X(add_HistoryChanged) X(remove_HistoryChanged) X(add_NavigationCompleted) \
    X(remove_NavigationCompleted) X(add_FrameNavigationStarting) X(remove_FrameNavigationStarting) \
    X(add_FrameNavigationCompleted) X(remove_FrameNavigationCompleted) X(add_ScriptDialogOpening) \
    X(remove_ScriptDialogOpening) X(add_PermissionRequested) X(remove_PermissionRequested) X(add_ProcessFailed) \
    X(remove_ProcessFailed) X(AddScriptToExecuteOnDocumentCreated) X(RemoveScriptToExecuteOnDocumentCreated) \
    X(ExecuteScript) X(CapturePreview) X(Reload)
#define WEBVIEW2_WEBVIEW_SLOTS_4(X) X(PostWebMessageAsString)
#define WEBVIEW2_WEBVIEW_SLOTS_5(X) \
    X(remove_WebMessageReceived) X(CallDevToolsProtocolMethod) X(get_BrowserProcessId) X(get_CanGoBack) \
    X(get_CanGoForward) X(GoBack) X(GoForward) X(GetDevToolsProtocolEventReceiver) X(Stop)
#define WEBVIEW2_WEBVIEW_SLOTS_6(X) \
    X(remove_NewWindowRequested) X(add_DocumentTitleChanged) X(remove_DocumentTitleChanged) X(get_DocumentTitle) \
    X(AddHostObjectToScript) X(RemoveHostObjectFromScript) X(OpenDevToolsWindow) \
    X(add_ContainsFullScreenElementChanged) X(remove_ContainsFullScreenElementChanged) \
    X(get_ContainsFullScreenElement) X(add_WebResourceRequested) X(remove_WebResourceRequested) \
    X(AddWebResourceRequestedFilter) X(RemoveWebResourceRequestedFilter) X(add_WindowCloseRequested) \
    X(remove_WindowCloseRequested)
// The called methods sit at these slots: get_Settings 3, Navigate 5, add_NavigationStarting 7,
// PostWebMessageAsJson 32, add_WebMessageReceived 34 and add_NewWindowRequested 44. The sixteen
// placeholders after the last one bring the interface to 61 slots, 0 to 60.
struct ICoreWebView2 : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
    WEBVIEW2_WEBVIEW_SLOTS_1(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
    WEBVIEW2_WEBVIEW_SLOTS_2(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                             WebView2EventToken* token) = 0;
    WEBVIEW2_WEBVIEW_SLOTS_3(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) = 0;
    // PostWebMessageAsString fills slot 33 between the JSON post and add_WebMessageReceived;
    // without it, a handler registration would go to slot 33.
    WEBVIEW2_WEBVIEW_SLOTS_4(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                             WebView2EventToken* token) = 0;
    WEBVIEW2_WEBVIEW_SLOTS_5(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                             WebView2EventToken* token) = 0;
    WEBVIEW2_WEBVIEW_SLOTS_6(WEBVIEW2_UNUSED_SLOT)
};

#define WEBVIEW2_WEBVIEW2_SLOTS(X) \
    X(add_WebResourceResponseReceived) X(remove_WebResourceResponseReceived) X(NavigateWithWebResourceRequest) \
    X(add_DOMContentLoaded) X(remove_DOMContentLoaded) X(get_CookieManager) X(get_Environment)
// ICoreWebView2_2 and _3 declare no called method; their twelve placeholders fill slots 61 to 72,
// so the methods of _4 land past them.
struct ICoreWebView2_2 : public ICoreWebView2
{
    WEBVIEW2_WEBVIEW2_SLOTS(WEBVIEW2_UNUSED_SLOT)
};

#define WEBVIEW2_WEBVIEW3_SLOTS(X) \
    X(TrySuspend) X(Resume) X(get_IsSuspended) X(SetVirtualHostNameToFolderMapping) \
    X(ClearVirtualHostNameToFolderMapping)
struct ICoreWebView2_3 : public ICoreWebView2_2
{
    WEBVIEW2_WEBVIEW3_SLOTS(WEBVIEW2_UNUSED_SLOT)
};

#define WEBVIEW2_WEBVIEW4_SLOTS_1(X) X(add_FrameCreated) X(remove_FrameCreated)
#define WEBVIEW2_WEBVIEW4_SLOTS_2(X) X(remove_DownloadStarting)
// add_FrameCreated and remove_FrameCreated take 73 and 74, so add_DownloadStarting is slot 75,
// declared only on ICoreWebView2_4.
struct ICoreWebView2_4 : public ICoreWebView2_3
{
    WEBVIEW2_WEBVIEW4_SLOTS_1(WEBVIEW2_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler,
                                                           WebView2EventToken* token) = 0;
    WEBVIEW2_WEBVIEW4_SLOTS_2(WEBVIEW2_UNUSED_SLOT)
};

// The interface identities the program asks for or answers to.
inline constexpr GUID kIID_ICoreWebView2_4 = {
    0x20d02d59, 0x6df2, 0x42dc, {0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b, 0x13, 0x02}};
// Each settings interface derives from the one before, so a pointer obtained with one of these
// three identities can also call every earlier settings method.
inline constexpr GUID kIID_ICoreWebView2Settings4 = {
    0xcb56846c, 0x4168, 0x4d53, {0xb0, 0x4f, 0x03, 0xb6, 0xd6, 0x79, 0x6f, 0xf2}};
inline constexpr GUID kIID_ICoreWebView2Settings5 = {
    0x183e7052, 0x1d03, 0x43a0, {0xab, 0x99, 0x98, 0xe0, 0x43, 0xb6, 0x6b, 0x39}};
inline constexpr GUID kIID_ICoreWebView2Settings6 = {
    0x11cb3acd, 0x9bc8, 0x43b8, {0x83, 0xbf, 0xf4, 0x07, 0x53, 0x71, 0x4f, 0x87}};
// There is one identity for each handler interface declared above.
inline constexpr GUID kIID_EnvironmentCompletedHandler = {
    0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
inline constexpr GUID kIID_ControllerCompletedHandler = {
    0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
inline constexpr GUID kIID_NavigationStartingEventHandler = {
    0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
inline constexpr GUID kIID_NewWindowRequestedEventHandler = {
    0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
inline constexpr GUID kIID_WebMessageReceivedEventHandler = {
    0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
inline constexpr GUID kIID_DownloadStartingEventHandler = {
    0xefedc989, 0xc396, 0x41ca, {0x83, 0xf7, 0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24}};

// The loader's two functions, looked up by these names.
inline constexpr char kCreateEnvironmentFunction[] = "CreateCoreWebView2EnvironmentWithOptions";
// GetProcAddress takes narrow names, hence plain char arrays; if either name is not exported, the
// bind fails.
inline constexpr char kBrowserVersionFunction[] = "GetAvailableCoreWebView2BrowserVersionString";
// Browser folder, user data folder, options (the program passes none).
using CreateWebView2EnvironmentFn = HRESULT(STDAPICALLTYPE*)(
    PCWSTR browserFolder, PCWSTR userDataFolder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
using GetWebView2BrowserVersionFn = HRESULT(STDAPICALLTYPE*)(PCWSTR browserFolder, LPWSTR* version);
