#include "clipboard/OpenClipboardForOwner.h"

#include "base/Assert.h"

bool openClipboardForOwner(HWND ownerWindow)
{
    if (!KO_ASSERT(ownerWindow != NULL))
        return false;
    return OpenClipboard(ownerWindow) != FALSE;
}
