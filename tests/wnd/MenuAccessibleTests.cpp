/*
 * Tests the accessibility object that a popup menu window hands out, across its whole life. Each
 * test fills the same model, scripts keys and callbacks on a MenuDriver, and runs them against the
 * menu's window while MenuWnd::trackPopup tracks. The callbacks store results in locals, and the
 * test checks those once trackPopup has returned. The first test runs a table of queries; each
 * query is a closure that turns one IAccessible call into a result code and a short text. The
 * tests also check lifetime: a reference kept past closing leaves an object that answers
 * CO_E_OBJNOTCONNECTED, and liveObjects counts it until its last Release.
 */
#include "fixtures/menu/MenuDriver.h"

#include "fixtures/Wine.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"
#include "wnd/menu/MenuWndAccessible.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Named: the suite builds in unity batches, and these short helper names
// would meet others of the same batch.
namespace menu_accessible_tests {

// Child ids (item index + 1) of the menu below.
constexpr LONG kChildOpen = 1;
constexpr LONG kChildSeparator = 2;
constexpr LONG kChildChecked = 3;
constexpr LONG kChildRecent = 4;
constexpr LONG kChildDisabled = 5;
constexpr LONG kChildUmlaut = 6;
constexpr LONG kChildFirstRow = 7;
constexpr int kAccessibleRows = 200;
// 7 + 200 - 1 = 206, which is also the child count, since the 6 fixed items and the 200 rows take
// ids 1 to 206. The 200 rows make the menu longer than it can show at once, so with the menu
// scrolled to its top the last row is out of view.
constexpr LONG kChildLastRow = kChildFirstRow + kAccessibleRows - 1;

// The order of the appends must match the kChild constants; inserting an item anywhere shifts
// every id after it.
void fillAccessibleMenu(MenuModel& model)
{
    // The TAB, the shortcut text and the default flag give the expected name "Open, Ctrl+O" and
    // the STATE_SYSTEM_DEFAULT bit.
    model.appendItem(1, "&Open\tCtrl+O", kMenuItemDefault);
    model.appendSeparator();
    model.appendItem(2, "&Checked", kMenuItemChecked);
    // Only this item has a submenu, so it alone reports STATE_SYSTEM_HASPOPUP, and its default
    // action opens a child MenuWnd.
    model.appendSubmenu("&Recent")->submenu->appendItem(101, "Inside");
    model.appendItem(3, "Dis&&abled", kMenuItemDisabled);
    // The mnemonic falls on a two-byte UTF-8 sequence, so the shortcut query must return both
    // bytes rather than cut the character.
    model.appendItem(4, "\xC3\x84rger &\xC3\x9C" "ber");
    for (int i = 0; i < kAccessibleRows; ++i)
        model.appendItem(100 + static_cast<uint32_t>(i), "Row");
}

// VT_I4 holds no resource, so the VARIANT can be returned by value and dropped without
// VariantClear.
VARIANT child(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Takes ownership of the BSTR and frees it. A null BSTR becomes "(null)", so expected values can
// tell a missing string from an empty one.
std::string narrow(BSTR text)
{
    if (text == nullptr)
        return "(null)";
    // With -1 the count includes the terminator: "Open, Ctrl+O" gives 13, and the string is sized
    // to 12. The second call's terminator then goes into the slot std::string keeps after its last
    // character.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
    SysFreeString(text);
    return out;
}

// Only VT_EMPTY and VT_I4 get their own text; any other type prints its vt number, so a wrong type
// shows up in the failure message.
std::string describe(const VARIANT& v)
{
    if (v.vt == VT_EMPTY)
        return "empty";
    if (v.vt == VT_I4)
        return "i4 " + std::to_string(v.lVal);
    return "vt " + std::to_string(v.vt);
}

// One call of the table: its result code and what it gave, as text.
struct Answer
{
    HRESULT hr;
    std::string value;
};

using Query = std::function<Answer(IAccessible*)>;

// Each factory captures the child id by value and builds a fresh VARIANT per call. The BSTR starts
// null, so a call that writes nothing reads as "(null)".
Query name(LONG id)
{
    return [id](IAccessible* a) {
        BSTR text = nullptr;
        const HRESULT hr = a->get_accName(child(id), &text);
        return Answer{hr, narrow(text)};
    };
}

Query shortcut(LONG id)
{
    return [id](IAccessible* a) {
        BSTR text = nullptr;
        const HRESULT hr = a->get_accKeyboardShortcut(child(id), &text);
        return Answer{hr, narrow(text)};
    };
}

Query action(LONG id)
{
    return [id](IAccessible* a) {
        BSTR text = nullptr;
        const HRESULT hr = a->get_accDefaultAction(child(id), &text);
        return Answer{hr, narrow(text)};
    };
}

Query role(LONG id)
{
    return [id](IAccessible* a) {
        VARIANT v;
        const HRESULT hr = a->get_accRole(child(id), &v);
        return Answer{hr, describe(v)};
    };
}

Query state(LONG id)
{
    return [id](IAccessible* a) {
        VARIANT v;
        const HRESULT hr = a->get_accState(child(id), &v);
        return Answer{hr, describe(v)};
    };
}

// A direction with no target leaves the result VT_EMPTY, which the table expects as "empty"
// together with S_FALSE.
Query navigate(LONG direction, LONG from)
{
    return [direction, from](IAccessible* a) {
        VARIANT v;
        const HRESULT hr = a->accNavigate(direction, child(from), &v);
        return Answer{hr, describe(v)};
    };
}

// Uses the same format as describe's VT_I4 branch, so expected values can be built from role and
// state constants.
std::string i4Text(LONG bits)
{
    return "i4 " + std::to_string(bits);
}

// name feeds SCOPED_TRACE, so a failing row names itself; hr and value are what the query must
// give.
struct AccessibleCase
{
    const char* name;
    Query query;
    HRESULT hr;
    std::string value;
};

// The table runs with "Open" selected and the menu scrolled to its top.
std::vector<AccessibleCase> accessibleTable(HWND window)
{
    constexpr LONG kFocusable = STATE_SYSTEM_FOCUSABLE;
    // The selected item reports both bits, so the expected state of Open is FOCUSABLE | DEFAULT |
    // FOCUSED | SELECTED.
    constexpr LONG kSelected = STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED;
    return {
        {"child count", [](IAccessible* a) {
             // Expected to be kChildLastRow because child ids run from 1 to the count: 206.
             LONG count = 0;
             const HRESULT hr = a->get_accChildCount(&count);
             return Answer{hr, std::to_string(count)};
         }, S_OK, std::to_string(kChildLastRow)},
        {"name of the menu", name(CHILDID_SELF), S_FALSE, "(null)"},
        {"name: & dropped, TAB as a comma", name(kChildOpen), S_OK, "Open, Ctrl+O"},
        {"name: && as &", name(kChildDisabled), S_OK, "Dis&abled"},
        {"name of a separator", name(kChildSeparator), S_FALSE, "(null)"},
        {"name past the last item", name(kChildLastRow + 1), E_INVALIDARG, "(null)"},
        {"name of a child id that is no VT_I4", [](IAccessible* a) {
             // Same value 1 as Open's id, but typed VT_I2. The expected E_INVALIDARG shows that
             // only VT_I4 child ids are accepted.
             VARIANT v;
             VariantInit(&v);
             v.vt = VT_I2;
             v.iVal = 1;
             BSTR text = nullptr;
             const HRESULT hr = a->get_accName(v, &text);
             return Answer{hr, narrow(text)};
         }, E_INVALIDARG, "(null)"},
        {"name into a null pointer", [](IAccessible* a) { return Answer{a->get_accName(child(kChildOpen), nullptr), ""}; },
         E_POINTER, ""},
        {"role of the menu", role(CHILDID_SELF), S_OK, i4Text(ROLE_SYSTEM_MENUPOPUP)},
        {"role of an item", role(kChildOpen), S_OK, i4Text(ROLE_SYSTEM_MENUITEM)},
        {"role of a separator", role(kChildSeparator), S_OK, i4Text(ROLE_SYSTEM_SEPARATOR)},
        {"state of the menu", state(CHILDID_SELF), S_OK, i4Text(STATE_SYSTEM_FLOATING)},
        {"state of the selected default item", state(kChildOpen), S_OK,
         i4Text(kFocusable | STATE_SYSTEM_DEFAULT | kSelected)},
        {"state of a separator", state(kChildSeparator), S_OK, i4Text(STATE_SYSTEM_UNAVAILABLE)},
        {"state of a checked item", state(kChildChecked), S_OK, i4Text(kFocusable | STATE_SYSTEM_CHECKED)},
        {"state of a submenu item", state(kChildRecent), S_OK, i4Text(kFocusable | STATE_SYSTEM_HASPOPUP)},
        {"state of a disabled item", state(kChildDisabled), S_OK, i4Text(STATE_SYSTEM_UNAVAILABLE)},
        {"state of a scrolled-out item", state(kChildLastRow), S_OK, i4Text(kFocusable | STATE_SYSTEM_INVISIBLE)},
        {"shortcut: the mnemonic", shortcut(kChildOpen), S_OK, "O"},
        {"shortcut: a whole UTF-8 character", shortcut(kChildUmlaut), S_OK, "\xC3\x9C"},
        {"shortcut of an item without one", shortcut(kChildFirstRow), S_FALSE, "(null)"},
        {"shortcut of the menu", shortcut(CHILDID_SELF), S_FALSE, "(null)"},
        {"focus", [](IAccessible* a) {
             // VK_DOWN selected Open before the table runs, so focus and selection both name child
             // 1.
             VARIANT v;
             const HRESULT hr = a->get_accFocus(&v);
             return Answer{hr, describe(v)};
         }, S_OK, "i4 1"},
        {"selection", [](IAccessible* a) {
             VARIANT v;
             const HRESULT hr = a->get_accSelection(&v);
             return Answer{hr, describe(v)};
         }, S_OK, "i4 1"},
        {"default action of an item", action(kChildOpen), S_OK, "Execute"},
        {"default action of a disabled item", action(kChildDisabled), S_FALSE, "(null)"},
        {"default action of the menu", action(CHILDID_SELF), S_FALSE, "(null)"},
        {"value", [](IAccessible* a) {
             // Menu items carry no value: S_FALSE and no string.
             BSTR text = nullptr;
             const HRESULT hr = a->get_accValue(child(kChildOpen), &text);
             return Answer{hr, narrow(text)};
         }, S_FALSE, "(null)"},
        {"help topic", [](IAccessible* a) {
             // topic starts as 7, and the expected "(null) 0" shows the call clears both out
             // parameters while it returns E_NOTIMPL.
             BSTR file = nullptr;
             LONG topic = 7;
             const HRESULT hr = a->get_accHelpTopic(&file, child(kChildOpen), &topic);
             return Answer{hr, narrow(file) + " " + std::to_string(topic)};
         }, E_NOTIMPL, "(null) 0"},
        {"an item is no object of its own", [](IAccessible* a) {
             // Seeded with a non-null dummy, so "null" proves that get_accChild writes null for an
             // item instead of leaving the pointer untouched.
             IDispatch* object = reinterpret_cast<IDispatch*>(1);
             const HRESULT hr = a->get_accChild(child(kChildOpen), &object);
             return Answer{hr, object == nullptr ? "null" : "set"};
         }, S_FALSE, "null"},
        {"next of the first item", navigate(NAVDIR_NEXT, kChildOpen), S_OK, "i4 2"},
        {"up from the third", navigate(NAVDIR_UP, kChildChecked), S_OK, "i4 2"},
        {"previous of the first", navigate(NAVDIR_PREVIOUS, kChildOpen), S_FALSE, "empty"},
        {"down from the last", navigate(NAVDIR_DOWN, kChildLastRow), S_FALSE, "empty"},
        {"first child of the menu", navigate(NAVDIR_FIRSTCHILD, CHILDID_SELF), S_OK, "i4 1"},
        {"last child of the menu", navigate(NAVDIR_LASTCHILD, CHILDID_SELF), S_OK, i4Text(kChildLastRow)},
        {"first child of an item", navigate(NAVDIR_FIRSTCHILD, kChildOpen), S_FALSE, "empty"},
        {"next of the menu itself", navigate(NAVDIR_NEXT, CHILDID_SELF), S_FALSE, "empty"},
        {"left", navigate(NAVDIR_LEFT, kChildChecked), S_FALSE, "empty"},
        {"from a child id out of range", navigate(NAVDIR_NEXT, kChildLastRow + 5), E_INVALIDARG, "empty"},
        {"location of the menu", [window](IAccessible* a) {
             // accLocation reports width and height, not right and bottom, so the comparison
             // converts the window rectangle.
             LONG x = 0, y = 0, w = 0, h = 0;
             const HRESULT hr = a->accLocation(&x, &y, &w, &h, child(CHILDID_SELF));
             RECT r;
             GetWindowRect(window, &r);
             return Answer{hr, x == r.left && y == r.top && w == r.right - r.left && h == r.bottom - r.top ? "window"
                                                                                                         : "other"};
         }, S_OK, "window"},
        {"location of an item", [window](IAccessible* a) {
             // itemScreenRect takes a zero-based index, hence kChildChecked - 1. The h > 0 check
             // stops two empty rectangles from counting as a match.
             LONG x = 0, y = 0, w = 0, h = 0;
             const HRESULT hr = a->accLocation(&x, &y, &w, &h, child(kChildChecked));
             RECT r;
             MenuWnd::fromWindow(window)->itemScreenRect(kChildChecked - 1, &r);
             return Answer{hr, x == r.left && y == r.top && w == r.right - r.left && h == r.bottom - r.top && h > 0
                                   ? "item"
                                   : "other"};
         }, S_OK, "item"},
        {"location of a scrolled-out item", [](IAccessible* a) {
             // With the menu at its top, the last row lies outside the visible rows, so it has no
             // location and the call gives S_FALSE.
             LONG x = 0, y = 0, w = 0, h = 0;
             return Answer{a->accLocation(&x, &y, &w, &h, child(kChildLastRow)), ""};
         }, S_FALSE, ""},
        {"hit test on an item", [window](IAccessible* a) {
             // itemCentre is zero-based too; the hit maps back to child id index + 1 = 3.
             const POINT p = itemCentre(window, kChildChecked - 1);
             VARIANT v;
             const HRESULT hr = a->accHitTest(p.x, p.y, &v);
             return Answer{hr, describe(v)};
         }, S_OK, i4Text(kChildChecked)},
        {"hit test on the frame", [window](IAccessible* a) {
             // The window's top-left corner is part of the frame and not of any item, so the hit
             // gives CHILDID_SELF (0) and not an item id.
             RECT r;
             GetWindowRect(window, &r);
             VARIANT v;
             const HRESULT hr = a->accHitTest(r.left, r.top, &v);
             return Answer{hr, describe(v)};
         }, S_OK, "i4 0"},
        {"hit test outside", [window](IAccessible* a) {
             // A point 5 pixels right of the window is outside the menu: S_FALSE and an empty
             // VARIANT.
             RECT r;
             GetWindowRect(window, &r);
             VARIANT v;
             const HRESULT hr = a->accHitTest(r.right + 5, r.top, &v);
             return Answer{hr, describe(v)};
         }, S_FALSE, "empty"},
        {"query for IDispatch", [](IAccessible* a) {
             IDispatch* dispatch = nullptr;
             const HRESULT hr = a->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(&dispatch));
             // Both pointers are compared as IUnknown, since IAccessible derives from IDispatch
             // and the object must hand back itself; the reference QueryInterface added is
             // released.
             const bool same = static_cast<IUnknown*>(dispatch) == static_cast<IUnknown*>(a);
             if (dispatch != nullptr)
                 dispatch->Release();
             return Answer{hr, same ? "same" : "other"};
         }, S_OK, "same"},
        {"query for another interface", [](IAccessible* a) {
             // Seeded with a non-null value, so the expected "null" shows a refused QueryInterface
             // clears its out pointer.
             void* other = a;
             const HRESULT hr = a->QueryInterface(__uuidof(IEnumVARIANT), &other);
             return Answer{hr, other == nullptr ? "null" : "set"};
         }, E_NOINTERFACE, "null"},
        {"type information", [](IAccessible* a) {
             // count starts as 9 and info as a dummy, so "0 none" proves both calls write their
             // out parameters.
             UINT count = 9;
             const HRESULT hr = a->GetTypeInfoCount(&count);
             ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
             const HRESULT infoHr = a->GetTypeInfo(0, 0, &info);
             return Answer{hr, std::to_string(count) + (infoHr == E_NOTIMPL && info == nullptr ? " none" : " some")};
         }, S_OK, "0 none"},
        {"renaming", [](IAccessible* a) { return Answer{a->put_accName(child(kChildOpen), nullptr), ""}; }, E_NOTIMPL, ""},
    };
}

// Asks the menu window for its object the way a client's WM_GETOBJECT does
// and takes a reference of the test's own.
IAccessible* objectOf(HWND window, LRESULT* lresult)
{
    *lresult = SendMessageW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<DWORD>(OBJID_CLIENT)));
    // The LRESULT is not turned back into an object. The pointer is read straight from MenuWnd and
    // AddRef'd, so the caller owns one reference and must Release it.
    IAccessible* object = MenuWnd::fromWindow(window)->accessibleObject();
    if (object != nullptr)
        object->AddRef();
    return object;
}

