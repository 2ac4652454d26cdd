// Command ids of the main window. The numbers are those of the original
// resource script; they stay as named constants so that routing, enable
// rules and tests all speak of the same commands.
#pragma once

namespace pellix {

inline constexpr int ID_REFRESH = 32772;
inline constexpr int ID_CHOOSE_DATABASE = 32777;
inline constexpr int ID_RESULT_COPY = 32778;
inline constexpr int ID_HELP_CONTENT = 32780;
inline constexpr int ID_TASK_SQL = 32781;
inline constexpr int ID_RESULT_SELECT_ALL = 32784;
inline constexpr int ID_RESULT_FIND = 32786;
inline constexpr int ID_RESULT_FIND_NEXT = 32787;
inline constexpr int ID_SWITCH_PANE = 32788;
inline constexpr int ID_TASK_DESCRIPTION = 32794;
inline constexpr int ID_RUN_FLEET = 32795; // Run on several databases
// Added on Linux: starts Pellix afresh in another folder. No key.
inline constexpr int ID_OPEN_CATALOGUE_FOLDER = 32820;
// Finding one's way in results: the error lines of the result, and the
// filter box above the tree.
inline constexpr int ID_NEXT_ERROR = 32830;
inline constexpr int ID_PREV_ERROR = 32831;
inline constexpr int ID_FILTER_TREE = 32832;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
// Commands of the run journal.
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_VIEW_HISTORY = 32800;
// Commands on the tables of a result.
inline constexpr int ID_EXPORT_RESULT = 32840;
inline constexpr int ID_COPY_AS_TABLE = 32841;
inline constexpr int ID_TREND = 32842; // a value across the journal's runs; right-button menu only

// Resource ids that name menus and icons.
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_TREE_ACTIONS = 138;   // right-button menu of the tree
inline constexpr int IDR_RESULT_ACTIONS = 139; // right-button menu of the result pane
inline constexpr int IDI_FOLDER = 132;
inline constexpr int IDI_TASK = 133;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_FIND = 139;

} // namespace pellix
