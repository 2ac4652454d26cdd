// Which commands of the main window are enabled, and where Tab sends the
// focus. Kept free of widgets so that the rules are tested as tables.
#pragma once

namespace pellix {

// The pane queries the rules read. They are asked at the moment of the
// decision, and only the one a command needs.
class PaneQueries {
public:
    virtual ~PaneQueries() = default;
    virtual bool IsTaskSelected() = 0; // tree pane
    virtual bool IsAllSelected() = 0;  // result pane
    virtual bool HasSelection() = 0;   // result pane
    virtual bool IsTextEmpty() = 0;    // result pane
    virtual bool IsTaskRunning() = 0;  // tree pane: a run waits for its child
    // The result holds at least one table (worked out once per result).
    virtual bool HasTables() { return false; }
    // The cell last right-clicked is a number with a history in the journal.
    virtual bool HasTrendCell() { return false; }
    // result pane: the text has a line Next error and Previous error go to
    virtual bool HasErrorLine() { return false; }
};

// The update handler of the frame: the first rule that applies decides.
// While a task runs every command is disabled, whatever its id: the window
// takes no command then (only Esc, which cancels the run). Otherwise ids
// without a rule (Choose a database, Help content, any other) are enabled.
bool IsCommandEnabled(int id, PaneQueries& panes);

// The commands whose state the update handler decides: the nine of the
// original window, Save result as, History, Open catalogue folder, the
// commands on a result's tables, Next and Previous error and Filter tasks.
bool HasUpdateRule(int id);

enum class FocusPane { Tree, Result, Other };

// OnSwitchPane: from the tree to the result pane, from anywhere else to the tree.
FocusPane SwitchPaneTarget(FocusPane focused);

} // namespace pellix
