/*
 * Refuses a null owner with an unopened ScopedClipboard, else opens for it.
 */
#include "clipboard/OpenClipboardForOwner.h"

#include "base/Assert.h"

ScopedClipboard openClipboardForOwner(HWND ownerWindow)
{
    if (!KO_ASSERT(ownerWindow != NULL))
        return ScopedClipboard();
    return ScopedClipboard(ownerWindow);
}
