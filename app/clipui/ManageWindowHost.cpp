/*
 * Picks the host that runs the Search & Manage window. An installed host is used when one is set;
 * otherwise a built-in host only writes a debug line and reports no open window.
 */
#include "clipui/ManageWindowHost.h"

#include "base/DebugOutput.h"

namespace {

class BuiltInManageWindowHost : public ManageWindowHost
{
public:
    void run(HWND) override { writeDebugOutput("Quibo: the Search & Manage window is not part of this build"); }
    HWND window() override { return nullptr; }
};

BuiltInManageWindowHost g_builtInManageWindowHost;
ManageWindowHost* g_installedManageWindowHost = nullptr;

}

ManageWindowHost& manageWindowHost()
{
    return g_installedManageWindowHost != nullptr ? *g_installedManageWindowHost : g_builtInManageWindowHost;
}

ManageWindowHost* setManageWindowHost(ManageWindowHost* host)
{
    ManageWindowHost* previous = g_installedManageWindowHost;
    // Passing null makes later calls reach the built-in host again.
    g_installedManageWindowHost = host;
    return previous;
}
