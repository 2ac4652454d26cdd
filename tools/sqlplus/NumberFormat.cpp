/*
 * Turns the text of a number, as an engine delivers it, into the text SQL*Plus shows in a column.
 * parseNumber checks and converts that text. formatNumberDefault fits a value into NUMWIDTH: a
 * short plain integer or decimal is kept as written, and anything else is tried in fixed notation
 * with fewer and fewer decimals before falling back to scientific notation or a fill of '#'.
 * parseNumberModel reads a FORMAT model such as 999,999.99 into a NumberModel, and
 * applyNumberModel lays a value over that model from right to left, padding to the width that
 * width() reports.
 */
#include "tools/sqlplus/NumberFormat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pellix::sqlplus {

namespace {

bool isPlainInteger(std::string_view t)
{
    // Only an optional minus followed by at least one digit passes, so "" and "-" both give false.
    std::size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
    if (i >= t.size())
        return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9')
            return false;
    return true;
}

// One snprintf with a precision argument; output longer than the 511-character buffer is cut, not
// grown, and an encoding error gives "".
std::string printf2(const char* fmt, int prec, long double v)
{
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, fmt, prec, v);
    if (n < 0)
        return {};
    if (static_cast<std::size_t>(n) >= sizeof buf)
        n = sizeof buf - 1;
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string scientific(long double v, int width)
{
    const bool neg = v < 0;
    const long double a = std::fabs(v);
    // Width less the sign and 6 leaves room for the leading digit, the point and an exponent such
    // as "E+10". At width 10 and a positive value, d starts at 4, giving "1.2346E+10". Each pass
    // drops a decimal until the text fits; d = -1 also drops the point.
    for (int d = width - (neg ? 1 : 0) - 6; d >= -1; --d) {
        std::string s = d >= 0 ? printf2("%.*LE", d, a) : printf2("%.*LE", 0, a);
        if (d < 0) { // "1E+10": no decimal point at all
            auto dot = s.find('.');
            if (dot != std::string::npos)
                s.erase(dot, 1);
        }
        if (neg)
            s = "-" + s;
        if (static_cast<int>(s.size()) <= width)
            return s;
    }
    // Not even "1E+99" fits: the whole column, at least one character, becomes '#'.
    return std::string(static_cast<std::size_t>(std::max(width, 1)), '#');
}

// "-0.50" -> "-.5", "1250.0" -> "1250": SQL*Plus's text of a plain decimal
// with few enough digits to be exact; "" when the text is anything else.
std::string plainDecimal(std::string_view t)
{
    std::size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
    std::size_t dot = std::string_view::npos, digits = 0;
    for (std::size_t k = i; k < t.size(); ++k) {
        if (t[k] == '.' && dot == std::string_view::npos)
            dot = k;
        else if (t[k] >= '0' && t[k] <= '9')
            ++digits;
        else
            return {};
    }
    // ".5", "5.", text without a point and more than 15 digits all give "", which sends the caller
    // to the converting path.
    if (dot == std::string_view::npos || digits == 0 || digits > 15 || dot == i || dot + 1 == t.size())
        return {};
    std::size_t end = t.size();
    // Trailing zeros go, then a bare point: for "1250.0" end stops at the point and becomes
    // "1250".
    while (end > dot + 1 && t[end - 1] == '0')
        --end;
    if (end == dot + 1)
        end = dot; // no fraction left
    std::string out;
    out.reserve(end);
    if (i)
        out += '-';
    std::string_view intPart = t.substr(i, dot - i);
    // Leading zeros are cut down to one digit. "-0.50" keeps "-" and drops the integer "0", giving
    // "-.5"; "-0.00" comes out as "0" without a sign.
    while (intPart.size() > 1 && intPart[0] == '0')
        intPart.remove_prefix(1);
    const bool zeroInt = intPart == "0";
    if (zeroInt && end == dot)
        return "0";
    if (!zeroInt)
        out += intPart;
    out += t.substr(dot, end - dot);
    return out;
}

} // namespace

