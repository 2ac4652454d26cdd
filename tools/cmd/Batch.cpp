#include "tools/cmd/Batch.h"

#include <algorithm>
#include <cctype>

namespace pellix::cmd
{

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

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

BatchLine ParseBatchLine(std::string_view rawLine)
{
    BatchLine out;
    if (!rawLine.empty() && rawLine.back() == '\r')
        rawLine.remove_suffix(1);
    const std::string line = collapsePercents(rawLine);

    auto fail = [&out](BatchLine::Kind kind, std::string message) {
        out.kind = kind;
        out.text = std::move(message);
        out.args.clear();
        out.redirections.clear();
        return out;
    };

    // Comments are recognised before any other reading, as the interpreter does.
    {
        std::string_view t = trimBlanks(line);
        while (!t.empty() && t.front() == '@')
            t.remove_prefix(1);
        t = trimBlanks(t);
        if (t.starts_with("::"))
            return fail(BatchLine::Kind::Comment, {});
        if (t.size() >= 3 && lower(t.substr(0, 3)) == "rem" && (t.size() == 3 || isBlank(t[3])))
            return fail(BatchLine::Kind::Comment, {});
    }

    // Escapes, quote mode and redirections, in one pass.
    std::string text;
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
            return fail(BatchLine::Kind::Unsupported, "command chaining with & is not supported");
        case '|':
            return fail(BatchLine::Kind::Unsupported, "pipes are not supported");
        case '<':
            return fail(BatchLine::Kind::Unsupported, "input redirection is not supported");
        case '>': {
            Redirection r;
            if (i + 1 < n && line[i + 1] == '>') {
                r.append = true;
                ++i;
            }
            ++i;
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
            --i; // the loop's step lands on the character that ended the target
            if (r.target.empty())
                return fail(BatchLine::Kind::SyntaxError, "The syntax of the command is incorrect.");
            out.redirections.push_back(std::move(r));
            break;
        }
        default:
            text.push_back(c);
        }
    }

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

    std::size_t wordEnd = 0;
    while (wordEnd < rest.size() && !isBlank(rest[wordEnd]))
        ++wordEnd;
    const std::string word = lower(rest.substr(0, wordEnd));

    if (rest.size() >= 4 && lower(rest.substr(0, 4)) == "echo" && (rest.size() == 4 || isEchoSeparator(rest[4]))) {
        std::string_view after = rest.substr(4);
        if (after.empty() || (isBlank(after.front()) && trimBlanks(after).empty())) {
            out.kind = BatchLine::Kind::Echo;
            out.echoShowsState = true;
            return out;
        }
        // Exactly one separator goes with the word; every other blank is text.
        after.remove_prefix(1);
        const std::string state = lower(trimBlanks(after));
        if (isBlank(rest[4]) && (state == "on" || state == "off") && out.redirections.empty()) {
            out.kind = BatchLine::Kind::EchoState;
            out.echoOn = state == "on";
            return out;
        }
        out.kind = BatchLine::Kind::Echo;
        out.text = std::string(after);
        return out;
    }

    const std::string_view argText = trimBlanks(rest.substr(wordEnd));
    if (word == "type" || word == "del") {
        out.kind = word == "type" ? BatchLine::Kind::Type : BatchLine::Kind::Del;
        // The whole rest is one path: a catalogue path with blanks needs no quotes.
        out.text = withoutQuotes(argText);
        if (out.text.empty())
            return fail(BatchLine::Kind::SyntaxError, "The syntax of the command is incorrect.");
        return out;
    }
    if (word == "exit") {
        out.kind = BatchLine::Kind::Exit;
        std::vector<std::string> parts = SplitProgramArguments(argText);
        std::size_t k = 0;
        if (k < parts.size() && lower(parts[k]) == "/b")
            ++k;
        if (k < parts.size()) {
            const std::string& num = parts[k];
            std::size_t p = 0;
            bool negative = false;
            if (p < num.size() && (num[p] == '-' || num[p] == '+'))
                negative = num[p++] == '-';
            long value = 0;
            while (p < num.size() && std::isdigit(static_cast<unsigned char>(num[p])) && value < 1000000)
                value = value * 10 + (num[p++] - '0');
            out.exitCode = int(negative ? -value : value);
        }
        return out;
    }
    if (isUnsupportedBuiltin(word))
        return fail(BatchLine::Kind::Unsupported, "'" + word + "' is not supported by pellix-cmd");

    out.kind = BatchLine::Kind::Program;
    out.args = SplitProgramArguments(trimBlanks(rest));
    // The program name itself is a path: its quotes only group.
    out.args.front() = withoutQuotes(out.args.front());
    if (out.args.front().empty())
        return fail(BatchLine::Kind::SyntaxError, "The syntax of the command is incorrect.");
    return out;
}

} // namespace pellix::cmd
