// What the command interpreter writes on its standard error that the run
// must not pass over: a program of the batch it cannot start. Without it the
// output file stays empty and the run looks like a success.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pellix {

// How much of the interpreter's standard error a run keeps (the rest is read
// and dropped): its messages are short, a chatty client's are not ours.
inline constexpr std::size_t kInterpreterErrorCapacity = 4096;

// The interpreter's words for a program it cannot start, as the Windows
// interpreter prints them ("'sqlplus' is not recognized as an internal or
// external command," and "operable program or batch file." on the next line)
// or as pellix-cmd adds them ("'sqlplus' cannot be started: <reason>").
// Returns the first such message, its two lines joined by one LF, without the
// CRs that end them, or nullopt when `errors` holds none.
std::optional<std::string> ProgramStartFailure(std::string_view errors);

} // namespace pellix