TEST(MenuAccessible, OperationsAnswerForTheMenuAndItsItems)
{
    MenuDriver driver;
    IAccessible* held = nullptr;
    ULONG referencesWhileOpen = 0;
    IAccessible* again = nullptr;
    driver.key(VK_DOWN).run([&](HWND window) {
        LRESULT lresult = 0;
        held = objectOf(window, &lresult);
        ASSERT_NE(held, nullptr);
        // Without a marshalled reference (LresultFromObject failed, as it
        // does under Wine) the window's and the test's are all there are.
        if (FAILED(static_cast<HRESULT>(lresult))) {
            // AddRef returns the new count: the window's reference, the test's and this one make
            // 3, which is checked after the menu closes. The Release undoes it at once.
            referencesWhileOpen = held->AddRef();
            held->Release();
        }
        // A second request, released at once, lets the test check that asking again returns the
        // same object rather than a new one.
        objectOf(window, &lresult)->Release();
        again = MenuWnd::fromWindow(window)->accessibleObject();
        for (const AccessibleCase& c : accessibleTable(window)) {
            SCOPED_TRACE(c.name);
            const Answer answer = c.query(held);
            EXPECT_EQ(answer.hr, c.hr);
            EXPECT_EQ(answer.value, c.value);
        }
        // get_accParent must give a non-null IDispatch, and the test releases the reference it
        // receives.
        IDispatch* parent = nullptr;
        EXPECT_EQ(held->get_accParent(&parent), S_OK);
        EXPECT_NE(parent, nullptr);
        if (parent != nullptr)
            parent->Release();
    }).key(VK_ESCAPE);
    MenuModel model;
    fillAccessibleMenu(model);
    MenuWnd menu;
    // Read before tracking, so the later comparisons count only objects made for this menu.
    const long liveBefore = MenuWndAccessible::liveObjects();
    EXPECT_EQ(menu.trackPopup(&model, driver.params()), 0u);
    ASSERT_NE(held, nullptr);
    // Both requests during tracking returned one pointer: while it is open, the window keeps a
    // single object.
    EXPECT_EQ(again, held);
    if (referencesWhileOpen != 0) {
        EXPECT_EQ(referencesWhileOpen, 3u);
    }

    // Closed: the test's reference keeps a disconnected object.
    EXPECT_EQ(MenuWndAccessible::liveObjects(), liveBefore + 1);
    // Every entry, the type-information query included, must give CO_E_OBJNOTCONNECTED. The out
    // parameters are left uninitialised because they are never read.
    const std::vector<std::function<HRESULT(IAccessible*)>> calls = {
        [](IAccessible* a) { LONG n; return a->get_accChildCount(&n); },
        [](IAccessible* a) { BSTR t; return a->get_accName(child(kChildOpen), &t); },
        [](IAccessible* a) { VARIANT v; return a->get_accState(child(kChildOpen), &v); },
        [](IAccessible* a) { VARIANT v; return a->get_accRole(child(CHILDID_SELF), &v); },
        [](IAccessible* a) { VARIANT v; return a->get_accFocus(&v); },
        [](IAccessible* a) { VARIANT v; return a->accNavigate(NAVDIR_NEXT, child(kChildOpen), &v); },
        [](IAccessible* a) { VARIANT v; return a->accHitTest(0, 0, &v); },
        [](IAccessible* a) { LONG x, y, w, h; return a->accLocation(&x, &y, &w, &h, child(CHILDID_SELF)); },
        [](IAccessible* a) { return a->accSelect(SELFLAG_TAKEFOCUS, child(kChildOpen)); },
        [](IAccessible* a) { return a->accDoDefaultAction(child(kChildOpen)); },
        [](IAccessible* a) { IDispatch* p; return a->get_accParent(&p); },
        [](IAccessible* a) { UINT n; return a->GetTypeInfoCount(&n); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i](held), CO_E_OBJNOTCONNECTED);
    }
    // The test's reference was the last one, so Release returns 0 and the live count falls back to
    // where it started.
    EXPECT_EQ(held->Release(), 0u);
    EXPECT_EQ(MenuWndAccessible::liveObjects(), liveBefore);
}

