/*
 * queryAccessibleCaret answers through the swappable g_caretQuery, which starts as the Active
 * Accessibility query below.
 */
#include "clipui/AccessibleCaret.h"

#include "base/ScopedHandles.h"

#include <oleacc.h>

namespace {

bool caretFromAccessibility(HWND caretWindow, RECT* screenRect)
{
    IAccessible* raw = nullptr;
    if (caretWindow == nullptr ||
        FAILED(AccessibleObjectFromWindow(caretWindow, static_cast<DWORD>(OBJID_CARET), IID_IAccessible,
                                          reinterpret_cast<void**>(&raw))) ||
        raw == nullptr)
        return false;
    // The wrapper releases the object on every return below.
    const ScopedComPtr<IAccessible> caret(raw);
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT state;
    VariantInit(&state);
    // Only a readable state that says invisible refuses the caret; a failed state read does not.
    if (SUCCEEDED(caret->get_accState(self, &state)) && state.vt == VT_I4 &&
        (state.lVal & STATE_SYSTEM_INVISIBLE) != 0)
        return false;
    VariantClear(&state);
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    // Width and height become right and bottom: 100,200,2,18 gives {100,200,102,218}.
    if (FAILED(caret->accLocation(&left, &top, &width, &height, self)))
        return false;
    *screenRect = RECT{left, top, left + width, top + height};
    return true;
}

AccessibleCaretQuery g_caretQuery = caretFromAccessibility;

}

bool queryAccessibleCaret(HWND caretWindow, RECT* screenRect)
{
    // A null rectangle is refused before any query runs.
    return screenRect != nullptr && g_caretQuery(caretWindow, screenRect);
}

void setAccessibleCaretQuery(AccessibleCaretQuery query)
{
    // Null restores the accessibility query.
    g_caretQuery = query != nullptr ? query : caretFromAccessibility;
}
