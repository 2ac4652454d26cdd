/*
 * Holds the table of SET options and finds the entry a SET word names. findSetOption walks
 * kOptions in order and returns the first entry the word abbreviates, through matchesAbbrev with
 * that entry's minLen. The helper constructors fill the member pointer and range only for OnOff
 * and Number entries. Special and NoEffect entries leave those null and zero, for Session::cmdSet
 * to act on by kind. Because the scan stops at the first match, the order of entries decides
 * between options that share a prefix.
 */
#include "tools/sqlplus/SetOptions.h"

#include "tools/sqlplus/Script.h"

namespace pellix::sqlplus {

namespace {

using K = SetOption::Kind;

// A switch: only `flag` is set, so ON or OFF is written straight into that Settings member.
constexpr SetOption onOff(const char* name, std::size_t minLen, bool Settings::*flag)
{
    return {name, minLen, K::OnOff, flag, nullptr, 0, 0};
}
// A number: `n` points at the Settings member, and lo..hi bounds the value it accepts, e.g.
// LINESIZE takes 1 to 32767.
constexpr SetOption number(const char* name, std::size_t minLen, int Settings::*n, long lo, long hi)
{
    return {name, minLen, K::Number, nullptr, n, lo, hi};
}
// Special and NoEffect entries carry no member pointer or range, so the defaulted fields stay null
// and zero.
constexpr SetOption special(const char* name, std::size_t minLen) { return {name, minLen, K::Special}; }
constexpr SetOption noEffect(const char* name, std::size_t minLen) { return {name, minLen, K::NoEffect}; }

// The first entry a word abbreviates wins, so an option whose abbreviation
// is a prefix of another's comes after it (TIMING before TIME, TRIMSPOOL
// before TRIMOUT, RECSEPCHAR before RECSEP).
constexpr SetOption kOptions[] = {
    onOff("ECHO", 4, &Settings::echo),
    special("FEEDBACK", 4),
    onOff("HEADING", 3, &Settings::heading),
    special("HEADSEP", 5),
    number("PAGESIZE", 5, &Settings::pageSize, 0, 50000),
    number("LINESIZE", 3, &Settings::lineSize, 1, 32767),
    onOff("VERIFY", 3, &Settings::verify),
    special("DEFINE", 3),
    special("SCAN", 4),
    special("ESCAPE", 3),
    special("TERMOUT", 4),
    onOff("TRIMSPOOL", 5, &Settings::trimSpool),
    onOff("TRIMOUT", 4, &Settings::trimOut),
    special("NUMFORMAT", 4),
    number("NUMWIDTH", 3, &Settings::numWidth, 2, 50),
    special("NULL", 4),
    special("COLSEP", 4),
    special("NEWPAGE", 4),
    onOff("WRAP", 3, &Settings::wrap),
    special("RECSEPCHAR", 7),
    special("RECSEP", 4),
    special("UNDERLINE", 3),
    onOff("SQLBLANKLINES", 5, &Settings::sqlBlankLines),
    special("SERVEROUTPUT", 9),
    {"AUTOTRACE", 5, K::NoEffectRest},
    {"MARKUP", 4, K::NoEffectRest},
    noEffect("TIMING", 4),
    noEffect("TIME", 2),
    noEffect("AUTOCOMMIT", 4),
    noEffect("ARRAYSIZE", 5),
    noEffect("LONGCHUNKSIZE", 5),
    noEffect("LONG", 4),
    noEffect("TAB", 3),
    noEffect("PAUSE", 3),
    noEffect("SHOWMODE", 4),
    noEffect("SQLPROMPT", 4),
    noEffect("CONCAT", 3),
    noEffect("EMBEDDED", 3),
    noEffect("FLUSH", 3),
    noEffect("SQLTERMINATOR", 4),
    noEffect("SQLCASE", 4),
    noEffect("SUFFIX", 3),
    noEffect("SPACE", 3),
    noEffect("APPINFO", 2),
    noEffect("DOCUMENT", 3),
    noEffect("COPYCOMMIT", 5),
    noEffect("LOBOFFSET", 4),
    noEffect("SQLNUMBER", 4),
    noEffect("ERRORLOGGING", 4),
    noEffect("EXITCOMMIT", 5),
    noEffect("BLOCKTERMINATOR", 3),
    noEffect("CMDSEP", 4),
};

} // namespace

// A linear scan that returns a pointer into the static table, which stays valid for the program's
// life, or nullptr when no entry matches.
const SetOption* findSetOption(std::string_view word)
{
    for (const SetOption& o : kOptions)
        if (matchesAbbrev(word, o.name, o.minLen))
            return &o;
    return nullptr;
}

} // namespace pellix::sqlplus
