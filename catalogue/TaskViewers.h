// What the description and SQL viewers show: the text read for a task, and
// the message that goes before the viewer or in its place.
#pragma once

#include <string>
#include <string_view>

namespace pellix {

struct TaskRecord;

struct ViewerContent {
    // false: the file could not be opened; `message` says so and no viewer opens.
    bool show = false;
    std::string text;    // bytes, CR LF line ends
    std::string caption; // of `message`; empty when there is no message
    std::string message; // shown before the viewer (or instead of it)
};

inline constexpr std::string_view kFileMarker = "*FILE";
inline constexpr std::size_t kDescriptionPieceLength = 199;
inline constexpr std::size_t kSqlPieceLength = 499;
inline constexpr std::size_t kMaxSqlViewerText = 50000;
inline constexpr std::string_view kMsgSqlTooLarge = "The SQL code is too large (> 50,000 charaters)";

// "The file %s cannot be open" / "The file %s cannot be open!", the path whole.
std::string DescriptionFileMessage(std::string_view path);
std::string SqlFileMessage(std::string_view path);

// The description: the catalogue text itself, or, when it begins with
// "*FILE" (case-sensitive), the file named by the rest with its leading
// white space removed (trailing white space is part of the name).
ViewerContent ReadTaskDescription(const TaskRecord& task);

// The SQL script the task runs under `clientVersionIndex` (sqlFile7 for
// "7.x", sqlFile8 otherwise), broken into lines of at most 499 characters and
// cut to 50000 characters with a warning.
ViewerContent ReadTaskSql(const TaskRecord& task, int clientVersionIndex);

} // namespace pellix