TEST(MenuAccessible, SelectingAndDefaultActionsWorkWhileTracking)
{
    MenuDriver driver;
    HRESULT selectHr = E_FAIL;
    int selectedAfter = -1;
    HRESULT separatorHr = E_FAIL;
    HRESULT noFlagHr = E_FAIL;
    HRESULT menuSelectHr = E_FAIL;
    HRESULT openHr = E_FAIL;
    HRESULT selfActionHr = E_FAIL;
    HRESULT disabledActionHr = E_FAIL;
    int childSelected = -2;
    IAccessible* submenuObject = nullptr;
    driver.run([&](HWND window) {
        LRESULT lresult = 0;
        IAccessible* a = objectOf(window, &lresult);
        // TAKEFOCUS moves the menu's own selection; selectedIndex is zero-based, so the expected
        // value is kChildChecked - 1 = 2.
        selectHr = a->accSelect(SELFLAG_TAKEFOCUS, child(kChildChecked));
        selectedAfter = MenuWnd::fromWindow(window)->selectedIndex();
        // A separator cannot be selected, so it gets S_FALSE. The next calls give E_INVALIDARG for
        // an empty flag set and for CHILDID_SELF as a target.
        separatorHr = a->accSelect(SELFLAG_TAKESELECTION, child(kChildSeparator));
        noFlagHr = a->accSelect(SELFLAG_NONE, child(kChildChecked));
        menuSelectHr = a->accSelect(SELFLAG_TAKEFOCUS, child(CHILDID_SELF));
        selfActionHr = a->accDoDefaultAction(child(CHILDID_SELF));
        // A disabled item refuses its default action with S_FALSE; a submenu item's default action
        // opens the submenu.
        disabledActionHr = a->accDoDefaultAction(child(kChildDisabled));
        // A submenu opens with nothing selected in it.
        openHr = a->accDoDefaultAction(child(kChildRecent));
        a->Release();
        // openChild is the submenu that the default action on Recent opened; its selectedIndex
        // stays -1.
        MenuWnd* sub = MenuWnd::fromWindow(window)->openChild();
        ASSERT_NE(sub, nullptr);
        childSelected = sub->selectedIndex();
        // Kept past this callback: once VK_ESCAPE closes the submenu, the object must report
        // itself disconnected.
        submenuObject = objectOf(sub->window(), &lresult);
    }).key(VK_ESCAPE).run([&](HWND window) {
        // The closed submenu let go of its object.
        ASSERT_NE(submenuObject, nullptr);
        LONG count = 0;
        EXPECT_EQ(submenuObject->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
        EXPECT_EQ(submenuObject->Release(), 0u);
        LRESULT lresult = 0;
        IAccessible* a = objectOf(window, &lresult);
        // Runs the Checked item's command, which ends tracking, so trackPopup returns its command
        // id, 2.
        EXPECT_EQ(a->accDoDefaultAction(child(kChildChecked)), S_OK);
        a->Release();
    });
    MenuModel model;
    fillAccessibleMenu(model);
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&model, driver.params()), 2u);
    EXPECT_EQ(selectHr, S_OK);
    EXPECT_EQ(selectedAfter, kChildChecked - 1);
    EXPECT_EQ(separatorHr, S_FALSE);
    EXPECT_EQ(noFlagHr, E_INVALIDARG);
    EXPECT_EQ(menuSelectHr, E_INVALIDARG);
    EXPECT_EQ(selfActionHr, E_INVALIDARG);
    EXPECT_EQ(disabledActionHr, S_FALSE);
    EXPECT_EQ(openHr, S_OK);
    EXPECT_EQ(childSelected, -1);
    EXPECT_FALSE(driver.watchdogFired());
}

