/*
 * Tests CaretMonitor, which hears caret show, move and hide events through a WinEvent hook, asks
 * an accessible object for the caret's location and records the caret window, its top-level window
 * and the caret point. setCaretObjectSource swaps the real lookups for fakeFromEvent and
 * fakeFromWindow, which are configured through the global g_source and log which windows they were
 * asked about. Each FakeCaret counts itself in g_source.alive, so a test can check that every
 * object handed out was released. RecordingMonitor logs each event it hears before handling it as
 * usual. The fixture's raise() posts an event and pumps messages until the monitor has heard it.
 */
#include "wnd/caret/CaretMonitor.h"

#include "base/DebugOutput.h"
#include "base/string/String.h"
#include "fixtures/GreySquare.h"
#include "fixtures/Wine.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// An accessible caret object at a chosen place. Wine serves no caret
// objects, so the tests hand these out through the monitor's object source.
class FakeCaret : public IAccessible
{
public:
    // The counter in g_source goes up here and down in Release. The reference count starts at 1,
    // which is the reference the receiver of answer() owns.
    FakeCaret(LONG x, LONG y, int* alive) : m_x(x), m_y(y), m_alive(alive) { ++*m_alive; }

    // All three interfaces resolve to the same object. Each successful query adds a reference that
    // the caller must release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    // The object deletes itself when the last reference goes, and it lowers the alive counter
    // first. g_source.alive therefore returns to 0 only when every caret object made has been
    // released.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) {
            --*m_alive;
            delete this;
        }
        return left;
    }

    // Reports a 1x16 box whose top-left corner is the point the test chose. The recorded caret
    // point is checked against m_x and m_y.
    HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* width, LONG* height, VARIANT child) override
    {
        // Only the caret object itself has a location.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF)
            return E_INVALIDARG;
        *x = m_x;
        *y = m_y;
        *width = 1;
        *height = 16;
        return S_OK;
    }

    // Every other IAccessible member answers E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR*, VARIANT, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // The destructor is private, so a caret can only be destroyed through Release.
    virtual ~FakeCaret() = default;

    ULONG m_references = 1;
    LONG m_x;
    LONG m_y;
    int* m_alive;
};

// What the object source answers.
enum class Answer
{
    Serves,
    Fails,
    // Success without an object: a broken server.
    SucceedsEmpty,
};

// Configuration and log of the fake object source. By default the event lookup serves a caret and
// the window lookup fails, so the foreground fallback is only used when a test sets fromEvent to
// something else.
struct CaretSource
{
    Answer fromEvent = Answer::Serves;
    Answer fromWindow = Answer::Fails;
    LONG x = 0;
    LONG y = 0;
    // The windows each lookup was asked about, in call order. They are recorded even when the
    // request is rejected.
    std::vector<HWND> eventWindows;
    std::vector<HWND> windowWindows;
    // Number of FakeCaret objects currently alive.
    int alive = 0;
};

// The fake source functions receive no context, so their settings live in this global. Every test
// resets it to CaretSource{} before installing the fakes.
CaretSource g_source;

// Always clears the out pointer first. Fails gives E_NOTIMPL with no object, Serves makes a caret
// at g_source.x and g_source.y, and SucceedsEmpty returns S_OK with a null object.
HRESULT answer(Answer how, IAccessible** object)
{
    *object = nullptr;
    if (how == Answer::Fails)
        return E_NOTIMPL;
    if (how == Answer::Serves)
        *object = new FakeCaret(g_source.x, g_source.y, &g_source.alive);
    return S_OK;
}

// Only the caret object is answered. The child VARIANT is filled as VT_I4 with the event's child
// id, so that accLocation accepts CHILDID_SELF.
HRESULT fakeFromEvent(HWND window, DWORD objectId, DWORD childId, IAccessible** object, VARIANT* child)
{
    g_source.eventWindows.push_back(window);
    if (static_cast<LONG>(objectId) != OBJID_CARET)
        return E_INVALIDARG;
    child->vt = VT_I4;
    child->lVal = static_cast<LONG>(childId);
    return answer(g_source.fromEvent, object);
}

