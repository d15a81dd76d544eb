/*
 * Answers screen-reader queries about one menu window by reading its model, selection and layout
 * afresh on every call. Each call first goes through enterCall or enterItemCall, which reject a
 * disconnected object, a null out-pointer or a bad child id before any member is read. itemOf then
 * maps child id 0 to index -1, the menu, and child id n to item n - 1. Out-parameters are cleared
 * on entry, so every failure path leaves them empty. Reference counting lets the object outlive
 * its window, and a shared counter tracks how many instances still exist.
 */
#include "wnd/menu/MenuWndAccessible.h"

#include "base/string/EncodedStr.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuNav.h"
#include "wnd/menu/MenuText.h"
#include "wnd/menu/MenuWnd.h"

namespace {

// Raised in every constructor and lowered in every destructor through Interlocked calls, so calls
// on different threads cannot lose a count; liveObjects reads it.
LONG g_liveAccessibles = 0;

// The selected item is reported as both the focus and the selection.
constexpr LONG kStateSelectedItem = STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED;

// A null from SysAllocString becomes E_OUTOFMEMORY, so callers can return the result directly.
HRESULT newBstr(const char* utf8, BSTR* out)
{
    const EncodedStr wide(utf8);
    *out = SysAllocString(wide.wideOrDefault(L""));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Copies exactly the given bytes into a String, so the conversion stops there and not at the
// text's terminator; a 2-byte UTF-8 character becomes a one-character BSTR.
HRESULT newBstrN(const char* utf8, int bytes, BSTR* out)
{
    String piece;
    piece.setN(utf8, static_cast<size_t>(bytes));
    return newBstr(piece.getValue(), out);
}

// Accepts null, so callers can clear an out-pointer before enterCall has checked it.
void clearOut(BSTR* out)
{
    if (out != nullptr)
        *out = nullptr;
}

// VariantInit leaves VT_EMPTY, which is what the client sees on every failing path.
void clearOut(VARIANT* out)
{
    if (out != nullptr)
        VariantInit(out);
}

void setI4(VARIANT* out, LONG value)
{
    out->vt = VT_I4;
    out->lVal = value;
}

}

MenuWndAccessible::MenuWndAccessible(MenuWnd* menu) : m_menu(menu)
{
    InterlockedIncrement(&g_liveAccessibles);
}

MenuWndAccessible::~MenuWndAccessible()
{
    InterlockedDecrement(&g_liveAccessibles);
}

long MenuWndAccessible::liveObjects()
{
    return g_liveAccessibles;
}

int MenuWndAccessible::itemCount() const
{
    return m_menu != nullptr && m_menu->model() != nullptr ? m_menu->model()->count() : 0;
}

HRESULT MenuWndAccessible::itemOf(const VARIANT& child, int* index) const
{
    // Ids from 0 to itemCount pass. With 3 items, ids 0 to 3 map to -1, 0, 1 and 2, while id 4, a
    // negative id or any type other than VT_I4 fails.
    if (child.vt != VT_I4 || child.lVal < 0 || child.lVal > itemCount())
        return E_INVALIDARG;
    *index = child.lVal - 1;
    return S_OK;
}

// The connection is checked before the pointer, so a disconnected object answers
// CO_E_OBJNOTCONNECTED even when the out-pointer is null.
HRESULT MenuWndAccessible::enterCall(const void* out) const
{
    if (m_menu == nullptr)
        return CO_E_OBJNOTCONNECTED;
    return out != nullptr ? S_OK : E_POINTER;
}

HRESULT MenuWndAccessible::enterItemCall(const VARIANT& child, const void* out, int* index) const
{
    const HRESULT entered = enterCall(out);
    // The child id is checked only once the object is connected, because itemCount reads through
    // m_menu.
    return entered != S_OK ? entered : itemOf(child, index);
}

// All three interfaces get the same pointer, because IAccessible derives from IDispatch and
// IDispatch from IUnknown.
HRESULT MenuWndAccessible::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) || IsEqualIID(iid, __uuidof(IAccessible))) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG MenuWndAccessible::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG MenuWndAccessible::Release()
{
    // The destructor is private, so reaching zero here is the only way the object is freed.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT MenuWndAccessible::GetTypeInfoCount(UINT* count)
{
    if (const HRESULT entered = enterCall(count); entered != S_OK)
        return entered;
    *count = 0;
    return S_OK;
}

HRESULT MenuWndAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info != nullptr)
        *info = nullptr;
    // The out-pointer is cleared before the connection is checked, so a client never reads stale
    // data from it.
    return m_menu == nullptr ? CO_E_OBJNOTCONNECTED : E_NOTIMPL;
}

