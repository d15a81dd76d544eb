/*
 * Reads the screen DC's LOGPIXELSY with 96 as the fallback, and scales a 96-dpi length with
 * MulDiv.
 */
#include "wnd/ScreenDpi.h"

#include "base/ScopedHandles.h"

int screenDpi()
{
    ScopedScreenDC screen(GetDC(nullptr));
    if (!screen)
        return 96;
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return dpi > 0 ? dpi : 96;
}

int scaleForDpi(int value, int dpi)
{
    return MulDiv(value, dpi, 96);
}