// Answers only a request for the caret object as IAccessible. Any other id or interface gets
// E_INVALIDARG after the window is logged.
HRESULT fakeFromWindow(HWND window, DWORD objectId, REFIID iid, void** object)
{
    g_source.windowWindows.push_back(window);
    if (static_cast<LONG>(objectId) != OBJID_CARET || iid != __uuidof(IAccessible))
        return E_INVALIDARG;
    return answer(g_source.fromWindow, reinterpret_cast<IAccessible**>(object));
}

// Hears every event the hook passes on, and records the caret as usual.
class RecordingMonitor : public CaretMonitor
{
public:
    struct Event
    {
        DWORD event;
        HWND window;
        LONG child;
    };

    // Logs the event before passing it to the base class, so an event is recorded even if the base
    // ignores it.
    void onCaretEvent(DWORD event, HWND window, LONG childId) override
    {
        events.push_back({event, window, childId});
        CaretMonitor::onCaretEvent(event, window, childId);
    }

    std::vector<Event> events;
};

// Polls the condition and pumps waiting messages every 10 ms for up to about 5 seconds. It returns
// false on timeout. The unsigned subtraction of tick counts stays correct when GetTickCount wraps.
bool pumpUntil(const std::function<bool()>& condition)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > 5000)
            return false;
        pumpWaitingMessages();
        Sleep(10);
    }
    return true;
}

