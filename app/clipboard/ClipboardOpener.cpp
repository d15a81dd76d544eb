/*
 * Refuses a null owner with an unopened ScopedClipboard, else opens for it.
 */
#include "clipboard/ClipboardOpener.h"

#include "base/Assert.h"

ScopedClipboard openClipboardFor(HWND ownerWindow)
{
    if (!KO_ASSERT(ownerWindow != NULL))
        return ScopedClipboard();
    return ScopedClipboard(ownerWindow);
}
