// The status bar's text while a run waits for its client: the run's waiting
// text, the seconds it has waited so far and the way to stop it.
#pragma once

#include <string>
#include <string_view>

namespace pellix {

// "<waiting> 12 s — Esc cancels" in UTF-8: `waiting` is the waiting text
// already decoded for display (the alias in it may have been Windows-1252).
// Negative seconds count as 0.
std::string RunStatusText(std::string_view waiting, long seconds);

} // namespace pellix