bool parseNumber(std::string_view text, long double& value)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    // Surrounding space is trimmed first; text over 400 characters is refused before it is copied,
    // and strtold must consume all of what is left.
    if (text.empty() || text.size() > 400)
        return false;
    std::string s(text);
    char* end = nullptr;
    value = std::strtold(s.c_str(), &end);
    if (end != s.c_str() + s.size())
        return false;
    // strtold takes "inf", "nan" and hex; Oracle numbers have none of them.
    for (char c : s)
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E')
            return false;
    return std::isfinite(value);
}

std::string formatNumberDefault(std::string_view text, int width)
{
    if (width < 1)
        width = 1;
    // An integer too long for the width skips plainDecimal and goes straight to conversion.
    if (isPlainInteger(text)) {
        if (static_cast<int>(text.size()) <= width)
            return std::string(text);
    } else if (auto plain = plainDecimal(text); !plain.empty() && static_cast<int>(plain.size()) <= width) {
        return plain; // the common case, without any conversion
    }
    long double v;
    if (!parseNumber(text, v))
        return std::string(text); // not a number after all: shown as it is
    if (v == 0)
        return "0";
    const bool neg = v < 0;
    const long double a = std::fabs(v);
    const int room = width - (neg ? 1 : 0);
    std::string ip = printf2("%.*Lf", 0, std::floor(a));
    // Values below 1 count no integer digits, so 0.5 is shown as ".5" and gets all the room for
    // decimals.
    const int intLen = a < 1 ? 0 : static_cast<int>(ip.size());
    if (intLen > room)
        return scientific(v, width);
    // Significant digits are capped at 15: the values come from doubles.
    int maxDec;
    // Decimals stop at 15 significant digits. For 0.00123, -log10 is 2.91, so lead is 2 and maxDec
    // is 17: two leading zeros plus 15 digits.
    if (intLen > 0) {
        maxDec = std::max(0, 15 - intLen);
    } else {
        int lead = static_cast<int>(std::floor(-std::log10(a)));
        maxDec = lead + 15;
    }
    // Starts from the most decimals the room allows and drops one per pass, since rounding can
    // lengthen the text. At width 10, 3.14159265358979 starts at 8 decimals and gives
    // "3.14159265".
    for (int dec = std::min(room - intLen - 1, maxDec); dec >= 0; --dec) {
        std::string s = printf2("%.*Lf", dec, a);
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0')
                s.pop_back();
            if (!s.empty() && s.back() == '.')
                s.pop_back();
        }
        if (s.size() > 1 && s[0] == '0' && s[1] == '.')
            s.erase(0, 1);
        // Rounding left nothing but zero, as for 1e-12 at width 10, so fixed notation cannot show
        // the value.
        if (s == "0" || s.empty())
            return scientific(v, width); // too small to show in fixed notation
        if (neg)
            s = "-" + s;
        if (static_cast<int>(s.size()) <= width)
            return s;
    }
    return scientific(v, width);
}

int NumberModel::width() const
{
    // The integer pattern with its commas, the point and fraction digits, the dollar, plus one
    // position for the sign: "999,999.99" gives 7 + 3 + 1 = 11.
    return static_cast<int>(intPattern.size()) + (hasPoint ? 1 + fracDigits : 0) + (dollar ? 1 : 0) + 1;
}

NumberModel parseNumberModel(std::string_view model)
{
    NumberModel m;
    std::string s;
    for (char c : model)
        s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::size_t i = 0;
    auto eat = [&](std::string_view w) {
        if (s.compare(i, w.size(), w) == 0) {
            i += w.size();
            return true;
        }
        return false;
    };
    bool progress = true;
    // The prefixes FM, S, $ and B may come in any order, and the loop repeats until none of them
    // matches.
    while (progress) {
        progress = false;
        if (eat("FM")) {
            m.fillMode = progress = true;
        }
        if (eat("S")) {
            m.leadingSign = progress = true;
        }
        if (eat("$")) {
            m.dollar = progress = true;
        }
        if (eat("B")) {
            m.blankZero = progress = true;
        }
    }
    std::size_t end = s.size();
    // MI is checked before a trailing S, and a trailing S counts only when there is no leading S.
    if (end >= i + 2 && s.compare(end - 2, 2, "MI") == 0) {
        m.trailingMinus = true;
        end -= 2;
    } else if (end > i && s[end - 1] == 'S' && !m.leadingSign) {
        m.trailingSign = true;
        end -= 1;
    }
    for (; i < end; ++i) {
        char c = s[i];
        if (c == '9' || c == '0') {
            if (m.hasPoint) {
                ++m.fracDigits;
            } else {
                // firstZero is the integer digit index of the first '0'. From that position
                // rightward, leading zeros are printed: "099" gives 0.
                if (c == '0' && m.firstZero < 0)
                    m.firstZero = m.intDigits;
                ++m.intDigits;
                m.intPattern += c;
            }
        } else if ((c == ',' || c == 'G') && !m.hasPoint) {
            m.intPattern += ',';
        } else if ((c == '.' || c == 'D') && !m.hasPoint) {
            m.hasPoint = true;
        } else if (c == '$' && !m.dollar) {
            m.dollar = true;
        } else {
            // Any other character, or a second point, abandons the whole model.
            return NumberModel{};
        }
    }
    m.ok = m.intDigits + m.fracDigits > 0;
    return m;
}

