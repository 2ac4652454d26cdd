#include "catalogue/TaskViewers.h"

#include "base/Paths.h"
#include "base/Reporter.h"
#include "base/Strings.h"
#include "base/TextReader.h"
#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"

#include <cstring>

namespace pellix {

namespace {

// A fixed catalogue field as text: up to its NUL, never past its end.
template <std::size_t N>
std::string_view field(const char (&f)[N])
{
    return std::string_view(f, strnlen(f, N));
}

} // namespace

std::string DescriptionFileMessage(std::string_view path)
{
    return "The file " + std::string(path) + " cannot be open";
}

std::string SqlFileMessage(std::string_view path) { return "The file " + std::string(path) + " cannot be open!"; }

ViewerContent ReadTaskDescription(const TaskRecord& task)
{
    ViewerContent out;
    std::string_view d = field(task.description);
    if (d.substr(0, kFileMarker.size()) != kFileMarker) {
        out.show = true;
        out.text = d;
        return out;
    }
    std::string_view path = d.substr(kFileMarker.size());
    while (!path.empty() && isBlank(path.front()))
        path.remove_prefix(1);

    TextReader reader;
    if (path.empty() || !reader.open(nativePath(path))) {
        out.caption = kCaptionError;
        out.message = DescriptionFileMessage(path);
        return out;
    }
    char buf[kDescriptionPieceLength + 1];
    while (std::size_t n = reader.readPiece(buf, sizeof buf)) {
        // A piece without a line feed is the start of a longer line: appending
        // it unchanged joins the line up again.
        if (buf[n - 1] == '\n') {
            out.text.append(buf, n - 1);
            out.text += "\r\n";
        } else {
            out.text.append(buf, n);
        }
    }
    out.show = true;
    return out;
}

ViewerContent ReadTaskSql(const TaskRecord& task, int clientVersionIndex)
{
    ViewerContent out;
    const std::string_view path = usesSqlFile7(clientVersionIndex) ? field(task.sqlFile7) : field(task.sqlFile8);
    TextReader reader;
    if (path.empty() || !reader.open(nativePath(path))) {
        out.caption = kCaptionError;
        out.message = SqlFileMessage(path);
        return out;
    }
    char buf[kSqlPieceLength + 1];
    while (std::size_t n = reader.readPiece(buf, sizeof buf)) {
        // Every piece becomes a line of its own, so a line longer than a
        // piece shows broken after each 499 characters.
        if (buf[n - 1] == '\n')
            --n;
        out.text.append(buf, n);
        out.text += "\r\n";
    }
    if (out.text.size() > kMaxSqlViewerText) {
        out.caption = kCaptionWarning;
        out.message = kMsgSqlTooLarge;
        out.text.resize(kMaxSqlViewerText);
    }
    out.show = true;
    return out;
}

} // namespace pellix
