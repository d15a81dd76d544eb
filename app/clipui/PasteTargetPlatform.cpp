/*
 * Answers the paste's questions about its target window with Windows calls: Active Accessibility
 * for the focused object and for handing the focus over, DWM for the cloak state, the window class
 * and process image name to spot the search window, and the shell's activation manager to bring
 * the search application up. One SystemPasteTargetPlatform lives for the whole program.
 * pasteTargetPlatform returns whatever setPasteTargetPlatform installed, or that one when nothing
 * is installed. The methods keep no state between calls, so their order does not matter.
 */
#include "clipui/PasteTargetPlatform.h"

#include "base/ScopedHandles.h"

#include <dwmapi.h>
#include <oleacc.h>

#include <cwchar>
#include <string>

namespace {

// The application activation manager of the shell, which MinGW's headers do
// not declare: its class, its interface and the documented ids.
const CLSID kApplicationActivationManagerClass = {
    0x45BA127D, 0x10A8, 0x46EA, {0x8A, 0xB7, 0x56, 0xEA, 0x90, 0x78, 0x94, 0x3C}};
const IID kApplicationActivationManagerInterface = {
    0x2E941141, 0x7F97, 0x4756, {0xBA, 0x1D, 0x9D, 0xEC, 0xDE, 0x89, 0x4A, 0x3D}};

// COM calls these methods by their slot after the three IUnknown ones, so their order must stay
// exactly as declared; moving one would make a call land on a different method.
struct ApplicationActivationManager : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE ActivateApplication(LPCWSTR appUserModelId, LPCWSTR arguments, DWORD options,
                                                          DWORD* processId) = 0;
    virtual HRESULT STDMETHODCALLTYPE ActivateForFile(LPCWSTR appUserModelId, IUnknown* items, LPCWSTR verb,
                                                      DWORD* processId) = 0;
    virtual HRESULT STDMETHODCALLTYPE ActivateForProtocol(LPCWSTR appUserModelId, IUnknown* items,
                                                          DWORD* processId) = 0;
};

using GetApplicationUserModelIdFn = LONG(WINAPI*)(HANDLE process, UINT32* length, PWSTR id);

// A buffer of this many wide characters, terminator included; a longer id makes the query fail,
// and applicationIdOf then returns an empty string.
constexpr UINT32 kApplicationIdMaxLength = 130;

constexpr wchar_t kCoreWindowClass[] = L"Windows.UI.Core.CoreWindow";
constexpr const wchar_t* kSearchHosts[] = {L"SearchHost.exe", L"SearchApp.exe", L"SearchUI.exe"};
// Where the search lives in the Windows versions that had one, tried after
// the target's own id.
constexpr const wchar_t* kSearchApplications[] = {
    L"MicrosoftWindows.Client.CBS_cw5n1h2txyewy!CortanaUI",
    L"Microsoft.Windows.Search_cw5n1h2txyewy!CortanaUI",
    L"Microsoft.Windows.Cortana_cw5n1h2txyewy!CortanaUI",
};

// A VARIANT that names the object itself rather than one of its children; it owns nothing, so it
// needs no VariantClear.
VARIANT selfChild()
{
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

ScopedComPtr<IAccessible> clientObject(HWND window)
{
    ScopedComPtr<IAccessible> client;
    // A failed lookup resets the pointer so that the caller only ever gets a usable object or an
    // empty one.
    if (window == nullptr ||
        FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          client.receiveVoid())))
        client.reset();
    return client;
}

ScopedHandle openProcessOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // A window that is gone yields process id 0, which is never passed to OpenProcess; limited
    // query rights are enough for the image name and the application id.
    return ScopedHandle(processId != 0 ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId) : nullptr);
}

// The target's own application id; empty when it has none or the system
// does not offer the query.
std::wstring applicationIdOf(HWND window)
{
    // Looked up at run time, so the program still loads on a kernel32 that lacks the export.
    const auto query = reinterpret_cast<GetApplicationUserModelIdFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetApplicationUserModelId")));
    if (query == nullptr)
        return std::wstring();
    const ScopedHandle process = openProcessOf(window);
    if (!process.isValid())
        return std::wstring();
    // Zero-filled, so the string built from it always stops at a terminator.
    wchar_t id[kApplicationIdMaxLength] = {};
    UINT32 length = kApplicationIdMaxLength;
    if (query(process.get(), &length, id) != ERROR_SUCCESS)
        return std::wstring();
    return std::wstring(id);
}

