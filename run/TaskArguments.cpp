/*
 * Fills a task's argument buffers from the prompt dialogs that the catalogue names for it, and
 * holds the text rules those prompts share. GatherTaskArguments clears the buffers, asks each
 * matching prompt record's dialog and stores the answers through copyArgument. A query is stored
 * after EncodeQuery. CheckPromptInput measures a query after that same encoding, so a value it
 * accepts fits the buffer unchanged. UppercaseParameter is the capitalising that parameter edits
 * apply while the user types.
 */
#include "run/TaskArguments.h"

#include "base/Strings.h"
#include "catalogue/TaskCatalogue.h"

#include <cstring>

namespace pellix {

void TaskArguments::clear()
{
    std::memset(argument1, 0, sizeof argument1);
    std::memset(argument2, 0, sizeof argument2);
    std::memset(statusText, 0, sizeof statusText);
}

namespace {

// The dialogs refuse longer input, so a value that does not fit can only come
// from a caller that skipped those checks. Cutting keeps the buffer sound.
void copyArgument(char (&dest)[1000], std::string_view value)
{
    // The cap of 999 keeps the terminating NUL at dest[n] inside the 1000-byte buffer.
    const std::size_t n = value.size() < kMaxArgumentLength ? value.size() : kMaxArgumentLength;
    std::memcpy(dest, value.data(), n);
    dest[n] = '\0';
}

bool equals(const char* field, std::string_view text) { return std::string_view(field) == text; }

} // namespace

bool GatherTaskArguments(const TaskCatalogue& cat, int taskIndex, TaskArguments& args, PromptDialogs& dialogs)
{
    args.clear();
    // An index out of range or the prompt name "*NONE" yields true with every argument empty: the
    // run goes on without asking anything.
    if (taskIndex < 0 || taskIndex >= cat.taskCount)
        return true;
    const std::string_view promptName = cat.tasks[taskIndex].promptName;
    if (promptName == "*NONE")
        return true;

    // Each record with the task's prompt name is asked in turn, so a later match overwrites the
    // arguments an earlier one stored. A record of any other kind is skipped silently.
    for (int j = 0; j < cat.promptCount; ++j) {
        const PromptRecord& rec = cat.prompts[j];
        if (!equals(rec.name, promptName))
            continue;
        if (equals(rec.kind, "*DLG1PAR")) {
            auto value = dialogs.askOneParameter(rec.title, rec.label1);
            if (!value)
                return false;
            copyArgument(args.argument1, *value);
        } else if (equals(rec.kind, "*DLG2PAR")) {
            auto values = dialogs.askTwoParameters(rec.title, rec.label1, rec.label2);
            if (!values)
                return false;
            copyArgument(args.argument1, values->first);
            copyArgument(args.argument2, values->second);
        } else if (equals(rec.kind, "*DLGQRY")) {
            auto query = dialogs.askQuery(rec.title);
            if (!query)
                return false;
            copyArgument(args.argument1, EncodeQuery(*query));
        }
    }
    return true;
}

std::string EncodeQuery(std::string_view query)
{
    std::string out;
    // Reserving two extra bytes covers only the surrounding quotes; each doubled quote grows the
    // string further. For example, it's followed by a line break and ok becomes 'it''s ok'.
    out.reserve(query.size() + 2);
    out.push_back('\'');
    for (char c : query) {
        if (c == '\r' || c == '\n')
            out.push_back(' ');
        else if (c == '\'')
            out.append("''");
        else
            out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

bool IsBlankInput(std::string_view text) { return isBlankText(text); }

const char* CheckPromptInput(PromptInput kind, std::string_view value)
{
    const bool query = kind == PromptInput::Query;
    if (IsBlankInput(value))
        return query ? kMsgQueryEmpty : kMsgParameterEmpty;
    // A 998-byte query without quotes encodes to 1000 bytes and is refused, although as a plain
    // parameter it would fit.
    if ((query ? EncodeQuery(value).size() : value.size()) > kMaxArgumentLength)
        return query ? kMsgQueryTooLong : kMsgParameterTooLong;
    return nullptr;
}

std::string UppercaseParameter(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto b = static_cast<unsigned char>(out[i]);
        if (b >= 'a' && b <= 'z') {
            out[i] = char(b - 0x20);
        } else if (i + 1 < out.size()) {
            auto n = static_cast<unsigned char>(out[i + 1]);
            // Two-byte UTF-8 forms of the small letters of the Western code
            // page: U+00E0..U+00FE except the division sign, and the few above.
            if (b == 0xC3 && n >= 0xA0 && n <= 0xBE && n != 0xB7) {
                // For example, é (C3 A9) becomes É (C3 89). The ++i skips the second byte, which
                // is now handled.
                out[i + 1] = char(n - 0x20);
                ++i;
            } else if (b == 0xC5 && (n == 0xA1 || n == 0x93 || n == 0xBE)) {
                out[i + 1] = char(n - 1); // š œ ž
                ++i;
            } else if (b == 0xC3 && n == 0xBF) { // ÿ -> Ÿ (U+0178)
                // ÿ (C3 BF) becomes C5 B8, the same length, so the indices stay aligned and ++i
                // again steps over the second byte.
                out.replace(i, 2, "\xC5\xB8");
                ++i;
            }
        }
    }
    return out;
}

} // namespace pellix
