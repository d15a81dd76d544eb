#pragma once

#include "api/service/Dispatchable.h"
#include "clipui/PluginMenuHooks.h"

#include <windows.h>

class QuiboContentAccess;

// What a facet-menu provider plug-in is given about the entry a menu was
// opened for: one of its format slots with that slot's content, where the
// menu was opened, and bitmaps of the entry's formats drawn by the preview
// renderers. A Dispatchable answering these codes (each returns 1; the
// results of codes 10, 40, 60 and 90 are written as 32 bits, the others as
// 64 bits; codes 70 to 90 take an int index). The pointers it returns stay
// the host's and are valid until the menu closes.
class QuiboFacetContext : public Dispatchable
{
public:
    enum : int
    {
        GET_KIND = 10,               // int entry type of the slot: 0 text, 1 bitmap, 2 file list, 4 other
        GET_FORMAT_NAME = 20,        // char*: the slot's format name, or null
        GET_CONTENT = 30,            // QuiboContentAccess* of the slot's content, or null
        GET_ORIGIN = 40,             // int: a FacetMenuOrigin (PluginMenuHooks.h)
        GET_OWNER_WINDOW = 50,       // HWND of the window that owns the menu
        GET_FORMAT_COUNT = 60,       // int: items of the format list
        GET_FORMAT_NAME_AT = 70,     // (int i) -> char*, null for a bad index
        GET_FORMAT_CONTENT_AT = 80,  // (int i) -> QuiboContentAccess* of item i's bitmap, or null
        GET_FORMAT_ALPHA_AT = 90,    // (int i) -> int: 1 when its renderer draws with per-pixel alpha
    };

protected:
    ~QuiboFacetContext() override = default;
};

// The dispatch of the codes over the operations behind them, in the order
// of their slots.
class QuiboFacetContextI : public QuiboFacetContext
{
public:
    int dispatch(int code, void* result, void** params, int count) override;

    virtual int getKind() = 0;
    virtual const char* getFormatName() = 0;
    virtual QuiboContentAccess* getContent() = 0;
    virtual int getOrigin() = 0;
    virtual HWND getOwnerWindow() = 0;
    virtual int getFormatCount() = 0;
    virtual const char* getFormatNameAt(int index) = 0;
    virtual QuiboContentAccess* getFormatContentAt(int index) = 0;
    virtual int getFormatAlphaAt(int index) = 0;

protected:
    QuiboFacetContextI();
    ~QuiboFacetContextI() override = default;

private:
    // The context belongs to the thread that made it, the UI thread, like
    // the rest of the plug-in API: on another thread every code answers
    // its refusal value (kind 4, origin -1, 0 or null) and reads nothing.
    DWORD m_ownerThread;
};
