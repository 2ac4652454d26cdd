/*
 * Finds, in the interpreter's standard error, the first line that begins with a quoted program
 * name followed by one of two failure phrases. linesOf splits the text into lines without their
 * trailing CRs, saysAfterName checks the quote-then-phrase shape, and ProgramStartFailure returns
 * the first matching line, adding the next line when it carries on the Windows message.
 */
#include "run/InterpreterMessages.h"

#include <vector>

namespace pellix {

namespace {

constexpr std::string_view kNotRecognized = "' is not recognized as an internal or external command";
constexpr std::string_view kContinued = "operable program";
constexpr std::string_view kCannotStart = "' cannot be started: ";

std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // A final LF opens no empty line, but blank lines inside are kept: "a\r\n\nb" gives "a",
        // "", "b".
        text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    }
    return lines;
}

// The name in quotes comes first: the text after it is the interpreter's.
bool saysAfterName(std::string_view line, std::string_view words)
{
    if (line.size() < 2 || line.front() != '\'')
        return false;
    const std::size_t at = line.find(words, 1);
    // The phrase must not start right after the quote: "'' is not recognized..." names no program
    // and is passed over.
    return at != std::string_view::npos && at > 1;
}

} // namespace

std::optional<std::string> ProgramStartFailure(std::string_view errors)
{
    const std::vector<std::string_view> lines = linesOf(errors);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (saysAfterName(lines[i], kNotRecognized)) {
            std::string message(lines[i]);
            if (i + 1 < lines.size() && lines[i + 1].starts_with(kContinued))
                message.append("\n").append(lines[i + 1]);
            return message;
        }
        if (saysAfterName(lines[i], kCannotStart))
            return std::string(lines[i]);
    }
    return std::nullopt;
}

} // namespace pellix
