#include "dialogs/manage/ManageViewColumn.h"

namespace {

class EmptyViewColumn : public ManageViewColumn
{
public:
    void refreshViewForCurrentEntry(HWND, ClipboardEntry*) override {}
    void afterLayout(HWND) override {}
    void dropLoadedContent(ClipboardEntry*) override {}
    void windowClosing(HWND) override {}
};

EmptyViewColumn g_emptyViewColumn;
ManageViewColumn* g_installedViewColumn = nullptr;

}

ManageViewColumn& manageViewColumn()
{
    return g_installedViewColumn != nullptr ? *g_installedViewColumn : g_emptyViewColumn;
}

ManageViewColumn* setManageViewColumn(ManageViewColumn* column)
{
    ManageViewColumn* previous = g_installedViewColumn;
    g_installedViewColumn = column;
    return previous;
}
