#pragma once

namespace pellix {

// Starts the window (CPApp) and runs its event loop.
int RunGui(int argc, char** argv);

} // namespace pellix
