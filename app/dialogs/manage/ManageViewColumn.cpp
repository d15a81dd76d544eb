/*
 * Chooses the right column: a column installed through setManageViewColumn wins over the program's
 * view pane, and installing returns the column it replaced.
 */
#include "dialogs/manage/ManageViewColumn.h"

#include "dialogs/manage/view/ManageViewPane.h"

namespace {

ManageViewColumn* g_installedViewColumn = nullptr;

}

ManageViewColumn& manageViewColumn()
{
    return g_installedViewColumn != nullptr ? *g_installedViewColumn : manageViewPane();
}

ManageViewColumn* setManageViewColumn(ManageViewColumn* column)
{
    ManageViewColumn* previous = g_installedViewColumn;
    g_installedViewColumn = column;
    return previous;
}
