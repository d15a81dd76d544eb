/*
 * Keeps the plug-in configuration pages in one list sorted by name, ignoring case.
 * collectPluginConfigPages wraps each service found in a PluginPage. releasePluginConfigPages
 * deletes the pages, and each page's destructor releases its service. pluginPageOfRow maps a row
 * of the dialog's page list to a page, with plug-in rows starting at kFirstPluginPageRow.
 */
#include "dialogs/config/PluginConfigPages.h"

#include "api/service/SvcEnum.h"
#include "dialogs/config/ConfigDialog.h"
#include "dialogs/config/svc_QuiboConfigPage.h"

#include <string.h>

namespace {

PtrList<PluginPage> g_pluginPages;

}

PluginPage::~PluginPage()
{
    SvcEnum().release(m_service);
}

const char* PluginPage::name() const
{
    const char* text = m_service->pageName();
    // A null name is treated as empty, so it sorts first.
    return text != nullptr ? text : "";
}

PtrList<PluginPage>& pluginConfigPages()
{
    return g_pluginPages;
}

void collectPluginConfigPages()
{
    SvcEnumT<svc_QuiboConfigPage> services(svc_QuiboConfigPage::kServiceType);
    while (svc_QuiboConfigPage* service = services.getNext(1)) {
        PluginPage* page = new PluginPage(service);
        int at = 0;
        const int count = g_pluginPages.getNumItems();
        // Inserts after every name that compares equal or lower, so equal names keep the order
        // they were found in. For example, "B" goes between "a" and "c".
        while (at < count && _stricmp(g_pluginPages.enumItem(at)->name(), page->name()) <= 0)
            ++at;
        g_pluginPages.addItem(page, at < count ? at : -1);
    }
}

void releasePluginConfigPages()
{
    while (PluginPage* page = g_pluginPages.enumItem(0)) {
        g_pluginPages.removeAt(0);
        delete page;
    }
    g_pluginPages.removeAll();
}

PluginPage* pluginPageOfRow(int row)
{
    // Row kFirstPluginPageRow + 1 gives the second page; rows outside the list give null.
    const int index = row - kFirstPluginPageRow;
    if (index < 0 || index >= g_pluginPages.getNumItems())
        return nullptr;
    return g_pluginPages.enumItem(index);
}
