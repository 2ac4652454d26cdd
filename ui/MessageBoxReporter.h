// The window's message boxes: caption, text, one OK button, no icon, modal,
// owned by the window the caller names (none during start-up).
#pragma once

#include "base/Reporter.h"

namespace pellix::ui {

class MessageBoxReporter final : public Reporter {
public:
    void showMessage(WindowHandle owner, std::string_view caption, std::string_view text) override;
};

// The process-wide instance the panes use unless a test gives them another.
Reporter& messageBoxReporter();

} // namespace pellix::ui
