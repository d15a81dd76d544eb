/*
 * Stands in for both the composition backend and the DWM window calls by logging each call as one
 * string in a single shared vector, so tests can check what happened and in what order. Backdrops
 * it creates write into the same log, including whether their window still existed when they were
 * destroyed, and their last paint is copied out for pixel checks. TranslucentMachine points every
 * query hook at its static flags and installs the recording object, then puts the defaults back
 * when it is destroyed.
 */
#pragma once

#include "wnd/backdrop/CompositionBackdrop.h"
#include "wnd/backdrop/DwmWindowCalls.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/theme/ThemeResolution.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

// Stands in for Windows.UI.Composition and the DWM: it answers as told and
// writes every call into one log, in order, with the pixels of the last
// paint kept for a look.
class RecordingComposition : public CompositionBackend, public DwmWindowCalls
{
public:
    bool startSucceeds = true;
    bool createSucceeds = true;
    std::vector<std::string> log;
    std::vector<DWORD> pixels;
    RECT painted = {};

    bool start() override
    {
        log.push_back("start");
        return startSucceeds;
    }

    CompositionBackdrop* createBackdrop(HWND window, int width, int height, bool dark) override
    {
        log.push_back("create " + std::to_string(width) + "x" + std::to_string(height) + (dark ? " dark" : " light"));
        // The caller owns the returned backdrop. It keeps a raw pointer back to this object, so
        // the recording composition must outlive every backdrop it handed out.
        return createSucceeds ? new Backdrop(this, window) : nullptr;
    }

    HRESULT setAttribute(HWND, DWORD attribute, const void* value, DWORD size) override
    {
        // The value is read only when it is exactly one DWORD; any other size logs 4294967295, so
        // attribute 20 set to a DWORD 1 logs "attr 20=1".
        const DWORD v = size == sizeof(DWORD) ? *static_cast<const DWORD*>(value) : 0xFFFFFFFF;
        log.push_back("attr " + std::to_string(attribute) + "=" + std::to_string(v));
        return S_OK;
    }

    HRESULT flush() override
    {
        log.push_back("flush");
        return S_OK;
    }

    bool setWindowRegion(HWND window, HRGN region, bool) override
    {
        log.push_back("region");
        // The region really is applied to the window, with no redraw; the last argument is
        // ignored.
        return SetWindowRgn(window, region, FALSE) != 0;
    }

    size_t indexOf(const std::string& entry, size_t from = 0) const
    {
        // The start is clamped to the log size, and a miss returns log.size(). For the log {start,
        // flush, flush}, indexOf("flush", 2) is 2, so calls can be chained to check that one entry
        // comes after another.
        const auto found = std::find(log.begin() + static_cast<long>(std::min(from, log.size())), log.end(), entry);
        return static_cast<size_t>(found - log.begin());
    }
    bool has(const std::string& entry) const { return indexOf(entry) < log.size(); }
    bool hasPrefix(const std::string& prefix) const
    {
        // rfind at position 0 matches only at the start, so this is a starts-with test.
        return std::any_of(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
    DWORD pixel(int x, int y) const
    {
        // Coordinates are relative to the painted rectangle's top-left corner, and the pixels are
        // stored row by row. For a rectangle 2 wide, (1, 2) reads index 5. Anything outside
        // returns the fixed sentinel value.
        const int width = painted.right - painted.left;
        if (x < 0 || y < 0 || x >= width || y >= painted.bottom - painted.top)
            return 0xDEADBEEF;
        return pixels[static_cast<size_t>(y * width + x)];
    }

private:
    class Backdrop : public CompositionBackdrop
    {
    public:
        Backdrop(RecordingComposition* owner, HWND window) : m_owner(owner), m_window(window) {}
        ~Backdrop() override
        {
            // Logging whether the window is still alive lets tests tell whether the backdrop was
            // freed before or after its window.
            m_owner->log.push_back(IsWindow(m_window) ? "destroy, window alive" : "destroy, window gone");
        }
        void resize(int width, int height) override
        {
            m_owner->log.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
        }
        bool paint(const void* pixels, int pitch, const RECT& rect) override
        {
            m_owner->log.push_back("paint " + std::to_string(rect.right - rect.left) + "x" +
                                   std::to_string(rect.bottom - rect.top));
            m_owner->painted = rect;
            m_owner->pixels.clear();
            for (int y = rect.top; y < rect.bottom; ++y) {
                // Each row starts pitch bytes after the one before it. The source is read at the
                // rectangle's own coordinates as 32-bit pixels.
                const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(pixels) + y * pitch);
                m_owner->pixels.insert(m_owner->pixels.end(), row + rect.left, row + rect.right);
            }
            return true;
        }

    private:
        RecordingComposition* m_owner;
        HWND m_window;
    };
};

// Everything a translucent menu needs, answered yes, with the recording
// composition installed; every answer can be turned to no.
class TranslucentMachine
{
public:
    TranslucentMachine()
    {
        // The lambdas read the static flags on every query, so a test can change them after
        // construction.
        setWindows11Query([] { return g_windows11; });
        setRenderlessAdapterQuery([] { return g_renderless; });
        setHighContrastQuery([] { return g_highContrast; });
        setMenuTranslucencyEnabled(true);
        setCompositionBackend(&composition);
        setDwmWindowCalls(&composition);
    }
    ~TranslucentMachine()
    {
        // The hooks are cleared before the composition member is destroyed. Everything is put back
        // to its defaults so the next test starts in the same state.
        setDwmWindowCalls(nullptr);
        setCompositionBackend(nullptr);
        setMenuTranslucencyEnabled(true);
        setHighContrastQuery(nullptr);
        setRenderlessAdapterQuery(nullptr);
        setWindows11Query(nullptr);
        g_windows11 = true;
        g_renderless = false;
        g_highContrast = false;
    }
    // Copying is disabled because the installed hooks point at this object's composition member.
    TranslucentMachine(const TranslucentMachine&) = delete;
    TranslucentMachine& operator=(const TranslucentMachine&) = delete;

    static inline bool g_windows11 = true;
    static inline bool g_renderless = false;
    static inline bool g_highContrast = false;
    RecordingComposition composition;
};


