#pragma once

#include "cliphost/facetmenu/FacetEntryHold.h"
#include "cliphost/facetmenu/QuiboFacetContext.h"

#include <memory>

class ClipboardEntry;
class FacetFormatList;
class ScopedContentAccessAdapter;

// The facet context one facet-menu provider gets for one menu: the entry as
// the menu found it, one of its slots (the view's winner for the tray and
// the manage window's entry menu, -1 without a view; the facet's slot on a
// facet view), the origin and the owner window. Every read of content made
// through it is counted under the provider's request. It lives until the
// provider's menu target goes, when the plug-in menus close; the entry
// stays alive while it holds it, but its content is no longer read once it
// changed.
class QuiboFacetContextHost : public QuiboFacetContextI
{
public:
    QuiboFacetContextHost(std::shared_ptr<ClipboardEntry> entry, int slot, int origin, HWND owner,
                          const ContentRequest& providerRequest);
    ~QuiboFacetContextHost() override;
    QuiboFacetContextHost(const QuiboFacetContextHost&) = delete;
    QuiboFacetContextHost& operator=(const QuiboFacetContextHost&) = delete;

    // Type of the slot: the view's for the winner, else by the format name;
    // a bitmap only when its content gives pixels (tested once); 4 without
    // a view.
    int getKind() override;
    const char* getFormatName() override;
    // The slot's content, read once: a file list's winner as a copy of its
    // names; otherwise only while the entry is unchanged.
    QuiboContentAccess* getContent() override;
    int getOrigin() override { return m_origin; }
    HWND getOwnerWindow() override { return m_owner; }
    int getFormatCount() override;
    const char* getFormatNameAt(int index) override;
    QuiboContentAccess* getFormatContentAt(int index) override;
    int getFormatAlphaAt(int index) override;

    // The format list is made again on next use (after each choice, so a
    // provider's bitmaps do not outlive what it did with them).
    void dropFormatList();

    int slot() const { return m_slot; }
    ClipboardEntry* entry() const { return m_hold.entry.get(); }

private:
    FacetFormatList& formats();

    FacetEntryHold m_hold;
    std::unique_ptr<ScopedContentAccessAdapter> m_content;
    std::unique_ptr<FacetFormatList> m_formats;
    int m_slot;
    int m_origin;
    HWND m_owner;
    bool m_contentTried = false;
    bool m_bitmapTested = false;
    bool m_bitmapAvailable = false;
};
