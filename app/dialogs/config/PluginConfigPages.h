#pragma once

#include "base/PtrList.h"

#include <windows.h>

class svc_QuiboConfigPage;

// One plug-in's page while the dialog is open: its service, held with a lock
// and released with the page, and its window while shown.
class PluginPage
{
public:
    explicit PluginPage(svc_QuiboConfigPage* service) : m_service(service) {}
    virtual ~PluginPage();
    PluginPage(const PluginPage&) = delete;
    PluginPage& operator=(const PluginPage&) = delete;

    svc_QuiboConfigPage* service() const { return m_service; }
    // The page name; "" without one.
    const char* name() const;
    HWND window = nullptr;

private:
    svc_QuiboConfigPage* m_service;
};

// The plug-ins' pages of the open dialog, sorted by name without regard to
// case (a missing name counts as empty; equal names keep their order).
PtrList<PluginPage>& pluginConfigPages();
// Enumerates the services and sorts them in.
void collectPluginConfigPages();
// Deletes every page, releasing its service.
void releasePluginConfigPages();
// The page of list row `row`, null for any row not a plug-in page's.
PluginPage* pluginPageOfRow(int row);
