/*
 * Decides whether a main-window command is enabled, from pane queries asked only when a rule
 * reaches them. It also lists the ids that decision covers and maps Tab to the pane that gets the
 * focus.
 */
#include "ui/logic/CommandRules.h"

#include "ui/logic/CommandIds.h"

namespace pellix {

bool IsCommandEnabled(int id, PaneQueries& panes)
{
    // This test comes first, so during a run every id is disabled and no other query is asked.
    if (panes.IsTaskRunning())
        return false;
    if ((id == ID_REFRESH || id == ID_TASK_SQL || id == ID_TASK_DESCRIPTION) && !panes.IsTaskSelected())
        return false;
    // Select all turns off once the selection already counts as everything.
    if (id == ID_RESULT_SELECT_ALL && panes.IsAllSelected())
        return false;
    if (id == ID_RESULT_COPY && !panes.HasSelection())
        return false;
    // Find, Find next, Save as and Export all share the empty-text test.
    if ((id == ID_RESULT_FIND || id == ID_RESULT_FIND_NEXT || id == ID_FILE_SAVE_AS || id == ID_EXPORT_RESULT) &&
        panes.IsTextEmpty())
        return false;
    if (id == ID_COPY_AS_TABLE && !panes.HasTables())
        return false;
    if (id == ID_TREND && !panes.HasTrendCell())
        return false;
    if ((id == ID_NEXT_ERROR || id == ID_PREV_ERROR) && !panes.HasErrorLine())
        return false;
    return true;
}

bool HasUpdateRule(int id)
{
    // Choose a database, Help content and Filter tasks are listed although no rule names them, so
    // they are enabled except during a run.
    switch (id) {
    case ID_REFRESH:
    case ID_CHOOSE_DATABASE:
    case ID_RESULT_COPY:
    case ID_HELP_CONTENT:
    case ID_TASK_SQL:
    case ID_RESULT_SELECT_ALL:
    case ID_RESULT_FIND:
    case ID_RESULT_FIND_NEXT:
    case ID_TASK_DESCRIPTION:
    case ID_FILE_SAVE_AS:
    case ID_VIEW_HISTORY:
    case ID_OPEN_CATALOGUE_FOLDER:
    case ID_EXPORT_RESULT:
    case ID_COPY_AS_TABLE:
    case ID_TREND:
    case ID_NEXT_ERROR:
    case ID_PREV_ERROR:
    case ID_FILTER_TREE:
        return true;
    default:
        return false;
    }
}

FocusPane SwitchPaneTarget(FocusPane focused)
{
    // Other is sent to the tree, just as the result pane is.
    return focused == FocusPane::Tree ? FocusPane::Result : FocusPane::Tree;
}

} // namespace pellix
