/*
 * Keeps three file-level globals: the backend in force, whether composition has started, and
 * whether a backdrop has failed. It routes the creation, resizing, painting and deletion of
 * backdrops through them. Readiness is asked of the backend once and cached until
 * setCompositionBackend resets it.
 */
#include "wnd/backdrop/CompositionBackdrop.h"

#include "wnd/DwmAttributes.h"
#include "wnd/backdrop/DwmWindowCalls.h"
#include "wnd/menu/MenuAppearance.h"

namespace {

enum class Readiness
{
    Unknown,
    Ready,
    Failed,
};

CompositionBackend* g_backend = nullptr;
Readiness g_readiness = Readiness::Unknown;
bool g_backdropFailed = false;

CompositionBackend& backend()
{
    return g_backend != nullptr ? *g_backend : systemCompositionBackend();
}

}

bool isCompositionReady()
{
    // start runs only while the state is Unknown, so a failure is not retried until a new backend
    // is set.
    if (g_readiness == Readiness::Unknown)
        g_readiness = backend().start() ? Readiness::Ready : Readiness::Failed;
    return g_readiness == Readiness::Ready;
}

CompositionBackdrop* createBackdrop(HWND window, int width, int height, bool dark)
{
    if (width < 1 || height < 1 || !isCompositionReady())
        return nullptr;
    CompositionBackdrop* backdrop = backend().createBackdrop(window, width, height, dark);
    // The host backdrop brush attribute is set only once a backdrop exists.
    if (backdrop != nullptr)
        setDwmAttribute(window, kDwmwaUseHostBackdropBrush, TRUE);
    return backdrop;
}

void resizeBackdrop(CompositionBackdrop* backdrop, int width, int height)
{
    if (backdrop != nullptr && width >= 1 && height >= 1)
        backdrop->resize(width, height);
}

bool paintBackdropSurface(CompositionBackdrop* backdrop, const void* pixels, int pitch, const RECT* rect)
{
    if (backdrop == nullptr || rect == nullptr)
        return false;
    if (IsRectEmpty(rect))
        return true;
    return pixels != nullptr && backdrop->paint(pixels, pitch, *rect);
}

void destroyBackdrop(CompositionBackdrop* backdrop)
{
    delete backdrop;
}

void setCompositionBackend(CompositionBackend* newBackend)
{
    g_backend = newBackend;
    g_readiness = Readiness::Unknown;
    g_backdropFailed = false;
}

bool isBackdropAllowed()
{
    // The cheap tests come first, so the backend is started only when every other condition allows
    // a backdrop.
    if (!isModernLook() || isRenderlessAdapter() || highContrastActive() || g_backdropFailed ||
        !isMenuTranslucencyEnabled())
        return false;
    if (!isCompositionReady()) {
        g_backdropFailed = true;
        return false;
    }
    return true;
}

void rememberBackdropFailure()
{
    g_backdropFailed = true;
}