// Turns the RECT into a position and size for CreateWindowExW. The window class defaults to
// STATIC.
HWND makeWindow(DWORD style, HWND parent, RECT where, const wchar_t* className = L"STATIC")
{
    return CreateWindowExW(0, className, L"", style, where.left, where.top, where.right - where.left,
                           where.bottom - where.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Wine delivers the hide event of a visible window of this thread to the
// hook two seconds late, so the windows stay hidden (a caret's window needs
// no showing) and are destroyed after the monitor.
class CaretMonitorTest : public testing::Test
{
protected:
    // g_source is reset before the fakes are installed, so counts from earlier tests cannot leak
    // in. Neither window is shown, as the class comment explains.
    void SetUp() override
    {
        g_source = CaretSource{};
        setCaretObjectSource(fakeFromEvent, fakeFromWindow);
        window = makeWindow(WS_POPUP, nullptr, {100, 100, 500, 400});
        other = makeWindow(WS_POPUP, nullptr, {600, 100, 900, 400});
        pumpWaitingMessages();
    }

    // Teardown order: the monitor goes first, then the windows. Messages are pumped and the real
    // source is restored. The alive count is checked last, once nothing can still hold a caret
    // object.
    void TearDown() override
    {
        owned.reset();
        for (HWND made : {window, other})
            DestroyWindow(made);
        pumpWaitingMessages();
        setCaretObjectSource(nullptr, nullptr);
        EXPECT_EQ(g_source.alive, 0) << "every caret object is released";
    }

    // Raises the event as an application's caret would, and waits until the
    // monitor has heard it.
    void raise(DWORD event, HWND of, LONG x = 0, LONG y = 0)
    {
        // Sets the point the fake caret will report before the event is sent.
        g_source.x = x;
        g_source.y = y;
        const size_t heard = monitor.events.size();
        // Only events whose object is OBJID_CARET with CHILDID_SELF are raised here. An ASSERT
        // inside this void helper only leaves raise(), not the test, so later checks still run
        // after a timeout.
        NotifyWinEvent(event, of, OBJID_CARET, CHILDID_SELF);
        ASSERT_TRUE(pumpUntil([&] { return monitor.events.size() > heard; }));
    }

    // The monitor is held by a unique_ptr so that TearDown can destroy it before the windows. The
    // reference is declared after the pointer because members initialise in declaration order.
    std::unique_ptr<RecordingMonitor> owned = std::make_unique<RecordingMonitor>();
    RecordingMonitor& monitor = *owned;
    HWND window = nullptr;
    HWND other = nullptr;
};

// Calls caretHookProc directly with a null hook handle. Only show, hide and location-change events
// for OBJID_CARET may reach the monitor, and other events or other objects are dropped.
TEST(CaretHook, PassesOnlyCaretObjectsOfTheThreeEvents)
{
    struct HookCase
    {
        const char* name;
        DWORD event;
        LONG objectId;
        bool passed;
    };
    const HookCase cases[] = {
        {"caret shown", EVENT_OBJECT_SHOW, OBJID_CARET, true},
        {"caret hidden", EVENT_OBJECT_HIDE, OBJID_CARET, true},
        {"caret moved", EVENT_OBJECT_LOCATIONCHANGE, OBJID_CARET, true},
        {"a window shown", EVENT_OBJECT_SHOW, OBJID_WINDOW, false},
        {"the cursor moved", EVENT_OBJECT_LOCATIONCHANGE, OBJID_CURSOR, false},
        {"caret created", EVENT_OBJECT_CREATE, OBJID_CARET, false},
        {"caret focused", EVENT_OBJECT_FOCUS, OBJID_CARET, false},
        {"caret value", EVENT_OBJECT_VALUECHANGE, OBJID_CARET, false},
    };
    g_source = CaretSource{};
    setCaretObjectSource(fakeFromEvent, fakeFromWindow);
    RecordingMonitor monitor;
    HWND window = makeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        monitor.events.clear();
        // The call is synchronous, so the monitor's log can be checked at once without pumping
        // messages.
        caretHookProc(nullptr, c.event, window, c.objectId, CHILDID_SELF, 0, 0);
        ASSERT_EQ(monitor.events.size(), c.passed ? 1u : 0u);
        if (c.passed) {
            EXPECT_EQ(monitor.events[0].event, c.event);
            EXPECT_EQ(monitor.events[0].window, window);
        }
    }
    DestroyWindow(window);
    setCaretObjectSource(nullptr, nullptr);
    EXPECT_EQ(g_source.alive, 0);
}

// Three non-caret events are sent before the three caret events. The monitor must hear only the
// caret events, in order, and take its point from the fake's 150,120.
TEST_F(CaretMonitorTest, TheHooksHearCaretEventsOfTheWholeDesktop)
{
    NotifyWinEvent(EVENT_OBJECT_SHOW, window, OBJID_WINDOW, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CARET, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, window, OBJID_CURSOR, CHILDID_SELF);
    g_source.x = 150;
    g_source.y = 120;
    NotifyWinEvent(EVENT_OBJECT_SHOW, window, OBJID_CARET, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, window, OBJID_CARET, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_HIDE, window, OBJID_CARET, CHILDID_SELF);
    // Waits for the third event, then requires that there are exactly three.
    ASSERT_TRUE(pumpUntil([&] { return monitor.events.size() >= 3; }));
    ASSERT_EQ(monitor.events.size(), 3u);
    EXPECT_EQ(monitor.events[0].event, static_cast<DWORD>(EVENT_OBJECT_SHOW));
    EXPECT_EQ(monitor.events[1].event, static_cast<DWORD>(EVENT_OBJECT_LOCATIONCHANGE));
    EXPECT_EQ(monitor.events[2].event, static_cast<DWORD>(EVENT_OBJECT_HIDE));
    for (const auto& event : monitor.events)
        EXPECT_EQ(event.window, window);
    EXPECT_EQ(monitor.caretX(), 150);
    EXPECT_EQ(monitor.caretY(), 120);
}

// Before any event, both windows are null and the point is -1,-1.
TEST_F(CaretMonitorTest, AShownOrMovedCaretIsRecorded)
{
    EXPECT_EQ(monitor.caretWindow(), nullptr);
    EXPECT_EQ(monitor.topLevelWindow(), nullptr);
    EXPECT_EQ(monitor.caretX(), -1);
    EXPECT_EQ(monitor.caretY(), -1);
    raise(EVENT_OBJECT_SHOW, window, 150, 120);
    EXPECT_EQ(monitor.caretWindow(), window);
    EXPECT_EQ(monitor.topLevelWindow(), window);
    EXPECT_EQ(monitor.caretX(), 150);
    EXPECT_EQ(monitor.caretY(), 120);
    // The window's edges count as inside.
    raise(EVENT_OBJECT_LOCATIONCHANGE, window, 500, 400);
    EXPECT_EQ(monitor.caretWindow(), window);
    EXPECT_EQ(monitor.caretX(), 500);
    EXPECT_EQ(monitor.caretY(), 400);
    // A caret in another window switches both the caret window and the top-level window to that
    // window.
    raise(EVENT_OBJECT_LOCATIONCHANGE, other, 700, 200);
    EXPECT_EQ(monitor.caretWindow(), other);
    EXPECT_EQ(monitor.topLevelWindow(), other);
}

// A lookup that reports 0,0 is dropped whole: the window and point from the earlier show both
// stay.
TEST_F(CaretMonitorTest, ACaretAtTheOriginIsIgnored)
{
    raise(EVENT_OBJECT_SHOW, window, 150, 120);
    raise(EVENT_OBJECT_LOCATIONCHANGE, other, 0, 0);
    EXPECT_EQ(monitor.caretWindow(), window);
    EXPECT_EQ(monitor.caretX(), 150);
    EXPECT_EQ(monitor.caretY(), 120);
}

// The window spans 100..500 horizontally, so x = 501 is just outside it. The caret window is
// cleared, but the top-level window and the previous point remain.
TEST_F(CaretMonitorTest, ACaretOutsideItsWindowClearsTheCaretWindowButKeepsThePoint)
{
    raise(EVENT_OBJECT_SHOW, window, 150, 120);
    raise(EVENT_OBJECT_LOCATIONCHANGE, window, 501, 120);
    EXPECT_EQ(monitor.caretWindow(), nullptr);
    EXPECT_EQ(monitor.topLevelWindow(), window);
    EXPECT_EQ(monitor.caretX(), 150);
    EXPECT_EQ(monitor.caretY(), 120);
}

// A hide for a window other than the recorded one is ignored. A hide for the recorded window
// clears both windows but keeps the last point.
TEST_F(CaretMonitorTest, HidingAnotherWindowsCaretChangesNothing)
{
    raise(EVENT_OBJECT_SHOW, window, 150, 120);
    raise(EVENT_OBJECT_HIDE, other);
    EXPECT_EQ(monitor.caretWindow(), window);
    EXPECT_EQ(monitor.topLevelWindow(), window);
    raise(EVENT_OBJECT_HIDE, window);
    EXPECT_EQ(monitor.caretWindow(), nullptr);
    EXPECT_EQ(monitor.topLevelWindow(), nullptr);
    EXPECT_EQ(monitor.caretX(), 150);
    EXPECT_EQ(monitor.caretY(), 120);
    // Hiding asks no accessible object.
    EXPECT_EQ(g_source.eventWindows.size(), 1u);
}

TEST_F(CaretMonitorTest, ACaretInADialogsControlHasTheDialogAsTopLevelWindow)
{
    // GetParent of a popup gives its owner: the climb stops at the dialog.
    HWND owner = makeWindow(WS_OVERLAPPEDWINDOW, nullptr, {50, 50, 700, 600});
    // The chain is edit in group in dialog, and the dialog is a popup owned by an overlapped
    // window.
    HWND dialog = makeWindow(WS_POPUP | WS_CAPTION, owner, {100, 100, 500, 400});
    HWND group = makeWindow(WS_CHILD | WS_VISIBLE, dialog, {10, 10, 300, 200});
    HWND edit = makeWindow(WS_CHILD | WS_VISIBLE, group, {10, 10, 200, 40}, L"EDIT");
    ASSERT_NE(edit, nullptr);
    RECT bounds;
    GetWindowRect(edit, &bounds);
    // Places the caret 5 pixels inside the edit's screen rectangle, so that it counts as inside
    // the edit.
    raise(EVENT_OBJECT_SHOW, edit, bounds.left + 5, bounds.top + 5);
    EXPECT_EQ(monitor.caretWindow(), edit);
    EXPECT_EQ(monitor.topLevelWindow(), dialog);

    // A control of an overlapped window climbs to the window itself.
    HWND field = makeWindow(WS_CHILD | WS_VISIBLE, owner, {400, 400, 500, 430}, L"EDIT");
    GetWindowRect(field, &bounds);
    raise(EVENT_OBJECT_SHOW, field, bounds.left + 5, bounds.top + 5);
    EXPECT_EQ(monitor.topLevelWindow(), owner);
    // Destroying a parent also destroys its children. The dialog goes before its owner.
    DestroyWindow(dialog);
    DestroyWindow(owner);
}

// When the event's window yields no caret object, the monitor asks the foreground window through
// the window lookup and records that window if it serves a caret.
TEST_F(CaretMonitorTest, TheForegroundWindowStandsInForAWindowWithoutACaretObject)
{
    // SW_SHOWNA shows the window without activating it. The test then uses whatever window
    // GetForegroundWindow reports, and does not assume it is this one.
    ShowWindow(window, SW_SHOWNA);
    SetForegroundWindow(window);
    pumpWaitingMessages();
    HWND foreground = GetForegroundWindow();
    ASSERT_NE(foreground, nullptr);
    RECT bounds;
    ASSERT_TRUE(GetWindowRect(foreground, &bounds));
    const LONG x = bounds.left + 3;
    const LONG y = bounds.top + 3;

    struct FallbackCase
    {
        const char* name;
        Answer fromEvent;
        Answer fromWindow;
        bool recorded;
    };
    const FallbackCase cases[] = {
        {"the event's window serves none", Answer::Fails, Answer::Serves, true},
        {"success without an object counts as none", Answer::SucceedsEmpty, Answer::Serves, true},
        {"the foreground serves none either", Answer::Fails, Answer::Fails, false},
        {"nor does an empty success of the foreground", Answer::Fails, Answer::SucceedsEmpty, false},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the known state other at 700,200, so a lookup that fails leaves
        // exactly that state.
        monitor.setCaret(other, 700, 200);
        g_source.fromEvent = c.fromEvent;
        g_source.fromWindow = c.fromWindow;
        g_source.windowWindows.clear();
        raise(EVENT_OBJECT_LOCATIONCHANGE, other, x, y);
        // In every case the window lookup is asked exactly once, and only for the foreground
        // window.
        EXPECT_EQ(g_source.windowWindows, std::vector<HWND>{foreground});
        EXPECT_EQ(monitor.caretWindow(), c.recorded ? foreground : other);
        EXPECT_EQ(monitor.caretX(), c.recorded ? x : 700);
    }
}

// Collects the debug output.
class DebugLines : public DebugOutputSink
{
public:
    DebugLines() : m_previous(setDebugOutputSink(this)) {}
    ~DebugLines() override { setDebugOutputSink(m_previous); }
    void write(const char* text) override { lines.emplace_back(text); }

    std::vector<std::string> lines;

private:
    DebugOutputSink* m_previous;
};

// With no fake source installed the real lookups run. The event's window has already been
// destroyed, so the lookup fails and reports a name line, an HRESULT line and a GetLastError line.
// Under Wine the foreground fallback fails too and adds a second triple.
TEST(CaretMonitor, TheRealLookupReportsWhatFailed)
{
    setCaretObjectSource(nullptr, nullptr);
    // COM is initialised for the real accessibility calls. The inner block makes sure the monitor
    // and the sink are gone before CoUninitialize.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        RecordingMonitor monitor;
        // A window that is gone serves no caret on any system.
        HWND gone = makeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
        DestroyWindow(gone);
        DebugLines debug;
        monitor.onCaretEvent(EVENT_OBJECT_SHOW, gone, CHILDID_SELF);
        ASSERT_GE(debug.lines.size(), 3u);
        EXPECT_EQ(debug.lines[0], StringPrintf("AccessibleObjectFromEvent for %p failed\n", static_cast<void*>(gone))
                                      .getValue());
        EXPECT_EQ(debug.lines[1].rfind("HRESULT = ", 0), 0u) << debug.lines[1];
        EXPECT_EQ(debug.lines[2].rfind("GetLastError() = ", 0), 0u) << debug.lines[2];
        EXPECT_EQ(monitor.caretWindow(), nullptr);
        if (runningUnderWine()) {
            // Wine serves no caret objects, so the foreground's fails too.
            ASSERT_EQ(debug.lines.size(), 6u);
            EXPECT_EQ(debug.lines[1], "HRESULT = 80004001\n");
            EXPECT_EQ(debug.lines[3], StringPrintf("AccessibleObjectFromWindow for %p failed\n",
                                                   static_cast<void*>(GetForegroundWindow()))
                                          .getValue());
            EXPECT_EQ(debug.lines[4], "HRESULT = 80004001\n");
            EXPECT_EQ(debug.lines[5].rfind("GetLastError() = ", 0), 0u) << debug.lines[5];
        }
    }
    CoUninitialize();
}