class SystemPasteTargetPlatform : public PasteTargetPlatform
{
public:
    HWND accessibleFocus(HWND target) override
    {
        const ScopedComPtr<IAccessible> client = clientObject(target);
        if (!client)
            return nullptr;
        VARIANT focus;
        VariantInit(&focus);
        if (FAILED(client->get_accFocus(&focus)))
            return nullptr;
        HWND window = nullptr;
        // Only a separate accessible object carries a window; a child id (VT_I4) or an empty focus
        // leaves the result null, and so does an object without IOleWindow.
        if (focus.vt == VT_DISPATCH && focus.pdispVal != nullptr) {
            ScopedComPtr<IOleWindow> oleWindow;
            if (SUCCEEDED(focus.pdispVal->QueryInterface(IID_IOleWindow, oleWindow.receiveVoid())) &&
                FAILED(oleWindow->GetWindow(&window)))
                window = nullptr;
        }
        // Releases the dispatch object that get_accFocus returned; the early return above has
        // nothing to release.
        VariantClear(&focus);
        return window;
    }

    void takeAccessibleFocus(HWND window) override
    {
        const ScopedComPtr<IAccessible> client = clientObject(window);
        // Without a client object nothing happens, and the result of accSelect is not checked.
        if (client)
            client->accSelect(SELFLAG_TAKEFOCUS, selfChild());
    }

    DWORD cloakState(HWND window) override
    {
        DWORD cloaked = 0;
        // A failed read, for example when DWM cannot answer, is reported as 0, the same as an
        // uncloaked window.
        if (FAILED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))))
            return 0;
        return cloaked;
    }

    bool isSearchWindow(HWND window) override
    {
        wchar_t className[64] = {};
        // The cheap class check comes first, so a process is opened only for core windows; the
        // compare is exact and case-sensitive, and a class name longer than the buffer is cut and
        // never matches.
        if (GetClassNameW(window, className, 64) == 0 || std::wcscmp(className, kCoreWindowClass) != 0)
            return false;
        const ScopedHandle process = openProcessOf(window);
        wchar_t image[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        if (!process.isValid() || !QueryFullProcessImageNameW(process.get(), 0, image, &length))
            return false;
        // Only the last path component is compared: an image path ending in "\SearchApp.exe" gives
        // "SearchApp.exe"; a path without a backslash is used whole.
        const wchar_t* name = std::wcsrchr(image, L'\\');
        name = name != nullptr ? name + 1 : image;
        for (const wchar_t* host : kSearchHosts) {
            // Case-insensitive, so "searchhost.exe" matches as well.
            if (_wcsicmp(name, host) == 0)
                return true;
        }
        return false;
    }

    bool activateSearchApplication(HWND target) override
    {
        ScopedComPtr<ApplicationActivationManager> manager;
        // The manager runs out of process, hence CLSCTX_LOCAL_SERVER; without COM initialised on
        // this thread the creation fails and the method returns false.
        if (FAILED(CoCreateInstance(kApplicationActivationManagerClass, nullptr, CLSCTX_LOCAL_SERVER,
                                    kApplicationActivationManagerInterface, manager.receiveVoid())))
            return false;
        DWORD processId = 0;
        const std::wstring own = applicationIdOf(target);
        // The target's own id is tried first; an empty id, when the query is missing or failed,
        // goes straight to the fixed list.
        if (!own.empty() && SUCCEEDED(manager->ActivateApplication(own.c_str(), nullptr, 0, &processId)))
            return true;
        // The fixed ids are tried in their listed order, and the first success ends the search;
        // processId is never read.
        for (const wchar_t* id : kSearchApplications) {
            if (SUCCEEDED(manager->ActivateApplication(id, nullptr, 0, &processId)))
                return true;
        }
        return false;
    }
};

// Lives for the whole program and serves whenever nothing is installed.
SystemPasteTargetPlatform g_systemPasteTargetPlatform;
// Not owned: whoever installs an object must keep it alive until it is replaced or reset to null.
PasteTargetPlatform* g_installedPasteTargetPlatform = nullptr;

}

PasteTargetPlatform& pasteTargetPlatform()
{
    return g_installedPasteTargetPlatform != nullptr ? *g_installedPasteTargetPlatform : g_systemPasteTargetPlatform;
}

PasteTargetPlatform* setPasteTargetPlatform(PasteTargetPlatform* platform)
{
    PasteTargetPlatform* previous = g_installedPasteTargetPlatform;
    g_installedPasteTargetPlatform = platform;
    return previous;
}
