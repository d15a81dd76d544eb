/*
 * Tracks the screen position of the caret in any process through out-of-context WinEvent hooks.
 * caretHookProc keeps only caret events and hands them to the one published CaretMonitor. On a
 * hide of the recorded window, onCaretEvent clears the record. Otherwise it resolves the caret's
 * accessible object, falling back to the foreground window's caret, and asks it for its location.
 * setCaret keeps that point only when it lies in the owner window. The object sources are function
 * pointers that setCaretObjectSource can replace.
 */
#include "wnd/caret/CaretMonitor.h"

#include "base/DebugOutput.h"
#include "wnd/WindowClass.h"

namespace {

// The monitor that receives hook events. The constructor sets it; the destructor clears it only
// while it still points at that monitor.
CaretMonitor* g_caretMonitorInstance = nullptr;
CaretObjectFromEvent g_objectFromEvent = AccessibleObjectFromEvent;
CaretObjectFromWindow g_objectFromWindow = AccessibleObjectFromWindow;

bool isCaretEvent(DWORD event)
{
    return event == EVENT_OBJECT_SHOW || event == EVENT_OBJECT_HIDE || event == EVENT_OBJECT_LOCATIONCHANGE;
}

// Each failed accessibility call is logged with its window, its HRESULT and the last error read
// just after the call.
void reportFailure(const char* call, HWND window, HRESULT result, DWORD lastError)
{
    DebugString("%s for %p failed\n", call, static_cast<void*>(window));
    DebugString("HRESULT = %X\n", static_cast<unsigned>(result));
    DebugString("GetLastError() = %X\n", static_cast<unsigned>(lastError));
}

// The caret's accessible object for the event, or for the caret of the
// foreground window when the event's window serves none; window becomes the
// window the object belongs to. MinGW has no structured exception handling,
// so every result, pointer and variant is checked instead.
bool caretObject(HWND* window, LONG childId, ScopedComPtr<IAccessible>* object)
{
    VARIANT child;
    VariantInit(&child);
    // Cleared first, so the error read after the call belongs to this call alone.
    SetLastError(0);
    HRESULT result = g_objectFromEvent(*window, static_cast<DWORD>(OBJID_CARET), static_cast<DWORD>(childId),
                                       object->receive(), &child);
    const DWORD eventError = GetLastError();
    // The child variant is not used; clearing it releases whatever the call put in it.
    VariantClear(&child);
    if (SUCCEEDED(result) && object->isValid())
        return true;
    // A success with a null pointer counts as a failure. reset drops any partly received object
    // before the second attempt writes into it.
    object->reset();
    reportFailure("AccessibleObjectFromEvent", *window, result, eventError);

    HWND foreground = GetForegroundWindow();
    SetLastError(0);
    // __uuidof, not IID_IAccessible: MinGW defines that symbol in two of
    // its libraries, and a program that links both fails.
    result = g_objectFromWindow(foreground, static_cast<DWORD>(OBJID_CARET), __uuidof(IAccessible),
                                object->receiveVoid());
    const DWORD windowError = GetLastError();
    if (SUCCEEDED(result) && object->isValid()) {
        *window = foreground;
        return true;
    }
    object->reset();
    reportFailure("AccessibleObjectFromWindow", foreground, result, windowError);
    return false;
}

// The right and bottom edges count as inside, unlike PtInRect, so a caret on the window's last
// column or row is kept.
bool containsEdgesIncluded(const RECT& rect, long x, long y)
{
    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

}

void setCaretObjectSource(CaretObjectFromEvent fromEvent, CaretObjectFromWindow fromWindow)
{
    g_objectFromEvent = fromEvent != nullptr ? fromEvent : AccessibleObjectFromEvent;
    g_objectFromWindow = fromWindow != nullptr ? fromWindow : AccessibleObjectFromWindow;
}

void CALLBACK caretHookProc(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD, DWORD)
{
    // Events for other objects, other event kinds, and events that arrive while no monitor exists
    // are dropped here.
    if (objectId != OBJID_CARET || !isCaretEvent(event) || g_caretMonitorInstance == nullptr)
        return;
    g_caretMonitorInstance->onCaretEvent(event, window, childId);
}

CaretMonitor::CaretMonitor()
{
    g_caretMonitorInstance = this;
    // Out of context (flags 0): the events come to this thread's message
    // loop, so nothing runs inside other processes.
    const HMODULE module = programInstance();
    m_showHideHook.reset(SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_HIDE, module, caretHookProc, 0, 0, 0));
    m_locationHook.reset(
        SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, module, caretHookProc, 0, 0, 0));
}

CaretMonitor::~CaretMonitor()
{
    if (g_caretMonitorInstance == this)
        g_caretMonitorInstance = nullptr;
    m_showHideHook.reset();
    m_locationHook.reset();
}

void CaretMonitor::onCaretEvent(DWORD event, HWND window, LONG childId)
{
    // A hide of some other window's caret leaves the record as it is; only a hide for the recorded
    // caret window clears it.
    if (event == EVENT_OBJECT_HIDE) {
        if (window == m_caretWindow) {
            m_caretWindow = nullptr;
            m_topLevel = nullptr;
        }
        return;
    }
    ScopedComPtr<IAccessible> object;
    // owner starts as the event's window and becomes the foreground window when the fallback
    // supplies the object.
    HWND owner = window;
    if (!caretObject(&owner, childId, &object))
        return;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    // CHILDID_SELF asks for the location of the caret object itself rather than of a child.
    self.lVal = CHILDID_SELF;
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;
    if (FAILED(object->accLocation(&x, &y, &width, &height, self)))
        return;
    // A location of exactly (0, 0) is treated as no location and leaves the previous record in
    // place.
    if (x == 0 && y == 0)
        return;
    RECT bounds;
    // An unreadable window rectangle, or a point outside it, clears the caret window.
    if (GetWindowRect(owner, &bounds) && containsEdgesIncluded(bounds, x, y))
        setCaret(owner, static_cast<int>(x), static_cast<int>(y));
    else
        m_caretWindow = nullptr;
}

void CaretMonitor::setCaret(HWND window, int x, int y)
{
    m_caretWindow = window;
    m_x = x;
    m_y = y;
    HWND top = window;
    // Example: an edit control in a dialog lacks WS_POPUP, so the loop climbs to the dialog, which
    // has it, and stops there. A control in an overlapped window climbs until GetParent returns
    // null.
    while (top != nullptr && (GetWindowLongPtrW(top, GWL_STYLE) & WS_POPUP) == 0) {
        HWND parent = GetParent(top);
        if (parent == nullptr)
            break;
        top = parent;
    }
    m_topLevel = top;
}
