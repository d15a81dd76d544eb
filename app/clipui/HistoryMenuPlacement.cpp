/*
 * Decides where the popup history menu opens by filling MenuTrackParams. placeHistoryPopup tries
 * the caret anchors first, in a fixed order, and each helper returns false so that the next one
 * can be tried. placeBySetting is the fallback: it also sets the alignment flags that say which
 * corner of the menu sits at x,y.
 */
#include "clipui/HistoryMenuPlacement.h"

#include "clipui/AccessibleCaret.h"
#include "clipui/MainSettings.h"
#include "clipui/PopupMenuParams.h"
#include "clipui/ProgramObjects.h"
#include "wnd/caret/CaretMonitor.h"

namespace {

// The values of the "popupplacement" setting; kAtMousePointer has no case of its own and is
// handled by the default branch.
enum PopupPlacement : int
{
    kAtMousePointer = 0,
    kTopLeft = 1,
    kTopRight = 2,
    kBottomRight = 3,
    kBottomLeft = 4,
};

// Only applies while the caret monitor's top-level window is the target itself, so a caret seen in
// another window is never used.
bool anchorAtMonitoredCaret(MenuTrackParams& params, HWND target)
{
    if (g_caretMonitor == nullptr || target == nullptr || g_caretMonitor->topLevelWindow() != target)
        return false;
    RECT caret;
    if (!queryAccessibleCaret(g_caretMonitor->caretWindow(), &caret))
        return false;
    // Some applications report an accessible caret at 0,0 that is not
    // where anyone types.
    if (caret.left == 0 && caret.top == 0)
        return false;
    return setMenuAnchorFromRect(&params, nullptr, &caret);
}

// rcCaret is relative to hwndCaret, so that window goes along with the rectangle.
bool anchorAtThreadCaret(MenuTrackParams& params, const GUITHREADINFO& gui)
{
    if ((gui.flags & GUI_CARETBLINKING) == 0 || gui.hwndCaret == nullptr)
        return false;
    return setMenuAnchorFromRect(&params, gui.hwndCaret, &gui.rcCaret);
}

void placeBySetting(MenuTrackParams& params, const RECT& work)
{
    // A corner or pointer position has no caret line to keep uncovered.
    params.useExclusionBand = false;
    switch (g_settings.popupplacement) {
    case kTopLeft:
        params.x = work.left + 1;
        params.y = work.top + 1;
        params.align = 0;
        return;
    case kTopRight:
        params.x = work.right - 1;
        params.y = work.top + 1;
        // TPM_RIGHTALIGN puts the menu's right edge at x, so it opens leftward: a work area ending
        // at 1920 gives x 1919.
        params.align = TPM_RIGHTALIGN;
        return;
    case kBottomRight:
        params.x = work.right - 1;
        params.y = work.bottom - 1;
        params.align = TPM_RIGHTALIGN | TPM_BOTTOMALIGN;
        return;
    case kBottomLeft:
        params.x = work.left + 1;
        params.y = work.bottom - 1;
        params.align = TPM_BOTTOMALIGN;
        return;
    default:
        // The configuration offers 0 to 4 only; a value written by hand
        // opens the menu where the user looks, as 0 does.
        POINT cursor = {};
        GetCursorPos(&cursor);
        params.x = cursor.x;
        params.y = cursor.y;
        params.align = 0;
        return;
    }
}

}

void placeHistoryPopup(MenuTrackParams& params, HWND target, const RECT& workArea, const GUITHREADINFO& gui)
{
    // The monitored caret wins over the thread caret; && stops at the first anchor that succeeds.
    if (g_settings.caretpos != 0 && (anchorAtMonitoredCaret(params, target) || anchorAtThreadCaret(params, gui)))
        return;
    placeBySetting(params, workArea);
}
