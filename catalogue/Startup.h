#pragma once

namespace pellix {

class Reporter;

// The start-up data, in the order the main frame's construction needs it:
// client detection, then the catalogue, only when a SQL*Plus program was
// found. Returns the detection's verdict. Used by the window and the
// headless mode alike.
bool LoadStartupData(Reporter& reporter);

} // namespace pellix
