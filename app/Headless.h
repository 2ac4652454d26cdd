#pragma once

#include <optional>

namespace pellix {

// Runs the headless mode when the command line asks for it (--list, --run,
// --help, --version) and returns its exit code; nullopt means "start the window".
std::optional<int> RunHeadlessIfRequested(int argc, char** argv);

} // namespace pellix
