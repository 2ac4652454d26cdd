#include "tools/cmd/Batch.h"

#include <algorithm>
#include <cctype>

namespace pellix::cmd {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// In a batch file "%%" stands for "%". Variables are not expanded: nothing
// of the environment ever reaches a line by surprise.
std::string collapsePercents(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        out.push_back(line[i]);
        if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%')
            ++i;
    }
    return out;
}

std::string withoutQuotes(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (c != '"')
            out.push_back(c);
    return out;
}

bool isUnsupportedBuiltin(const std::string& word)
{
    static const char* const kNames[] = {
        "set",    "if",    "for",   "goto",   "call",  "cd",     "chdir", "copy",   "move",     "ren",
        "rename", "md",    "mkdir", "rd",     "rmdir", "pause",  "cls",   "title",  "setlocal", "endlocal",
        "shift",  "start", "pushd", "popd",   "path",  "prompt", "color", "ver",    "vol",      "date",
        "time",   "dir",   "erase", "mklink", "assoc", "ftype",  "break", "verify", "choice",
    };
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return word == n; });
}

// The characters that may end the word "echo" and are consumed with it.
bool isEchoSeparator(char c)
{
    return isBlank(c) || c == '.' || c == ':' || c == ';' || c == ',' || c == '=' || c == '(' || c == '/' || c == '[' ||
           c == ']' || c == '+';
}

} // namespace

std::vector<std::string> SplitProgramArguments(std::string_view text)
{
    std::vector<std::string> args;
    std::string current;
    bool have = false;
    char quote = 0;
    for (char c : text) {
        if (quote) {
            current.push_back(c);
            if (c == quote)
                quote = 0;
            continue;
        }
        if (isBlank(c)) {
            if (have)
                args.push_back(std::move(current));
            current.clear();
            have = false;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        current.push_back(c);
        have = true;
    }
    if (have) {
        // An unclosed quote ran to the end: the blanks that ended the
        // command text separate, they are not part of the value.
        if (quote)
            while (!current.empty() && isBlank(current.back()))
                current.pop_back();
        args.push_back(std::move(current));
    }
    return args;
}

namespace {

// `out` turned into a line that only reports `message` (its "@" kept).
BatchLine failed(BatchLine out, BatchLine::Kind kind, std::string message)
{
    out.kind = kind;
    out.text = std::move(message);
    out.args.clear();
    out.redirections.clear();
    return out;
}

BatchLine syntaxError(BatchLine out)
{
    return failed(std::move(out), BatchLine::Kind::SyntaxError, "The syntax of the command is incorrect.");
}

// Comments are recognised before any other reading, as the interpreter does.
bool isCommentLine(std::string_view line)
{
    std::string_view t = trimBlanks(line);
    while (!t.empty() && t.front() == '@')
        t.remove_prefix(1);
    t = trimBlanks(t);
    return t.starts_with("::") || (t.size() >= 3 && lower(t.substr(0, 3)) == "rem" && (t.size() == 3 || isBlank(t[3])));
}

// The target of a redirection whose operator ends just before `i`: blanks
// skipped, then up to a blank or another operator outside quotes, with "^"
// escapes. `i` is left on the last character read.
Redirection readRedirectionTarget(const std::string& line, std::size_t& i, bool append)
{
    Redirection r;
    r.append = append;
    const std::size_t n = line.size();
    while (i < n && isBlank(line[i]))
        ++i;
    bool inQuote = false;
    for (; i < n; ++i) {
        const char t = line[i];
        if (inQuote) {
            if (t == '"')
                inQuote = false;
            else
                r.target.push_back(t);
            continue;
        }
        if (t == '^' && i + 1 < n) {
            r.target.push_back(line[++i]);
            continue;
        }
        if (t == '"') {
            inQuote = true;
            continue;
        }
        if (isBlank(t) || t == '>' || t == '<' || t == '&' || t == '|')
            break;
        r.target.push_back(t);
    }
    --i; // the caller's step lands on the character that ended the target
    return r;
}

// Escapes, quote mode and redirections, in one pass: the command text goes
// to `text`, the redirections to `out`. Returns false with `out` set to the
// failure when the line uses what this interpreter refuses.
bool readOperators(const std::string& line, std::string& text, BatchLine& out)
{
    text.reserve(line.size());
    bool quoted = false;
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            text.push_back(c);
            continue;
        }
        switch (c) {
        case '^':
            // The escaped character is ordinary: an escaped quote does not switch quote mode.
            if (i + 1 < n)
                text.push_back(line[++i]);
            break;
        case '"':
            quoted = true;
            text.push_back(c);
            break;
        case '&':
            out = failed(std::move(out), BatchLine::Kind::Unsupported, "command chaining with & is not supported");
            return false;
        case '|':
            out = failed(std::move(out), BatchLine::Kind::Unsupported, "pipes are not supported");
            return false;
        case '<':
            out = failed(std::move(out), BatchLine::Kind::Unsupported, "input redirection is not supported");
            return false;
        case '>': {
            const bool append = i + 1 < n && line[i + 1] == '>';
            i += append ? 2 : 1;
            Redirection r = readRedirectionTarget(line, i, append);
            if (r.target.empty()) {
                out = syntaxError(std::move(out));
                return false;
            }
            out.redirections.push_back(std::move(r));
            break;
        }
        default:
            text.push_back(c);
        }
    }
    return true;
}

