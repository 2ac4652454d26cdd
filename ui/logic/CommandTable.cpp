/*
 * Keeps the main window's commands in one static table, with lookups that map an id to its entry
 * or name, build an action's text, and turn a key text back into an id. Every lookup is a linear
 * scan in table order. A key string holds several keys separated by ';', and only the first of
 * them is shown in menus.
 */
#include "ui/logic/CommandTable.h"

#include "ui/logic/CommandIds.h"

namespace pellix {

namespace {

// Blanks around "\n" are part of the strings: the prompts of
// ID_CHOOSE_DATABASE and ID_HELP_CONTENT end in a blank and their tooltips
// begin with one.
const CommandDef kCommands[] = {
    {ID_CHOOSE_DATABASE, "ID_CHOOSE_DATABASE", "&Choose a database ...", nullptr, "F6",
     "Choose a database \n Choose a database", "choose-database", false},
    {ID_RUN_FLEET, "ID_RUN_FLEET", "Run on &several databases ...", nullptr, "Ctrl+F5",
     "Run the selected task on several databases at once\nRun on several databases", nullptr, false},
    {ID_OPEN_CATALOGUE_FOLDER, "ID_OPEN_CATALOGUE_FOLDER", "&Open catalogue folder…", nullptr, nullptr,
     "Start Pellix afresh in another catalogue folder\nOpen catalogue folder", nullptr, false},
    {ID_REFRESH, "ID_REFRESH", "&Refresh", "&Refresh", "F5", "Refresh the result\nRefresh the result", "refresh",
     false},
    {ID_TASK_SQL, "ID_TASK_SQL", "SQL for the task", "&SQL for the task", "F4",
     "Show associated SQL\nShow associated SQL", "sql", false},
    {ID_TASK_DESCRIPTION, "ID_TASK_DESCRIPTION", "Description for the task", "&Description for the task", "F1",
     "Show the description for the task\nShow the description for the task", "description", false},
    {ID_RESULT_FIND, "ID_RESULT_FIND", "&Find ...", "&Find", "Ctrl+F", "Find a word\nFind a word", "find", false},
    {ID_RESULT_FIND_NEXT, "ID_RESULT_FIND_NEXT", "Find &Next", "Find next", "F3",
     "Find the next word\nFind the next word", nullptr, false},
    {ID_NEXT_ERROR, "ID_NEXT_ERROR", "Next &error", nullptr, "F8",
     "Select the next error line of the result\nNext error", nullptr, false},
    {ID_PREV_ERROR, "ID_PREV_ERROR", "Pre&vious error", nullptr, "Shift+F8",
     "Select the previous error line of the result\nPrevious error", nullptr, false},
    {ID_FILTER_TREE, "ID_FILTER_TREE", "Fi&lter tasks", nullptr, "Ctrl+L",
     "Show only the tasks whose name or category holds a text\nFilter tasks", nullptr, false},
    {ID_RESULT_SELECT_ALL, "ID_RESULT_SELECT_ALL", "Select all", "&Select all", "Ctrl+A",
     "Select all text\nSelect all text", nullptr, false},
    {ID_RESULT_COPY, "ID_RESULT_COPY", "&Copy", "&Copy", "Ctrl+C", "Copy the selected text\nCopy the selected text",
     "copy", false},
    {ID_HELP_CONTENT, "ID_HELP_CONTENT", "&Content", nullptr, nullptr, "User guide \n User guide", nullptr, false},
    // In no menu: Tab, and Shift+Tab however the window system spells it.
    {ID_SWITCH_PANE, "ID_SWITCH_PANE", "", nullptr, "Tab;Backtab;Shift+Backtab", "", nullptr, false},
    {ID_FILE_SAVE_AS, "ID_FILE_SAVE_AS", "Save result &as ...", nullptr, "Ctrl+S",
     "Save the result in a file\nSave the result", nullptr, false},
    {ID_VIEW_HISTORY, "ID_VIEW_HISTORY", "&History ...", nullptr, "Ctrl+H", "Show the runs of the journal\nHistory",
     nullptr, false},
    {ID_EXPORT_RESULT, "ID_EXPORT_RESULT", "Ex&port result…", nullptr, "Ctrl+E",
     "Export the result as CSV, JSON or text\nExport result", nullptr, false},
    {ID_COPY_AS_TABLE, "ID_COPY_AS_TABLE", "Copy as &table", "Copy as &table", "Ctrl+Shift+C",
     "Copy the result's tables, tab-separated, for a spreadsheet\nCopy as table", nullptr, false},
    {ID_TREND, "ID_TREND", "T&rend…", "T&rend…", nullptr, "Draw this value across the earlier runs of the task\nTrend",
     nullptr, false},
    {ID_APP_EXIT, "ID_APP_EXIT", "&Exit", nullptr, "Alt+F4", "Quit the application\nExit", nullptr, true},
    {ID_VIEW_TOOLBAR, "ID_VIEW_TOOLBAR", "&Toolbar", nullptr, nullptr, "Show or hide the toolbar\nToggle ToolBar",
     nullptr, false},
    {ID_VIEW_STATUS_BAR, "ID_VIEW_STATUS_BAR", "&Status Bar", nullptr, nullptr,
     "Show or hide the status bar\nToggle StatusBar", nullptr, false},
    {ID_APP_ABOUT, "ID_APP_ABOUT", "&About Pellix ...", nullptr, nullptr,
     "Display program information, version number and copyright\nAbout", nullptr, false},
};

// When there is no ';', find returns npos and substr(0, npos) keeps the whole string. For example,
// "Tab;Backtab;Shift+Backtab" gives "Tab".
std::string_view firstKey(const char* keys)
{
    const std::string_view all(keys);
    return all.substr(0, all.find(';'));
}

} // namespace

// The span covers the whole array in declaration order.
std::span<const CommandDef> commandTable() { return kCommands; }

const CommandDef* commandDef(int id)
{
    // The first entry with a matching id wins; an unknown id gives null.
    for (const CommandDef& c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

std::string commandName(int id)
{
    const CommandDef* c = commandDef(id);
    // ID_REFRESH gives "ID_REFRESH", while an id missing from the table, such as 12345, gives
    // "12345".
    return c ? c->name : std::to_string(id);
}

std::string commandText(const CommandDef& c, bool popup)
{
    // The popup text is used only when it is asked for and the entry has one. ID_RESULT_FIND_NEXT
    // in a popup gives "Find next", but ID_NEXT_ERROR falls back to "Next &error".
    std::string text = popup && c.popupText ? c.popupText : c.menuText;
    // A key is appended only when keys exist and the menu text is not empty. ID_REFRESH gives
    // "&Refresh\tF5"; ID_SWITCH_PANE, whose menu text is empty, gets no "\tTab"; ID_HELP_CONTENT,
    // which has no keys, stays "&Content".
    if (c.keys && *c.menuText)
        text.append("\t").append(firstKey(c.keys));
    return text;
}

int commandForKey(std::string_view portableKey)
{
    for (const CommandDef& c : kCommands) {
        // Entries with a system key are skipped, so "Alt+F4" gives 0 and stays with the window
        // system. Entries without keys are skipped as well.
        if (!c.keys || c.systemKey)
            continue;
        std::string_view rest(c.keys);
        // Each ';'-separated key is compared exactly, including case.
        while (!rest.empty()) {
            const std::size_t semi = rest.find(';');
            if (rest.substr(0, semi) == portableKey)
                return c.id;
            // Once no ';' remains, rest becomes empty and the loop ends. "Shift+Backtab" matches
            // as the third key of ID_SWITCH_PANE.
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        }
    }
    // 0 means no command; no entry in the table uses id 0.
    return 0;
}

} // namespace pellix
