// The SET options the stand-in knows, as one table: each option's name, the
// shortest abbreviation SQL*Plus accepts, and what kind of value it takes.
// Plain switches and numbers are applied from the table; the rest name a
// handler in Session::cmdSet.
#pragma once

#include "tools/sqlplus/Formatter.h"

#include <cstddef>
#include <string_view>

namespace pellix::sqlplus {

struct SetOption {
    enum class Kind {
        OnOff,        // `flag` takes ON or OFF
        Number,       // `number` takes an integer from `lo` to `hi`
        Special,      // Session::cmdSet handles it by name
        NoEffect,     // accepted with its value, without effect here
        NoEffectRest, // accepted with the rest of the line, without effect
    };
    const char* name; // full name, upper case
    std::size_t minLen;
    Kind kind;
    bool Settings::*flag = nullptr;
    int Settings::*number = nullptr;
    long lo = 0, hi = 0;
};

// The option a SET word names (any abbreviation at least minLen long), or
// nullptr when none.
const SetOption* findSetOption(std::string_view word);

} // namespace pellix::sqlplus
