#pragma once

#include <optional>
#include <string>

namespace pellix {

// Runs the headless mode when the command line asks for it (--list, --run,
// --help, --version) and returns its exit code; nullopt means "start the window".
std::optional<int> RunHeadlessIfRequested(int argc, char** argv);

// Prints a usage error as the headless mode does; returns its exit code.
int ReportUsageError(const std::string& text);

} // namespace pellix
