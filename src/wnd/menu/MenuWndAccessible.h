#pragma once

#include <oleacc.h>
#include <windows.h>

class MenuWnd;

// What a screen reader sees of one menu window: the menu (child id 0) and
// its items as simple elements (child id n is item n - 1). The window makes
// it on the first WM_GETOBJECT and holds the first reference; when the menu
// closes it disconnects the object and lets go of that reference. A client
// may hold the object longer: every call then answers CO_E_OBJNOTCONNECTED,
// and the object frees itself at its last Release.
class MenuWndAccessible final : public IAccessible
{
public:
    explicit MenuWndAccessible(MenuWnd* menu);
    MenuWndAccessible(const MenuWndAccessible&) = delete;
    MenuWndAccessible& operator=(const MenuWndAccessible&) = delete;

    void disconnect() { m_menu = nullptr; }
    // Objects not yet freed, for tests of their lifetime.
    static long liveObjects();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch: no type information; clients use the IAccessible slots.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    ~MenuWndAccessible();
    int itemCount() const;
    // S_OK with the item index, or -1 for the menu itself; E_INVALIDARG for
    // anything but a VT_I4 of 0 to the item count.
    HRESULT itemOf(const VARIANT& child, int* index) const;
    // What every call checks first: CO_E_OBJNOTCONNECTED once disconnected,
    // E_POINTER for a null out-pointer, then (for calls about a child) the
    // child id; S_OK to go on.
    HRESULT enterCall(const void* out) const;
    HRESULT enterItemCall(const VARIANT& child, const void* out, int* index) const;

    MenuWnd* m_menu;
    LONG m_references = 1;
};
