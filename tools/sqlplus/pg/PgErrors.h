// PostgreSQL errors in the shape SQL*Plus users read: the nearest ORA code.
#pragma once

#include "tools/sqlplus/Engine.h"

#include <string>
#include <string_view>

namespace pellix::sqlplus::pg {

// Maps a server error to an ORA line. `sqlstate` is the five-character
// code; `primary` the server's message, used where Oracle names the object
// ("column \"x\" does not exist" -> ORA-00904: "X": invalid identifier) and
// for codes that have no Oracle counterpart, which keep the server's text
// and SQLSTATE under ORA-20000 (the range Oracle leaves to applications).
EngineError mapServerError(std::string_view sqlstate, std::string_view primary);

// The server reports an error position as a 1-based character index into
// the statement; SQL*Plus marks a byte column. -1 when unknown or out of range.
long bytePositionOf(const std::string& statement, long characterPosition);

} // namespace pellix::sqlplus::pg