HRESULT MenuWndAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return m_menu == nullptr ? CO_E_OBJNOTCONNECTED : E_NOTIMPL;
}

HRESULT MenuWndAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return m_menu == nullptr ? CO_E_OBJNOTCONNECTED : E_NOTIMPL;
}

HRESULT MenuWndAccessible::get_accParent(IDispatch** parent)
{
    if (parent != nullptr)
        *parent = nullptr;
    if (const HRESULT entered = enterCall(parent); entered != S_OK)
        return entered;
    // The parent is the system's standard object for the menu's own window; that call's result is
    // returned unchanged.
    return CreateStdAccessibleObject(m_menu->window(), OBJID_WINDOW, __uuidof(IDispatch), reinterpret_cast<void**>(parent));
}

HRESULT MenuWndAccessible::get_accChildCount(LONG* count)
{
    if (const HRESULT entered = enterCall(count); entered != S_OK)
        return entered;
    *count = itemCount();
    return S_OK;
}

HRESULT MenuWndAccessible::get_accChild(VARIANT child, IDispatch** object)
{
    if (object != nullptr)
        *object = nullptr;
    int index = 0;
    const HRESULT entered = enterItemCall(child, object, &index);
    // Items are simple elements: they have no object of their own.
    return entered != S_OK ? entered : S_FALSE;
}

HRESULT MenuWndAccessible::get_accName(VARIANT child, BSTR* name)
{
    clearOut(name);
    int index = 0;
    if (const HRESULT entered = enterItemCall(child, name, &index); entered != S_OK)
        return entered;
    // Index -1 is the menu itself, which has no name here, so it answers S_FALSE just as a
    // separator does.
    const MenuItem* item = index >= 0 ? m_menu->model()->itemAt(index) : nullptr;
    if (item == nullptr || item->isSeparator())
        return S_FALSE;
    return newBstr(menuSpokenText(item->text.getValue()).getValue(), name);
}

HRESULT MenuWndAccessible::get_accValue(VARIANT child, BSTR* value)
{
    clearOut(value);
    int index = 0;
    // Neither the menu nor its items have a value: after validation this answers S_FALSE.
    // get_accDescription and get_accHelp reuse it and give the same answer.
    const HRESULT entered = enterItemCall(child, value, &index);
    return entered != S_OK ? entered : S_FALSE;
}

HRESULT MenuWndAccessible::get_accDescription(VARIANT child, BSTR* description)
{
    return get_accValue(child, description);
}

HRESULT MenuWndAccessible::get_accRole(VARIANT child, VARIANT* role)
{
    clearOut(role);
    int index = 0;
    if (const HRESULT entered = enterItemCall(child, role, &index); entered != S_OK)
        return entered;
    // Items other than separators are menu items, including items that open a submenu; their
    // submenu shows in the state bits instead.
    if (index < 0)
        setI4(role, ROLE_SYSTEM_MENUPOPUP);
    else
        setI4(role, m_menu->model()->itemAt(index)->isSeparator() ? ROLE_SYSTEM_SEPARATOR : ROLE_SYSTEM_MENUITEM);
    return S_OK;
}

