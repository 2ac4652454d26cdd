// Every failure Pellix reports is a modal box: an owner window, a caption
// ("Error", once "Warning"), a text and a single OK button. The core only
// knows this interface; the window, the tests and the headless mode each
// supply their own implementation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellix {

// Opaque handle of the window that owns a message box (a QWidget* in the
// GUI); null means "no owner", as during start-up before any window exists.
using WindowHandle = void*;

class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void showMessage(WindowHandle owner, std::string_view caption, std::string_view text) = 0;
};

// Headless mode: "Caption: text" on standard error.
class StderrReporter final : public Reporter {
public:
    void showMessage(WindowHandle owner, std::string_view caption, std::string_view text) override;
};

// Keeps every message in order; used by tests and by callers that want to
// show messages later.
class RecordingReporter final : public Reporter {
public:
    struct Message {
        WindowHandle owner;
        std::string caption;
        std::string text;
    };
    void showMessage(WindowHandle owner, std::string_view caption, std::string_view text) override;
    std::vector<Message> messages;
    // "Caption: text" lines, one per message, for compact assertions.
    std::vector<std::string> lines() const;
};

inline constexpr std::string_view kCaptionError = "Error";
inline constexpr std::string_view kCaptionWarning = "Warning";

} // namespace pellix