// "echo" and what follows it, when `rest` is an echo command.
bool readEcho(std::string_view rest, BatchLine& out)
{
    if (rest.size() < 4 || lower(rest.substr(0, 4)) != "echo" || (rest.size() > 4 && !isEchoSeparator(rest[4])))
        return false;
    std::string_view after = rest.substr(4);
    if (after.empty() || (isBlank(after.front()) && trimBlanks(after).empty())) {
        out.kind = BatchLine::Kind::Echo;
        out.echoShowsState = true;
        return true;
    }
    // Exactly one separator goes with the word; every other blank is text.
    after.remove_prefix(1);
    const std::string state = lower(trimBlanks(after));
    if (isBlank(rest[4]) && (state == "on" || state == "off") && out.redirections.empty()) {
        out.kind = BatchLine::Kind::EchoState;
        out.echoOn = state == "on";
        return true;
    }
    out.kind = BatchLine::Kind::Echo;
    out.text = std::string(after);
    return true;
}

// "exit [/b] [N]": N read as far as it is a number, at most seven digits.
int readExitCode(std::string_view argText)
{
    std::vector<std::string> parts = SplitProgramArguments(argText);
    std::size_t k = 0;
    if (k < parts.size() && lower(parts[k]) == "/b")
        ++k;
    if (k >= parts.size())
        return 0;
    const std::string& num = parts[k];
    std::size_t p = 0;
    bool negative = false;
    if (p < num.size() && (num[p] == '-' || num[p] == '+'))
        negative = num[p++] == '-';
    long value = 0;
    while (p < num.size() && std::isdigit(static_cast<unsigned char>(num[p])) && value < 1000000)
        value = value * 10 + (num[p++] - '0');
    return int(negative ? -value : value);
}

// The command of a line whose operators are read: `rest` starts at its word.
BatchLine readCommand(std::string_view rest, BatchLine out)
{
    if (readEcho(rest, out))
        return out;

    std::size_t wordEnd = 0;
    while (wordEnd < rest.size() && !isBlank(rest[wordEnd]))
        ++wordEnd;
    const std::string word = lower(rest.substr(0, wordEnd));
    const std::string_view argText = trimBlanks(rest.substr(wordEnd));
    if (word == "type" || word == "del") {
        out.kind = word == "type" ? BatchLine::Kind::Type : BatchLine::Kind::Del;
        // The whole rest is one path: a catalogue path with blanks needs no quotes.
        out.text = withoutQuotes(argText);
        return out.text.empty() ? syntaxError(std::move(out)) : out;
    }
    if (word == "exit") {
        out.kind = BatchLine::Kind::Exit;
        out.exitCode = readExitCode(argText);
        return out;
    }
    if (isUnsupportedBuiltin(word))
        return failed(std::move(out), BatchLine::Kind::Unsupported, "'" + word + "' is not supported by pellix-cmd");

    out.kind = BatchLine::Kind::Program;
    out.args = SplitProgramArguments(trimBlanks(rest));
    // The program name itself is a path: its quotes only group.
    out.args.front() = withoutQuotes(out.args.front());
    return out.args.front().empty() ? syntaxError(std::move(out)) : out;
}

} // namespace

BatchLine ParseBatchLine(std::string_view rawLine)
{
    if (!rawLine.empty() && rawLine.back() == '\r')
        rawLine.remove_suffix(1);
    const std::string line = collapsePercents(rawLine);
    if (isCommentLine(line))
        return failed(BatchLine{}, BatchLine::Kind::Comment, {});

    BatchLine out;
    std::string text;
    if (!readOperators(line, text, out))
        return out;

    // "@" hides the command; it may follow leading blanks.
    std::string_view rest = text;
    while (!rest.empty() && (isBlank(rest.front()) || rest.front() == '@')) {
        if (rest.front() == '@')
            out.hidden = true;
        rest.remove_prefix(1);
    }
    if (trimBlanks(rest).empty()) {
        out.kind = BatchLine::Kind::Empty;
        return out;
    }
    return readCommand(rest, std::move(out));
}

} // namespace pellix::cmd
