#pragma once

#include <windows.h>

// The translucent layer behind a window's painted content: the host
// backdrop, the acrylic effect over it and the window's own GDI pixels on
// top, made with Windows.UI.Composition. When any of it is unavailable the
// windows are simply painted opaque. UI thread only.
//
// The composition steps sit behind CompositionBackend: the program's own
// backend speaks to the platform (it needs CoreMessaging and
// Windows.UI.Composition, which Wine lacks); tests install a recording one.

// One window's backdrop; deleting it detaches it from the window.
class CompositionBackdrop
{
public:
    virtual ~CompositionBackdrop() = default;
    virtual void resize(int width, int height) = 0;
    // Copies a rectangle of a 32-bit top-down premultiplied bitmap (pixels
    // its first row, pitch bytes a row) to the same place of the surface.
    virtual bool paint(const void* pixels, int pitch, const RECT& rect) = 0;
};

class CompositionBackend
{
public:
    virtual ~CompositionBackend() = default;
    // Builds the process-wide objects; false when any step fails.
    virtual bool start() = 0;
    // After a successful start: a backdrop of width x height (both at least
    // 1) with the dark or the light recipe, or null when a step fails.
    virtual CompositionBackdrop* createBackdrop(HWND window, int width, int height, bool dark) = 0;
};

// The process-wide objects exist; built on first use, false for the rest of
// the run (of this backend) once a step failed.
bool isCompositionReady();
// Null when composition is not ready, a size is below 1 or a step fails.
// Sets DWMWA_USE_HOSTBACKDROPBRUSH on the window.
CompositionBackdrop* createBackdrop(HWND window, int width, int height, bool dark);
// Ignored for a null backdrop and sizes below 1.
void resizeBackdrop(CompositionBackdrop* backdrop, int width, int height);
// An empty rectangle succeeds at once; false for a null backdrop or when the
// copy fails.
bool paintBackdropSurface(CompositionBackdrop* backdrop, const void* pixels, int pitch, const RECT* rect);
void destroyBackdrop(CompositionBackdrop* backdrop);

// Installs a backend (null: the program's own) and starts afresh: readiness
// is asked again and no backdrop failure is remembered.
void setCompositionBackend(CompositionBackend* backend);
// The program's own backend, over Windows.UI.Composition.
CompositionBackend& systemCompositionBackend();

// The menu's gate: the modern look, an adapter that renders, high contrast
// off, no backdrop failure remembered, the translucentmenus setting on, and
// composition ready (a no from this last test is remembered as a failure).
bool isBackdropAllowed();
// A menu whose backdrop could not be made keeps every later menu opaque.
void rememberBackdropFailure();
