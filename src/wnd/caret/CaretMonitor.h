#pragma once

#include "base/ScopedHandles.h"

#include <windows.h>
#include <oleacc.h>

// Where the user types in any application. Many applications draw their own
// caret, so the Win32 caret of the foreground thread says little; the
// accessibility events about carets in every process say more. The monitor
// keeps the last caret that was shown or moved: its window, that window's
// top-level window and the caret's screen position. One instance for the
// whole run; the events arrive on the UI thread through its message loop.
class CaretMonitor
{
public:
    // Publishes the instance, then hooks the caret events of all processes.
    // A hook that cannot be installed leaves its events unseen.
    CaretMonitor();
    // Withdraws the instance before unhooking, so no event reaches a monitor
    // being deleted.
    virtual ~CaretMonitor();
    CaretMonitor(const CaretMonitor&) = delete;
    CaretMonitor& operator=(const CaretMonitor&) = delete;

    virtual void onCaretEvent(DWORD event, HWND window, LONG childId);
    // Records the caret window, the point, and as top-level window the first
    // window up the GetParent chain that is a popup or has no parent (for a
    // control in a dialog, the dialog).
    virtual void setCaret(HWND window, int x, int y);
    // Null when none.
    virtual HWND topLevelWindow() const { return m_topLevel; }
    virtual HWND caretWindow() const { return m_caretWindow; }
    // Screen coordinates; -1 until the first caret is recorded.
    virtual int caretX() const { return m_x; }
    virtual int caretY() const { return m_y; }

private:
    ScopedWinEventHook m_showHideHook;
    ScopedWinEventHook m_locationHook;
    HWND m_topLevel = nullptr;
    HWND m_caretWindow = nullptr;
    int m_x = -1;
    int m_y = -1;
};

// The hook procedure: passes the show, hide and location events of caret
// objects to the instance, when there is one.
void CALLBACK caretHookProc(HWINEVENTHOOK hook, DWORD event, HWND window, LONG objectId, LONG childId, DWORD thread,
                            DWORD time);

// Where the monitor gets a caret's accessible object: AccessibleObjectFromEvent
// and AccessibleObjectFromWindow unless a test installs its own (Wine serves
// no caret objects). Null puts the real ones back.
using CaretObjectFromEvent = HRESULT (*)(HWND window, DWORD objectId, DWORD childId, IAccessible** object,
                                         VARIANT* child);
using CaretObjectFromWindow = HRESULT (*)(HWND window, DWORD objectId, REFIID iid, void** object);
void setCaretObjectSource(CaretObjectFromEvent fromEvent, CaretObjectFromWindow fromWindow);
