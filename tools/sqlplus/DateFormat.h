// Oracle date format models (TO_CHAR, TO_DATE, NLS_DATE_FORMAT) over the
// ISO text form "YYYY-MM-DD HH:MM:SS" in which the engines carry dates.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellix::sqlplus {

struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

inline constexpr const char* kDefaultDateFormat = "DD-MON-RR";

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" or with a 'T'; nullopt otherwise.
std::optional<DateTime> parseIsoDate(std::string_view text);
std::string toIso(const DateTime& d);
// Elements: YYYY RRRR YYY YY RR Y Q MM MONTH MON DDD DD DAY DY D HH24 HH12 HH
// MI SS AM PM J, FM, "quoted text" and punctuation. Unknown letters pass.
std::string formatDate(const DateTime& d, std::string_view model);
// The inverse for the common elements; nullopt when the text does not match.
std::optional<DateTime> parseDate(std::string_view text, std::string_view model);

} // namespace pellix::sqlplus
