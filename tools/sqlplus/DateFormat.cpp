#include "tools/sqlplus/DateFormat.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace pellix::sqlplus {

namespace {

const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

bool digits(std::string_view t, std::size_t pos, std::size_t n, int& out)
{
    if (pos + n > t.size())
        return false;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        char c = t[pos + i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysIn(int y, int m)
{
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : d[m - 1];
}

long daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

bool valid(const DateTime& d)
{
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysIn(d.year, d.month) && d.hour >= 0 &&
           d.hour < 24 && d.minute >= 0 && d.minute < 60 && d.second >= 0 && d.second < 60;
}

// Writes a name in the case the model's letters ask for: MON, Mon, mon.
void cased(std::string& out, std::string_view name, std::string_view modelWord, std::size_t padTo)
{
    bool allUpper = modelWord.size() > 1 && std::isupper(static_cast<unsigned char>(modelWord[1]));
    bool firstUpper = std::isupper(static_cast<unsigned char>(modelWord[0]));
    std::string w;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (allUpper || (i == 0 && firstUpper))
            w += c;
        else
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    while (w.size() < padTo)
        w += ' ';
    out += w;
}

bool startsWithCi(std::string_view s, std::size_t pos, std::string_view word)
{
    if (pos + word.size() > s.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[pos + i])) != word[i])
            return false;
    return true;
}

void num(std::string& out, long v, int width, bool fm)
{
    char buf[32];
    if (fm)
        std::snprintf(buf, sizeof buf, "%ld", v);
    else
        std::snprintf(buf, sizeof buf, "%0*ld", width, v);
    out += buf;
}

} // namespace

std::optional<DateTime> parseIsoDate(std::string_view t)
{
    DateTime d;
    if (t.size() < 10 || !digits(t, 0, 4, d.year) || t[4] != '-' || !digits(t, 5, 2, d.month) || t[7] != '-' ||
        !digits(t, 8, 2, d.day))
        return std::nullopt;
    if (t.size() > 10) {
        if ((t[10] != ' ' && t[10] != 'T') || t.size() < 16 || !digits(t, 11, 2, d.hour) || t[13] != ':' ||
            !digits(t, 14, 2, d.minute))
            return std::nullopt;
        std::size_t p = 16;
        if (t.size() > 16) {
            if (t[16] != ':' || !digits(t, 17, 2, d.second))
                return std::nullopt;
            p = 19;
            if (p < t.size() && t[p] == '.') {
                ++p;
                while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p])))
                    ++p;
            }
        }
        if (p != t.size())
            return std::nullopt;
    }
    if (!valid(d))
        return std::nullopt;
    return d;
}

std::string toIso(const DateTime& d)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return buf;
}