HRESULT MenuWndAccessible::get_accState(VARIANT child, VARIANT* state)
{
    clearOut(state);
    int index = 0;
    if (const HRESULT entered = enterItemCall(child, state, &index); entered != S_OK)
        return entered;
    if (index < 0) {
        setI4(state, STATE_SYSTEM_FLOATING);
        return S_OK;
    }
    const MenuItem* item = m_menu->model()->itemAt(index);
    // Bits are added one at a time. A selectable, checked item that has a submenu and is selected
    // reports FOCUSABLE, CHECKED, HASPOPUP, FOCUSED and SELECTED together.
    LONG bits = MenuNav::isSelectable(item) ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_UNAVAILABLE;
    if (item->flags & kMenuItemChecked)
        bits |= STATE_SYSTEM_CHECKED;
    if (item->submenu != nullptr)
        bits |= STATE_SYSTEM_HASPOPUP;
    if (item->flags & kMenuItemDefault)
        bits |= STATE_SYSTEM_DEFAULT;
    if (index == m_menu->selectedIndex())
        bits |= kStateSelectedItem;
    // An item scrolled out of the visible band is marked invisible.
    if (!m_menu->isItemVisible(index))
        bits |= STATE_SYSTEM_INVISIBLE;
    setI4(state, bits);
    return S_OK;
}

HRESULT MenuWndAccessible::get_accHelp(VARIANT child, BSTR* help)
{
    return get_accValue(child, help);
}

HRESULT MenuWndAccessible::get_accHelpTopic(BSTR* helpFile, VARIANT, LONG* topic)
{
    clearOut(helpFile);
    if (topic != nullptr)
        *topic = 0;
    return m_menu == nullptr ? CO_E_OBJNOTCONNECTED : E_NOTIMPL;
}

HRESULT MenuWndAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut)
{
    clearOut(shortcut);
    int index = 0;
    if (const HRESULT entered = enterItemCall(child, shortcut, &index); entered != S_OK)
        return entered;
    const MenuItem* item = index >= 0 ? m_menu->model()->itemAt(index) : nullptr;
    if (item == nullptr || item->isSeparator())
        return S_FALSE;
    const char* text = item->text.getValueSafe();
    // A negative offset means the text has no mnemonic, so there is no shortcut to report.
    const int offset = menuMnemonicOffset(text);
    if (offset < 0)
        return S_FALSE;
    // The whole character, not only the byte the keyboard rules compare.
    return newBstrN(text + offset, utf8SequenceLength(text, offset), shortcut);
}

HRESULT MenuWndAccessible::get_accFocus(VARIANT* child)
{
    clearOut(child);
    if (const HRESULT entered = enterCall(child); entered != S_OK)
        return entered;
    // With no selection, selectedIndex is -1, so the child id is 0 and the menu itself is reported
    // as the focus.
    setI4(child, m_menu->selectedIndex() + 1);
    return S_OK;
}

HRESULT MenuWndAccessible::get_accSelection(VARIANT* children)
{
    clearOut(children);
    if (const HRESULT entered = enterCall(children); entered != S_OK)
        return entered;
    const int selected = m_menu->selectedIndex();
    // Unlike the focus, an empty selection answers S_FALSE and leaves the VARIANT empty.
    if (selected < 0)
        return S_FALSE;
    setI4(children, selected + 1);
    return S_OK;
}

HRESULT MenuWndAccessible::get_accDefaultAction(VARIANT child, BSTR* action)
{
    clearOut(action);
    int index = 0;
    if (const HRESULT entered = enterItemCall(child, action, &index); entered != S_OK)
        return entered;
    // The menu itself and items that cannot be selected have no default action.
    if (index < 0 || !MenuNav::isSelectable(m_menu->model()->itemAt(index)))
        return S_FALSE;
    return newBstr("Execute", action);
}

HRESULT MenuWndAccessible::accSelect(LONG flags, VARIANT child)
{
    int index = 0;
    // The object's own pointer is passed only so the null-pointer check passes; this call has no
    // out-parameter.
    if (const HRESULT entered = enterItemCall(child, this, &index); entered != S_OK)
        return entered;
    // Either flag is enough. The menu itself cannot be selected, so child id 0 is an invalid
    // argument.
    if ((flags & (SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION)) == 0 || index < 0)
        return E_INVALIDARG;
    return m_menu->selectIndex(index) ? S_OK : S_FALSE;
}

