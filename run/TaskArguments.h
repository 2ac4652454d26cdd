// The arguments a task's prompt gathers, and the prompt logic itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pellix {

struct TaskCatalogue;

struct TaskArguments {
    char argument1[1000];
    char argument2[1000];
    char statusText[100];
    TaskArguments() { clear(); }
    void clear(); // every byte to 0
};

// The three prompt dialogs, as the gathering sees them: the confirmed
// text(s), or nullopt for a cancel. The window supplies Qt dialogs; tests and
// the headless mode supply their own.
class PromptDialogs {
public:
    virtual ~PromptDialogs() = default;
    virtual std::optional<std::string> askOneParameter(std::string_view title, std::string_view label) = 0;
    virtual std::optional<std::pair<std::string, std::string>>
    askTwoParameters(std::string_view title, std::string_view label1, std::string_view label2) = 0;
    virtual std::optional<std::string> askQuery(std::string_view title) = 0;
};

// Longest value an argument holds (its buffer less the NUL).
inline constexpr std::size_t kMaxArgumentLength = 999;

// Clears `args`, then shows the dialog of every prompt record whose name is
// the task's prompt name, in table order. Returns false at the first cancel.
bool GatherTaskArguments(const TaskCatalogue& cat, int taskIndex, TaskArguments& args, PromptDialogs& dialogs);

// A free query as argument 1: line breaks become blanks, single quotes are
// doubled, and the whole is wrapped in single quotes.
std::string EncodeQuery(std::string_view query);

// Emptiness test of the dialogs: true when the text is only white space
// (blank, tab, CR, LF, vertical tab, form feed) or empty.
bool IsBlankInput(std::string_view text);

// The check every prompt makes before it takes a value, the dialogs and
// the headless mode alike: not blank, and within the argument buffer (a
// query once encoded). Returns the message to show, or null when the value
// may be taken.
enum class PromptInput { Parameter, Query };
const char* CheckPromptInput(PromptInput kind, std::string_view value);

inline constexpr const char* kMsgParameterEmpty = "The parameter is empty";
inline constexpr const char* kMsgQueryEmpty = "The SQL code is empty";
inline constexpr const char* kMsgParameterTooLong = "The parameter is too long (more than 999 characters)";
inline constexpr const char* kMsgQueryTooLong =
    "The SQL code is too long (more than 999 characters once put in quotes)";

// What the parameter edits do to typed text: small letters become capitals.
// Covers ASCII and the UTF-8 forms of the Western European letters; every
// other byte passes unchanged.
std::string UppercaseParameter(std::string_view text);

} // namespace pellix