std::string formatDate(const DateTime& d, std::string_view m)
{
    std::string out;
    bool fm = false;
    const long days = daysFromCivil(d.year, d.month, d.day);
    const int dow = static_cast<int>(((days % 7) + 11) % 7); // 0 = Sunday (1970-01-01 was a Thursday)
    const int doy = static_cast<int>(days - daysFromCivil(d.year, 1, 1)) + 1;
    std::size_t i = 0;
    while (i < m.size()) {
        char c = m[i];
        auto is = [&](std::string_view w) { return startsWithCi(m, i, w); };
        if (c == '"') {
            std::size_t e = m.find('"', i + 1);
            if (e == std::string_view::npos)
                e = m.size();
            out.append(m.substr(i + 1, e - i - 1));
            i = e + 1;
        } else if (is("FM")) {
            fm = !fm;
            i += 2;
        } else if (is("YYYY") || is("RRRR")) {
            num(out, d.year, 4, fm);
            i += 4;
        } else if (is("YYY")) {
            num(out, d.year % 1000, 3, fm);
            i += 3;
        } else if (is("YY") || is("RR")) {
            num(out, d.year % 100, 2, fm);
            i += 2;
        } else if (is("MONTH")) {
            cased(out, kMonths[d.month - 1], m.substr(i, 5), fm ? 0 : 9);
            i += 5;
        } else if (is("MON")) {
            cased(out, std::string_view(kMonths[d.month - 1]).substr(0, 3), m.substr(i, 3), 0);
            i += 3;
        } else if (is("MM")) {
            num(out, d.month, 2, fm);
            i += 2;
        } else if (is("MI")) {
            num(out, d.minute, 2, fm);
            i += 2;
        } else if (is("DDD")) {
            num(out, doy, 3, fm);
            i += 3;
        } else if (is("DD")) {
            num(out, d.day, 2, fm);
            i += 2;
        } else if (is("DAY")) {
            cased(out, kDays[dow], m.substr(i, 3), fm ? 0 : 9);
            i += 3;
        } else if (is("DY")) {
            cased(out, std::string_view(kDays[dow]).substr(0, 3), m.substr(i, 2), 0);
            i += 2;
        } else if (is("D")) {
            num(out, dow + 1, 1, fm);
            i += 1;
        } else if (is("HH24")) {
            num(out, d.hour, 2, fm);
            i += 4;
        } else if (is("HH12") || is("HH")) {
            int h = d.hour % 12 == 0 ? 12 : d.hour % 12;
            num(out, h, 2, fm);
            i += is("HH12") ? 4 : 2;
        } else if (is("SS")) {
            num(out, d.second, 2, fm);
            i += 2;
        } else if (is("AM") || is("PM")) {
            const char* w = d.hour < 12 ? "AM" : "PM";
            out += std::isupper(static_cast<unsigned char>(c)) ? w : (d.hour < 12 ? "am" : "pm");
            i += 2;
        } else if (is("Q")) {
            num(out, (d.month - 1) / 3 + 1, 1, fm);
            i += 1;
        } else if (is("J")) {
            num(out, days + 2440588, 7, fm);
            i += 1;
        } else if (is("Y")) {
            num(out, d.year % 10, 1, fm);
            i += 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::optional<DateTime> parseDate(std::string_view t, std::string_view m)
{
    DateTime d;
    std::size_t i = 0, p = 0;
    bool pm = false, hasAmPm = false;
    auto readNum = [&](std::size_t maxLen, int& out) {
        std::size_t n = 0;
        int v = 0;
        while (n < maxLen && p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) {
            v = v * 10 + (t[p] - '0');
            ++p;
            ++n;
        }
        out = v;
        return n > 0;
    };
    while (i < m.size()) {
        auto is = [&](std::string_view w) { return startsWithCi(m, i, w); };
        while (p < t.size() && t[p] == ' ' && m[i] != ' ')
            ++p;
        if (is("FM")) {
            i += 2;
        } else if (is("YYYY") || is("RRRR")) {
            if (!readNum(4, d.year))
                return std::nullopt;
            i += 4;
        } else if (is("YY") || is("RR")) {
            int y;
            if (!readNum(2, y))
                return std::nullopt;
            d.year = y < 50 ? 2000 + y : 1900 + y;
            i += 2;
        } else if (is("MONTH") || is("MON")) {
            bool found = false;
            for (int k = 0; k < 12 && !found; ++k) {
                std::string_view full = kMonths[k];
                std::size_t len = is("MONTH") && startsWithCi(t, p, full) ? full.size() : 3;
                if (startsWithCi(t, p, full.substr(0, len))) {
                    d.month = k + 1;
                    p += len;
                    found = true;
                }
            }
            if (!found)
                return std::nullopt;
            i += is("MONTH") ? 5 : 3;
        } else if (is("MM")) {
            if (!readNum(2, d.month))
                return std::nullopt;
            i += 2;
        } else if (is("MI")) {
            if (!readNum(2, d.minute))
                return std::nullopt;
            i += 2;
        } else if (is("DD")) {
            if (!readNum(2, d.day))
                return std::nullopt;
            i += 2;
        } else if (is("HH24")) {
            if (!readNum(2, d.hour))
                return std::nullopt;
            i += 4;
        } else if (is("HH12") || is("HH")) {
            if (!readNum(2, d.hour))
                return std::nullopt;
            i += is("HH12") ? 4 : 2;
        } else if (is("SS")) {
            if (!readNum(2, d.second))
                return std::nullopt;
            i += 2;
        } else if (is("AM") || is("PM")) {
            hasAmPm = true;
            pm = startsWithCi(t, p, "PM");
            p += 2;
            i += 2;
        } else {
            if (p < t.size() && !std::isalnum(static_cast<unsigned char>(t[p])))
                ++p;
            ++i;
        }
    }
    if (hasAmPm) {
        d.hour %= 12;
        if (pm)
            d.hour += 12;
    }
    while (p < t.size() && t[p] == ' ')
        ++p;
    if (p != t.size() || !valid(d))
        return std::nullopt;
    return d;
}

} // namespace pellix::sqlplus