TEST(CaretMonitor, NoEventReachesADeletedMonitor)
{
    g_source = CaretSource{};
    setCaretObjectSource(fakeFromEvent, fakeFromWindow);
    HWND window = makeWindow(WS_POPUP, nullptr, {100, 100, 500, 400});
    g_source.x = 150;
    g_source.y = 120;
    // The monitor lives in storage that outlasts it, so that a call through
    // a pointer left behind would reach the source, not freed memory.
    alignas(RecordingMonitor) unsigned char storage[sizeof(RecordingMonitor)];
    // Placement new lets the monitor be destroyed while its storage stays valid. The direct hook
    // call below must reach this monitor's lookup, which is counted in eventWindows.
    auto* monitor = new (storage) RecordingMonitor();
    caretHookProc(nullptr, EVENT_OBJECT_SHOW, window, OBJID_CARET, CHILDID_SELF, 0, 0);
    ASSERT_EQ(g_source.eventWindows.size(), 1u);
    monitor->~RecordingMonitor();

    // After destruction, neither a direct hook call nor a posted event may reach any lookup, so
    // eventWindows must stay at 1 until the later monitor exists.
    caretHookProc(nullptr, EVENT_OBJECT_SHOW, window, OBJID_CARET, CHILDID_SELF, 0, 0);
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, window, OBJID_CARET, CHILDID_SELF);
    // A later monitor hears events again; the first one's never arrive.
    RecordingMonitor later;
    NotifyWinEvent(EVENT_OBJECT_SHOW, window, OBJID_CARET, CHILDID_SELF);
    ASSERT_TRUE(pumpUntil([&] { return !later.events.empty(); }));
    pumpWaitingMessages();
    EXPECT_EQ(later.events.size(), 1u);
    EXPECT_EQ(g_source.eventWindows.size(), 2u);
    DestroyWindow(window);
    setCaretObjectSource(nullptr, nullptr);
    EXPECT_EQ(g_source.alive, 0);
}

TEST(CaretMonitor, ARealEditsCaretIsRecorded)
{
    // Typing into a focused edit makes the system move a real caret. The test waits for the
    // monitor to pick up the edit, then checks that the caret's x lies within the edit's screen
    // rectangle.
    SKIP_UNDER_WINE("Wine raises no caret events and serves no caret objects");
    setCaretObjectSource(nullptr, nullptr);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        CaretMonitor monitor;
        HWND frame = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {100, 100, 500, 300});
        HWND edit = makeWindow(WS_CHILD | WS_VISIBLE | WS_BORDER, frame, {10, 10, 300, 40}, L"EDIT");
        SetForegroundWindow(frame);
        SetFocus(edit);
        SendMessageW(edit, WM_CHAR, L'a', 0);
        EXPECT_TRUE(pumpUntil([&] { return monitor.caretWindow() == edit; }));
        EXPECT_EQ(monitor.topLevelWindow(), frame);
        RECT bounds;
        GetWindowRect(edit, &bounds);
        EXPECT_GE(monitor.caretX(), bounds.left);
        EXPECT_LE(monitor.caretX(), bounds.right);
        DestroyWindow(frame);
    }
    CoUninitialize();
}

}