std::string applyNumberModel(long double value, const NumberModel& m)
{
    const int width = m.width();
    if (!m.ok)
        return std::string(static_cast<std::size_t>(width), '#');
    if (m.blankZero && value == 0)
        return m.fillMode ? std::string() : std::string(static_cast<std::size_t>(width), ' ');
    std::string s = printf2("%.*Lf", m.fracDigits, std::fabs(value));
    std::string ip = s, fp;
    auto dot = s.find('.');
    if (dot != std::string::npos) {
        ip = s.substr(0, dot);
        fp = s.substr(dot + 1);
    }
    // The sign is taken from the rounded text, so -0.001 under 99.99 prints as " .00", with no
    // minus.
    bool neg = value < 0 && s.find_first_not_of("0.") != std::string::npos;
    // A lone zero integer part is dropped when there are fraction digits. 0.5 under "99.99" (width
    // 6) pads both digit positions and gives "   .50".
    if (ip == "0" && m.hasPoint && m.fracDigits > 0)
        ip.clear();
    // The value has more integer digits than the model: the whole width is '#'.
    if (static_cast<int>(ip.size()) > m.intDigits)
        return std::string(static_cast<std::size_t>(width), '#');

    // Integer part, right to left over the model.
    std::string body;
    int digitPos = m.intDigits; // digit positions left of the current one + 1
    int taken = 0;
    const int ipLen = static_cast<int>(ip.size());
    int pads = 0;
    for (int k = static_cast<int>(m.intPattern.size()) - 1; k >= 0; --k) {
        char pc = m.intPattern[static_cast<std::size_t>(k)];
        // Under "9,999", 1234 gets its comma because digits remain to the left. For 12 the comma
        // becomes padding, and the result is "    12".
        if (pc == ',') {
            // A separator shows only when a digit stands to its left.
            bool digitLeft = taken < ipLen || (m.firstZero >= 0 && m.firstZero < digitPos);
            if (digitLeft)
                body.insert(body.begin(), ',');
            else
                ++pads;
            continue;
        }
        --digitPos;
        if (taken < ipLen) {
            body.insert(body.begin(), ip[static_cast<std::size_t>(ipLen - 1 - taken)]);
            ++taken;
        } else if (m.firstZero >= 0 && digitPos >= m.firstZero) {
            body.insert(body.begin(), '0');
        } else {
            ++pads;
        }
    }
    if (m.hasPoint) {
        body += '.';
        body += fp;
    }
    if (m.dollar)
        body.insert(body.begin(), '$');
    // Padding goes before the sign, so the sign sits next to the digits.
    std::string out(static_cast<std::size_t>(pads), ' ');
    if (m.leadingSign)
        out += neg ? '-' : '+';
    else if (!m.trailingMinus && !m.trailingSign)
        out += neg ? '-' : ' ';
    out += body;
    if (m.trailingMinus)
        out += neg ? '-' : ' ';
    else if (m.trailingSign)
        out += neg ? '-' : '+';
    // FM trims the padding and the blank sign position from both ends.
    if (m.fillMode) {
        auto b = out.find_first_not_of(' ');
        auto e = out.find_last_not_of(' ');
        out = b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
    }
    return out;
}

} // namespace pellix::sqlplus