HRESULT MenuWndAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child)
{
    LONG* outs[] = {left, top, width, height};
    for (LONG* out : outs) {
        if (out != nullptr)
            *out = 0;
    }
    // If any of the four pointers is null, enterItemCall receives a null pointer and reports
    // E_POINTER; the pointers that were given are already zero.
    const bool allOuts = left != nullptr && top != nullptr && width != nullptr && height != nullptr;
    int index = 0;
    if (const HRESULT entered = enterItemCall(child, allOuts ? outs : nullptr, &index); entered != S_OK)
        return entered;
    RECT rect;
    // The menu itself reports its window rectangle. An item scrolled out of view answers S_FALSE
    // and keeps the zeroed values.
    if (index < 0) {
        if (!GetWindowRect(m_menu->window(), &rect))
            return S_FALSE;
    } else if (!m_menu->isItemVisible(index) || !m_menu->itemScreenRect(index, &rect)) {
        return S_FALSE;
    }
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
}

HRESULT MenuWndAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end)
{
    clearOut(end);
    int index = 0;
    if (const HRESULT entered = enterItemCall(start, end, &index); entered != S_OK)
        return entered;
    // With 5 items: NEXT from child id 2 (index 1) gives id 3, LASTCHILD from the menu gives id 5,
    // and PREVIOUS from the first item (index 0) answers S_FALSE.
    const int count = itemCount();
    if (count == 0)
        return S_FALSE;
    // Child ids: the item's own is index + 1.
    LONG target = 0;
    switch (direction) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD:
        if (index >= 0)
            return S_FALSE;
        target = direction == NAVDIR_FIRSTCHILD ? 1 : count;
        break;
    case NAVDIR_UP:
    case NAVDIR_PREVIOUS:
        if (index < 1)
            return S_FALSE;
        // The previous item has index - 1, so its child id is (index - 1) + 1, which equals index.
        target = index;
        break;
    case NAVDIR_DOWN:
    case NAVDIR_NEXT:
        if (index < 0 || index + 1 >= count)
            return S_FALSE;
        target = index + 2;
        break;
    default:
        return S_FALSE;
    }
    setI4(end, target);
    return S_OK;
}

HRESULT MenuWndAccessible::accHitTest(LONG x, LONG y, VARIANT* child)
{
    clearOut(child);
    if (const HRESULT entered = enterCall(child); entered != S_OK)
        return entered;
    RECT window;
    const POINT screen = {x, y};
    // A point outside the window answers S_FALSE. If hitTest returns -1, the child id is 0, which
    // reports the menu itself.
    if (!GetWindowRect(m_menu->window(), &window) || !PtInRect(&window, screen))
        return S_FALSE;
    POINT client = screen;
    ScreenToClient(m_menu->window(), &client);
    setI4(child, m_menu->hitTest(client) + 1);
    return S_OK;
}

HRESULT MenuWndAccessible::accDoDefaultAction(VARIANT child)
{
    int index = 0;
    // As in accSelect, the object's own pointer only satisfies the null-pointer check.
    if (const HRESULT entered = enterItemCall(child, this, &index); entered != S_OK)
        return entered;
    if (index < 0)
        return E_INVALIDARG;
    // If invokeIndex refuses the item, the call answers S_FALSE rather than an error.
    return m_menu->invokeIndex(index) ? S_OK : S_FALSE;
}

HRESULT MenuWndAccessible::put_accName(VARIANT, BSTR)
{
    // Names and values cannot be set; a disconnected object still answers CO_E_OBJNOTCONNECTED
    // first.
    return m_menu == nullptr ? CO_E_OBJNOTCONNECTED : E_NOTIMPL;
}

HRESULT MenuWndAccessible::put_accValue(VARIANT, BSTR)
{
    return m_menu == nullptr ? CO_E_OBJNOTCONNECTED : E_NOTIMPL;
}
