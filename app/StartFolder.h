// The folder Pellix starts in. Plain `pellix` uses the current folder, as it
// always did; `--last-folder` (the desktop entry) changes to the folder of the
// catalogue used last, else to the home folder; `--demo` changes to the
// user's copy of the installed demo, made on first use. Plain C++ and POSIX:
// the headless mode starts without Qt.
#pragma once

#include <optional>
#include <string>

namespace pellix {

// The catalogue is read from this file of the current folder.
inline constexpr const char* kCatalogueFile = "Pellix.ini";

// Per-user folders of the XDG base directory rules: $XDG_CONFIG_HOME/pellix
// and $XDG_DATA_HOME/pellix, else ~/.config/pellix and ~/.local/share/pellix.
// Relative XDG values are ignored, as the rules require.
std::string UserConfigDir();
std::string UserDataDir();

// The remembered folder of the last catalogue, when one is remembered.
std::optional<std::string> LastCatalogueFolder();
// Remembers `folder` (absolute) in a 0600 file of a 0700 folder; false when
// it cannot be written (nothing else changes then).
bool RememberCatalogueFolder(const std::string& folder);
// Remembers the current folder when it holds a catalogue (Pellix.ini).
bool RememberCurrentCatalogue();

struct StartOptions {
    bool demo = false;
    bool lastFolder = false;
    std::string error; // a usage error, when not empty
};

// Takes --demo and --last-folder out of argv (argc shrinks), so that the
// headless mode and the window see the command line they always saw.
StartOptions TakeStartOptions(int& argc, char** argv);

// Changes to the remembered folder (entering the demo as EnterDemo does when
// that folder is the demo's copy), else to the home folder.
void EnterLastFolder(const std::string& installedDemo);

// Makes `<user data>/demo` from `installedDemo` (its work/ folder) on first
// use, writes the demo's registry file beside it, points the environment at
// the demo's Oracle home and changes to the copy. Returns an error text, or
// empty on success.
std::string EnterDemo(const std::string& installedDemo);

} // namespace pellix
