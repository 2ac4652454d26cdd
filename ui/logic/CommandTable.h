// The main window's commands in one table: texts, key, prompt, image. The
// menus, the toolbar and the key handling are all built from it, so a key
// is written once.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pellix {

struct CommandDef {
    int id;
    const char* name;      // "ID_REFRESH": how tests and messages name the command
    const char* menuText;  // main menu, without the key
    const char* popupText; // right-button menu, where the command is in one (without the key)
    // The keys, in Qt's portable key text ("F6", "Ctrl+F"), ';' between; the
    // first is the one menus show.
    const char* keys;
    const char* string; // status-bar prompt "\n" tooltip
    const char* image;  // toolbar image
    bool systemKey;     // the window system owns the key: menus show it, the frame never handles it
};

std::span<const CommandDef> commandTable();

// The entry of `id`, or null.
const CommandDef* commandDef(int id);

// "ID_REFRESH" for ID_REFRESH; the number as text for an id not in the table.
std::string commandName(int id);

// The text an action shows: the main menu's or (`popup`) the right-button
// menu's, followed by a tab and the first key when there is one.
std::string commandText(const CommandDef& c, bool popup);

// The command a key gives, its key written in Qt's portable key text with
// its modifiers ("Ctrl+F", "Shift+Backtab"); 0 for a key that gives none.
int commandForKey(std::string_view portableKey);

} // namespace pellix