TEST(MenuAccessible, ClientsFindTheMenuThroughAccessibleObjectFromWindow)
{
    // AccessibleObjectFromWindow goes through the LRESULT that WM_GETOBJECT returns, unlike
    // objectOf, so this is the path an outside client takes.
    SKIP_UNDER_WINE("Wine's LresultFromObject refuses an IAccessible of ours (E_NOINTERFACE), so "
                    "AccessibleObjectFromWindow on a menu fails there");
    MenuDriver driver;
    HRESULT found = E_FAIL;
    std::string firstName;
    LONG menuRole = 0;
    driver.key(VK_DOWN).run([&](HWND window) {
        IAccessible* object = nullptr;
        found = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&object));
        // On failure firstName stays empty and menuRole stays 0, so the expectations after
        // trackPopup report the failure.
        if (object == nullptr)
            return;
        BSTR text = nullptr;
        object->get_accName(child(kChildOpen), &text);
        firstName = narrow(text);
        VARIANT v;
        object->get_accRole(child(CHILDID_SELF), &v);
        menuRole = v.lVal;
        object->Release();
    }).key(VK_ESCAPE);
    MenuModel model;
    fillAccessibleMenu(model);
    MenuWnd menu;
    menu.trackPopup(&model, driver.params());
    EXPECT_EQ(found, S_OK);
    EXPECT_EQ(firstName, "Open, Ctrl+O");
    EXPECT_EQ(menuRole, ROLE_SYSTEM_MENUPOPUP);
}

}
